// The results viewer: the texts of a run, the sentences of the chosen result, and the selected
// sentence drawn as a tree with its dependencies; search across everything open, and export.
#pragma once

#include <QStringListModel>
#include <QWidget>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "jobs/WindowOps.h"
#include "results/ResultFile.h"
#include "results/Sentence.h"
#include "results/SentenceIndex.h"
#include "results/SentenceSearch.h"
#include "ui/BackgroundWork.h"
#include "ui/QtDesktop.h"
#include "ui/SentenceListModel.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;
class QProgressBar;
class QPushButton;
class QScrollArea;

namespace ui {

class TTreeCanvas;

class TResultsWindow : public QWidget {
  Q_OBJECT

 public:
  TResultsWindow(TQtDesktop& desktop, QWidget* parent = nullptr);
  ~TResultsWindow() override;

  // Shows results: a run's, each text with its own, or one result file with no text.
  void Open(std::vector<jobs::TRunResult> results);

  // Whether an index is being built, a search runs or a long sentence is being laid out.
  bool Busy() const {
    return indexWork_.Running() || searchWork_.Running() || layoutWork_.Running();
  }
  int SentenceCount() const;
  const results::TSentence& Sentence() const { return sentence_; }
  TTreeCanvas& Canvas() { return *canvas_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  struct TMatch {
    int Entry;
    std::size_t Sentence;
  };

  // The desktop, with the dialogs and boxes this window's own.
  TQtDesktop Desktop();
  void Guarded(const std::function<void()>& handler);
  void OpenEntry(int entry, std::size_t select);
  void TakeFoundSentences();
  void IndexEnded(int entry, std::exception_ptr error, bool stopped);
  const results::TSentenceIndex& Index() const { return index_ ? *index_ : building_; }
  QString SentenceText(int row);
  void SelectSentence(std::size_t row);
  void ShowSentence(int row);
  // With `showWhatMatters`, scrolls to the words and to what a search marked.
  void Relayout(bool showWhatMatters);
  void ShowWhatMatters();
  void Find();
  void SearchEnded(std::shared_ptr<std::vector<TMatch>> found, std::vector<std::string> skipped,
                   std::exception_ptr error, bool stopped);
  void Step(int by);
  void ShowMatchCount();
  void ZoomBy(double factor);
  void FitToWindow();
  void ExportSvg();
  void ExportPng();
  void CopyTree();
  std::optional<std::string> ExportName(const char* extension, const QString& filter);
  void ShowWork();

  TQtDesktop& desktop_;
  std::vector<jobs::TRunResult> results_;
  QStringListModel textsModel_;
  TSentenceListModel sentencesModel_;

  // The open result. Its index grows while it is built; once whole it is kept, and shared with
  // the searches, for as long as the window shows these results.
  int openEntry_ = -1;
  std::unique_ptr<results::TResultFile> file_;
  std::shared_ptr<const results::TSentenceIndex> index_;
  results::TSentenceIndex building_;
  std::map<int, std::shared_ptr<const results::TSentenceIndex>> indexes_;
  std::mutex foundMutex_;
  std::vector<std::uint64_t> found_;  // sentence beginnings the index's thread found
  std::size_t selectWhenFound_ = 0;
  bool sentenceShown_ = false;

  results::TSentence sentence_;
  std::vector<bool> collapsed_;
  std::unique_ptr<results::TSentenceSearch> marks_;  // the last search, for marking
  std::vector<TMatch> matches_;
  int matchAt_ = -1;

  QListView* texts_;
  QListView* sentences_;
  QLineEdit* search_;
  QCheckBox* expression_;
  QPushButton* find_;
  QPushButton* previous_;
  QPushButton* next_;
  QLabel* matchCount_;
  QCheckBox* dependencies_;
  QCheckBox* tree_;
  QScrollArea* scroll_;
  TTreeCanvas* canvas_;
  QProgressBar* progress_;
  QPushButton* cancel_;
  QLabel* status_;

  TBackgroundWork indexWork_;
  TBackgroundWork searchWork_;
  TBackgroundWork layoutWork_;
};

}  // namespace ui
