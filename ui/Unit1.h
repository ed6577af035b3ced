// The main window: the text list with its tools, the parser settings, "Parse Now!" and the
// About page.
#pragma once

#include <QList>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "jobs/ParserOptions.h"
#include "jobs/WindowOps.h"
#include "modelinfo/ModelInfo.h"
#include "selection/TextList.h"
#include "ui/BackgroundWork.h"
#include "ui/ClusterPanel.h"
#include "ui/ClusterRun.h"
#include "ui/ConsoleWindow.h"
#include "ui/QtDesktop.h"
#include "ui/ResultsWindow.h"
#include "ui/TextListModel.h"

namespace Ui {
class TForm1;
}

class TForm1 : public QWidget, private jobs::TWindowOps {
  Q_OBJECT

 public:
  TForm1(ui::TQtDesktop& desktop, std::string programFolder, QWidget* parent = nullptr);
  ~TForm1() override;

  selection::TTextList& TextList() { return list_; }
  int SelectedCount() const { return selectedCount_; }
  const std::string& ModelPath() const { return modelPath_; }
  // The options every parser command of a run gets now: what the chosen model said of itself, or
  // the described command's while it has not answered, and the user's choices.
  jobs::TParserOptions ParserOptions() const;
  ui::TConsoleWindow& ConsoleWindow();
  ui::TResultsWindow& ResultsWindow();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate();
  void btnChoseTextClick();
  void clbFileListClick();
  void clbFileListClickCheck();
  void clbFileListDragDrop(const QList<QUrl>& urls);
  void lblDirClick();
  void edtFileFilterChange();
  void edtFileFilterKeyPress(const QKeyEvent& key);
  void btnFilterClick();
  void btnSelAllClick();
  void btnSelUnparsedClick();
  void ShowUnparsed(std::exception_ptr error, bool stopped);
  void PruneRecord();
  void btnClearSelClick();
  void btnLoadParserClick();
  void ckbOneFileClick();
  void ckbStartOnceClick();
  void btnRunClick();
  void btnExportClick();
  // The job on the cluster for the checked texts, in `folder`.
  cluster::TJobRequest ClusterRequest(std::string folder, cluster::TPathMap paths) const;
  void spnWorkersChange();
  void ParserChoiceChange();
  void ModelTimerTimer();
  void Timer1Timer();
  void btnStopClick();
  void lbRunGUIClick();
  void lbRunGUIMouseEnter();
  void lbRunGUIMouseLeave();
  void btnViewResultsClick();
  void clbFileListDblClick(int row);
  void btnViewRunClick();
  void ShowResults(std::vector<jobs::TRunResult> results);

  // Recounts the checks (or takes `count`), rewrites the status line and enables the settings
  // and "Parse Now!" by the rules.
  void RefreshSelection(std::optional<int> count = std::nullopt);
  void OfferCluster();
  bool FollowingClusterJob() const { return clusterRun_ && clusterRun_->Following(); }
  void UpdateRunEnabled();
  // What "Select Unparsed" says it covers, which one-file mode narrows.
  void ShowUnparsedScope();
  // After texts were added: the folder label and the list tools once the list holds any, and a
  // refresh whenever it holds any or held some before.
  void ShowAdded(bool hadTexts);
  // Shows the list's current item and current folder after the core changed them.
  void ShowCurrent();
  void ShowCurrentRow();
  std::string FilterExpression() const;

  // Asks the chosen model what it is, in the background unless its answer is remembered.
  void AskModel();
  // Shows what the model said, and greys what it cannot give.
  void ShowModel();
  // Has a run wait, the window locked but live, until the chosen model has answered.
  void WaitForModel();
  // Stops a run, with a message, whose Java cannot reserve the memory chosen for the parser. Asks
  // Java once per launcher and memory, the window locked but live.
  void RequireJavaHeap(const std::string& java, int heapMegabytes);
  jobs::TParserChoices ParserChoices() const;

  // Every handler runs through here, so that an error becomes an error box, never a crash.
  void Guarded(const std::function<void()>& handler);
  std::function<void()> Handler(void (TForm1::*handler)());

  // What a parse run does to the window.
  void ShowProgress(bool visible) override;
  void SetProgressMaximum(int maximum) override;
  void SetProgressPosition(int position) override;
  void StepProgress() override;
  void SetWindowEnabled(bool enabled) override;
  void SelectEntry(int index) override;
  std::optional<std::string> AskCombinedName(const std::string& initialFolder) override;
  void StartBusyTimer(std::function<jobs::TProgress()> progress) override;
  void StopBusyTimer() override;
  void ShowMessage(const std::string& text) override;
  void OpenFolder(const std::string& path) override;
  void OfferResults(std::vector<jobs::TRunResult> results) override;
  platform::TConsole& Console(const std::string& title) override;

  std::unique_ptr<Ui::TForm1> ui_;
  ui::TQtDesktop& desktop_;
  const std::string programFolder_;
  selection::TTextList list_;
  ui::TTextListModel model_{list_};
  // A window of its own that stays in front of this one, made when a run first needs it.
  std::unique_ptr<ui::TConsoleWindow> console_;
  // Where `sbatch` is on the search path: the choice of a cluster, and the job it follows.
  ui::TClusterPanel* clusterPanel_ = nullptr;
  std::unique_ptr<ui::TClusterRun> clusterRun_;
  std::unique_ptr<ui::TResultsWindow> results_;  // the viewer, made when first opened
  std::vector<jobs::TRunResult> runResults_;     // what the last run that went well wrote
  QTimer Timer1;
  std::function<jobs::TProgress()> progress_;  // how far a running script is, when it can tell
  std::string modelPath_;
  modelinfo::TModelInfo modelInfo_;
  std::future<modelinfo::TModelInfo> modelAnswer_;           // valid while the model is being asked
  QTimer modelTimer_;                                        // looks for the answer
  std::optional<std::pair<std::string, int>> javaHeapFits_;  // the Java and memory last checked
  int selectedCount_ = 0;
  int progressPosition_ = 0;  // the walk's count, ahead of the bar between its updates
  bool running_ = false;
  std::vector<QWidget*> lockedControls_;  // what the running run's lock disabled
  bool memoryWarned_ = false;
  bool currentRowPending_ = false;
  // The record of finished texts is read, checked and pruned off the window's thread; declared
  // after the list they read, so that they end before it goes.
  std::vector<bool> unparsed_;  // what the reading found
  ui::TBackgroundWork unparsedWork_, pruneWork_;
};
