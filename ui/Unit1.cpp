#include "ui/Unit1.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QProgressDialog>
#include <QThread>
#include <QToolTip>
#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "cluster/ClusterJob.h"
#include "jobs/ElapsedTime.h"
#include "jobs/JavaRuntime.h"
#include "jobs/LiveRuns.h"
#include "jobs/ParseRun.h"
#include "jobs/ParseScript.h"
#include "jobs/ParserInterface.h"
#include "platform/platform.h"
#include "record/ResultNames.h"
#include "record/SelectUnparsed.h"
#include "results/ResultFile.h"
#include "selection/PathFilter.h"
#include "ui/AboutPage.h"
#include "ui/ArchiveModel.h"
#include "ui/DisplayText.h"
#include "ui/DroppedFiles.h"
#include "ui/ProgramInfo.h"
#include "ui_Unit1.h"

using ui::ToDisplay;

TForm1::TForm1(ui::TQtDesktop& desktop, std::string programFolder, QWidget* parent)
    : QWidget(parent),
      ui_(std::make_unique<Ui::TForm1>()),
      desktop_(desktop),
      programFolder_(std::move(programFolder)) {
  ui::LoadResources();
  ui_->setupUi(this);
  setWindowIcon(ui::ProgramIcon());
  ui_->clbFileList->setModel(&model_);
  ui::FillAboutPageWhenShown(*ui_->PageControl1, *ui_->tabAbout);
  Timer1.setParent(this);
  Timer1.setObjectName(QStringLiteral("Timer1"));
  Timer1.setInterval(1000);

  const auto on = [this](auto* sender, auto signal, void (TForm1::*handler)()) {
    connect(sender, signal, this, Handler(handler));
  };
  on(ui_->btnChoseText, &QPushButton::clicked, &TForm1::btnChoseTextClick);
  on(ui_->clbFileList, &QListView::clicked, &TForm1::clbFileListClick);
  on(ui_->clbFileList, &ui::TFileListView::CurrentMovedByKey, &TForm1::clbFileListClick);
  on(&model_, &ui::TTextListModel::CheckToggled, &TForm1::clbFileListClickCheck);
  // The file browser waits until the drop is over: its questions and messages come after that.
  connect(
      ui_->clbFileList, &ui::TFileListView::FilesDropped, this,
      [this](const QList<QUrl>& urls) { Guarded([&] { clbFileListDragDrop(urls); }); },
      Qt::QueuedConnection);
  on(ui_->lblDir, &ui::TClickableLabel::Clicked, &TForm1::lblDirClick);
  on(ui_->edtFileFilter, &QLineEdit::textChanged, &TForm1::edtFileFilterChange);
  on(ui_->btnFilter, &QPushButton::clicked, &TForm1::btnFilterClick);
  on(ui_->btnSelAll, &QPushButton::clicked, &TForm1::btnSelAllClick);
  on(ui_->btnSelUnparsed, &QPushButton::clicked, &TForm1::btnSelUnparsedClick);
  on(ui_->btnClearSel, &QPushButton::clicked, &TForm1::btnClearSelClick);
  on(ui_->btnLoadParser, &QPushButton::clicked, &TForm1::btnLoadParserClick);
  on(ui_->ckbOneFile, &QCheckBox::toggled, &TForm1::ckbOneFileClick);
  on(ui_->ckbStartOnce, &QCheckBox::toggled, &TForm1::ckbStartOnceClick);
  on(ui_->btnRun, &QPushButton::clicked, &TForm1::btnRunClick);
  on(ui_->btnStop, &QPushButton::clicked, &TForm1::btnStopClick);
  on(ui_->spnWorkers, &QSpinBox::valueChanged, &TForm1::spnWorkersChange);
  ui_->spnWorkers->setMaximum(std::max(1, QThread::idealThreadCount()));
  on(&Timer1, &QTimer::timeout, &TForm1::Timer1Timer);
  modelTimer_.setParent(this);
  modelTimer_.setInterval(100);
  on(&modelTimer_, &QTimer::timeout, &TForm1::ModelTimerTimer);
  // The system's own encoding is offered beside the usual ones, named as such.
  const std::string systemEncoding = platform::SystemEncoding();
  for (const std::string_view encoding : jobs::kTextEncodingChoices) {
    const QString name = QString::fromUtf8(encoding.data(), static_cast<int>(encoding.size()));
    ui_->cbEncoding->addItem(encoding == systemEncoding ? name + " (the system's)" : name, name);
  }
  if (ui_->cbEncoding->findData(QString::fromStdString(systemEncoding)) < 0)
    ui_->cbEncoding->addItem(QString::fromStdString(systemEncoding) + " (the system's)",
                             QString::fromStdString(systemEncoding));
  on(ui_->cbEncoding, &QComboBox::currentIndexChanged, &TForm1::ParserChoiceChange);
  for (QCheckBox* format : ui_->plFormats->findChildren<QCheckBox*>())
    on(format, &QCheckBox::toggled, &TForm1::ParserChoiceChange);
  on(ui_->spnHeap, &QSpinBox::valueChanged, &TForm1::ParserChoiceChange);
  on(ui_->spnMaxLength, &QSpinBox::valueChanged, &TForm1::ParserChoiceChange);
  on(ui_->lbRunGUI, &ui::TClickableLabel::Clicked, &TForm1::lbRunGUIClick);
  on(ui_->lbRunGUI, &ui::TClickableLabel::MouseEntered, &TForm1::lbRunGUIMouseEnter);
  on(ui_->lbRunGUI, &ui::TClickableLabel::MouseLeft, &TForm1::lbRunGUIMouseLeave);
  on(ui_->btnViewResults, &QPushButton::clicked, &TForm1::btnViewResultsClick);
  on(ui_->btnViewRun, &QPushButton::clicked, &TForm1::btnViewRunClick);
  connect(ui_->clbFileList, &QListView::doubleClicked, this,
          [this](const QModelIndex& index) { Guarded([&] { clbFileListDblClick(index.row()); }); });
  // The view's current row is the list's current item, however it moved.
  connect(ui_->clbFileList->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            list_.SelectEntry(current.isValid() ? current.row() : -1);
          });
  ui_->edtFileFilter->installEventFilter(this);
  if (cluster::SlurmAvailable()) OfferCluster();

  Guarded([this] { FormCreate(); });
}

TForm1::~TForm1() = default;

void TForm1::Guarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    desktop_.ShowError(error.what());
  }
}

std::function<void()> TForm1::Handler(void (TForm1::*handler)()) {
  return [this, handler] { Guarded([this, handler] { (this->*handler)(); }); };
}

void TForm1::FormCreate() {
  ui_->lblDir->clear();
  ui_->lblFileInfo->clear();
  ui_->lblModel->clear();
  ui_->lblDir->setEnabled(false);
  ui_->plSettings->setEnabled(false);
  ui_->btnRun->setEnabled(false);
  ui_->PageControl1->setCurrentWidget(ui_->tabSettings);
  ShowUnparsedScope();
  if (clusterRun_) clusterRun_->FollowRecorded();
}

void TForm1::OfferCluster() {
  clusterPanel_ = new ui::TClusterPanel(ui_->tabSettings);
  // A column of its own beside the settings: below them, the window would grow taller than a
  // laptop's screen and put "Parse Now!" out of reach.
  ui_->settingsLayout->addWidget(clusterPanel_, 1, 3, 2, 1, Qt::AlignTop);
  resize(std::max(width(), minimumSizeHint().width()), height());
  clusterRun_ = std::make_unique<ui::TClusterRun>(
      desktop_, ui::TClusterRun::TWidgets{*ui_->ProgressBar1, *ui_->lblProgress, *ui_->btnStop},
      [this] { UpdateRunEnabled(); });
  connect(&clusterPanel_->ExportButton(), &QPushButton::clicked, this,
          Handler(&TForm1::btnExportClick));
}

cluster::TJobRequest TForm1::ClusterRequest(std::string folder, cluster::TPathMap paths) const {
  return {std::move(folder),
          jobs::ArchiveFolder(programFolder_),
          modelPath_,
          ParserOptions(),
          jobs::HelperArchive(programFolder_),
          clusterPanel_->Settings(ui_->spnWorkers->value()),
          std::move(paths)};
}

void TForm1::btnExportClick() {
  if (modelPath_.empty() || selectedCount_ == 0) return;
  const auto parent = desktop_.ChooseFolder(list_.CurrentFolder());
  if (!parent) return;
  WaitForModel();
  const cluster::TJobRequest request =
      ClusterRequest(cluster::NewJobFolder(*parent + std::string(1, platform::PathSeparator())),
                     clusterPanel_->Paths());
  cluster::WriteJobFolder(list_, request);
  desktop_.Message(
      "The job is in \"" + request.Folder +
      "\". Submit it from a machine of the cluster with: " + cluster::SubmitLine(request));
}

void TForm1::RefreshSelection(std::optional<int> count) {
  selectedCount_ = count.value_or(list_.CountChecked());
  ui_->lblFileInfo->setText(
      QString::fromStdString(selection::StatusLine(selectedCount_, list_.Count())));
  ui_->gbSetting->setEnabled(selectedCount_ > 0);
  UpdateRunEnabled();
}

void TForm1::UpdateRunEnabled() {
  // The parser writes nothing at all without an output format; one job at a time is followed,
  // and its progress has the bar.
  ui_->btnRun->setEnabled(!modelPath_.empty() && selectedCount_ > 0 &&
                          !ParserChoices().OutputFormats.empty() && !FollowingClusterJob());
  if (clusterPanel_)
    clusterPanel_->ExportButton().setEnabled(!modelPath_.empty() && selectedCount_ > 0);
}

void TForm1::ShowCurrentRow() {
  const int current = list_.Current();
  ui_->clbFileList->setCurrentIndex(current >= 0 ? model_.index(current) : QModelIndex());
}

void TForm1::ShowCurrent() {
  ShowCurrentRow();
  ui_->lblDir->setText(ToDisplay(list_.CurrentFolder()));
}

void TForm1::ShowAdded(bool hadTexts) {
  if (list_.Count() > 0) {
    ui_->lblDir->setEnabled(true);
    ui_->plSettings->setEnabled(true);
    RefreshSelection();
  } else if (hadTexts) {
    RefreshSelection();  // the list was emptied: nothing may look ready to parse
  }
}

void TForm1::btnChoseTextClick() {
  const bool hadTexts = list_.Count() > 0;
  if (const auto folder = desktop_.ChooseFolder(programFolder_)) {
    list_.AddFolderTexts(*folder, desktop_);
    model_.Reload();
    ShowCurrent();
  }
  ShowAdded(hadTexts);
}

void TForm1::clbFileListDragDrop(const QList<QUrl>& urls) {
  const bool hadTexts = list_.Count() > 0;
  const std::string leftOut = selection::AddDroppedItems(list_, ui::DroppedItemsOf(urls), desktop_);
  model_.Reload();
  ShowCurrent();
  ShowAdded(hadTexts);
  if (!leftOut.empty()) desktop_.Message(leftOut);
}

void TForm1::clbFileListClick() {
  if (list_.Current() < 0) return;
  list_.SetCurrentFolder(
      selection::FolderOf(list_.Entry(list_.Current()).Path, platform::PathSeparator()));
  ui_->lblDir->setText(ToDisplay(list_.CurrentFolder()));
}

void TForm1::clbFileListClickCheck() {
  // A click on a check box does not make its entry current, so the refresh cannot wait for one.
  RefreshSelection();
}

void TForm1::lblDirClick() { desktop_.OpenFolder(list_.CurrentFolder()); }

std::string TForm1::FilterExpression() const {
  // Matched against path bytes, so in their encoding.
  return selection::TrimFilterText(ui::CoreBytes(ui_->edtFileFilter->text()));
}

void TForm1::edtFileFilterChange() { ui_->btnFilter->setEnabled(!FilterExpression().empty()); }

void TForm1::edtFileFilterKeyPress(const QKeyEvent& key) {
  const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
  if (enter && !FilterExpression().empty()) ui_->btnFilter->click();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui_->edtFileFilter && event->type() == QEvent::KeyPress) {
    Guarded([&] { edtFileFilterKeyPress(static_cast<const QKeyEvent&>(*event)); });
  }
  return QWidget::eventFilter(watched, event);  // the key still reaches the box
}

void TForm1::btnFilterClick() {
  if (list_.Count() == 0) return;
  try {
    selection::ApplyFilter(list_, FilterExpression());
  } catch (...) {
    // Every entry is unchecked now; the window must say so before the error is shown.
    model_.ChecksChanged();
    RefreshSelection();
    throw;
  }
  model_.ChecksChanged();
  ShowCurrent();
  RefreshSelection();
}

void TForm1::btnSelAllClick() {
  list_.SetAllChecked(true);
  model_.ChecksChanged();
  RefreshSelection();
}

void TForm1::btnSelUnparsedClick() {
  // A million recorded texts take seconds to read and check: a dialog shows how far it is, offers
  // Cancel, and keeps the list from changing under the reading while the window still draws. It
  // shows at once, as the list must not change from the first moment.
  if (unparsedWork_.Running()) return;
  auto* progress = new QProgressDialog(QStringLiteral("Looking for the texts not parsed..."),
                                       QStringLiteral("Cancel"), 0, 1000, this);
  progress->setObjectName(QStringLiteral("dlgUnparsed"));
  progress->setWindowTitle(QStringLiteral("Select Unparsed"));
  progress->setWindowModality(Qt::WindowModal);
  progress->setMinimumDuration(0);
  progress->setAutoReset(false);
  progress->setValue(0);
  connect(progress, &QProgressDialog::canceled, &unparsedWork_, &ui::TBackgroundWork::Stop);
  connect(&unparsedWork_, &ui::TBackgroundWork::Ticked, progress, [this, progress] {
    progress->setValue(static_cast<int>(unparsedWork_.Fraction() * 1000));
  });
  unparsedWork_.Start(
      [this](ui::TWorkControl& control) {
        // The record is read afresh: another run, or another copy of the program, may have added
        // to it, and what runs whose program died had finished goes in first.
        const std::string journal = record::JournalPath();
        jobs::RecordEndedRuns(journal);
        // Reading is about as long as checking.
        const record::TFinishedTexts finished(
            journal,
            [&](std::uint64_t done, std::uint64_t total) { return control.GoOn(done, 2 * total); });
        if (finished.Stopped()) return;
        unparsed_ =
            record::FindUnparsed(list_, finished, [&](std::uint64_t done, std::uint64_t total) {
              return control.GoOn(total + done, 2 * total);
            });
      },
      [this, progress](std::exception_ptr error, bool stopped) {
        progress->disconnect(&unparsedWork_);
        progress->deleteLater();
        progress->hide();
        Guarded([&] { ShowUnparsed(error, stopped); });
      });
}

void TForm1::ShowUnparsed(std::exception_ptr error, bool stopped) {
  const std::vector<bool> unparsed = std::exchange(unparsed_, {});
  if (error) std::rethrow_exception(error);
  // Cancel leaves the ticks as they were.
  if (stopped || unparsed.size() != static_cast<std::size_t>(list_.Count())) return;
  const int ticked = record::TickUnparsed(list_, unparsed);
  model_.ChecksChanged();
  RefreshSelection(ticked);
}

void TForm1::PruneRecord() {
  // Once in a while the journal is rewritten, which reads it whole; the window goes on meanwhile.
  if (pruneWork_.Running()) return;
  pruneWork_.Start([](ui::TWorkControl&) { record::PruneWhenGrown(record::JournalPath()); },
                   [](std::exception_ptr, bool) {
                     // A journal that cannot be rewritten now is rewritten after a later run.
                   });
}

void TForm1::btnClearSelClick() {
  list_.SetAllChecked(false);
  model_.ChecksChanged();
  RefreshSelection(0);
}

void TForm1::btnLoadParserClick() {
  // The models are fetched beside the archive, which an installed program finds in the user's
  // data folder rather than in its own.
  const std::string archiveFolder = jobs::ArchiveFolder(programFolder_);
  const std::string models = archiveFolder + std::string(jobs::kModelsFolder);
  auto file = desktop_.ChooseModelFile(platform::IsFolder(models) ? models : archiveFolder);
  // A model still packed in the archive people download is unpacked first; the window waits.
  if (file && modelarchive::IsModelArchive(*file)) {
    SetWindowEnabled(false);
    try {
      file = ui::ModelFromArchive(desktop_, this, *file);
    } catch (...) {
      SetWindowEnabled(true);
      throw;
    }
    SetWindowEnabled(true);
  }
  if (file) {
    modelPath_ = *file;
    const std::string name =
        modelPath_.substr(platform::LastSeparator(modelPath_, platform::PathSeparator()) + 1);
    ui_->lbParser->setToolTip(ui::PlainToolTip(ToDisplay(modelPath_)));
    // Read aloud as it is, not as the tooltip's markup.
    ui_->lbParser->setAccessibleDescription(ToDisplay(modelPath_));
    ui_->lbParser->setText(QStringLiteral("Parser:  ") + ToDisplay(name));
    AskModel();
  }
  UpdateRunEnabled();
}

void TForm1::AskModel() {
  const modelinfo::TModelQuestion question{jobs::HelperArchive(programFolder_),
                                           jobs::ArchiveFolder(programFolder_), modelPath_,
                                           jobs::JavaLauncher(programFolder_)};
  const std::string cache = platform::UserDataFolder() + "model-info";
  modelAnswer_ = {};
  if (const auto remembered = modelinfo::Remembered(cache, modelPath_)) {
    modelInfo_ = *remembered;
    ShowModel();
    return;
  }
  modelInfo_ = {};
  std::promise<modelinfo::TModelInfo> answer;
  modelAnswer_ = answer.get_future();
  // The thread outlives nothing of the window's: it keeps its own copies and the promise.
  std::thread([question, cache, answer = std::move(answer)]() mutable {
    try {
      answer.set_value(modelinfo::AskModel(question, cache));
    } catch (const std::exception& error) {
      modelinfo::TModelInfo unknown;
      unknown.Problem = error.what();
      answer.set_value(std::move(unknown));
    }
  }).detach();
  ui_->lblModel->setText(QStringLiteral("Asking the model what it is..."));
  modelTimer_.start();
}

void TForm1::ModelTimerTimer() {
  if (!modelAnswer_.valid() ||
      modelAnswer_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
    return;
  }
  modelTimer_.stop();
  modelInfo_ = modelAnswer_.get();
  ShowModel();
}

void TForm1::ShowModel() {
  const jobs::TModelTraits& traits = modelInfo_.Traits;
  QString text;
  if (modelInfo_.Known) {
    text = QString::fromStdString(traits.Language) + QStringLiteral(" model");
    if (!traits.TypedDependencies) text += QStringLiteral(": it gives trees only");
  } else {
    text = QStringLiteral("What the model is cannot be told (") +
           QString::fromUtf8(modelInfo_.Problem.c_str()) +
           QStringLiteral("); it is parsed as an English model would be.");
  }
  if (traits.NeedsEjml && !jobs::EjmlThere(jobs::ArchiveFolder(programFolder_)))
    text += QStringLiteral(" It needs ") + QString::fromUtf8(jobs::kEjmlArchive.data()) +
            QStringLiteral(", which is missing.");
  ui_->lblModel->setText(text);
  ui_->lblModel->setToolTip(ui::PlainToolTip(text));
  ParserChoiceChange();
}

void TForm1::WaitForModel() {
  if (!modelAnswer_.valid()) return;
  SetWindowEnabled(false);
  while (modelAnswer_.valid())
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  SetWindowEnabled(true);
}

jobs::TParserChoices TForm1::ParserChoices() const {
  jobs::TParserChoices choices;
  choices.OutputFormats.clear();
  for (const std::string_view format : jobs::kOutputFormatChoices) {
    for (const QCheckBox* box : ui_->plFormats->findChildren<QCheckBox*>()) {
      if (box->isChecked() && box->property("format").toString().toStdString() == format)
        choices.OutputFormats.emplace_back(format);
    }
  }
  choices.TextEncoding = ui_->cbEncoding->currentData().toString().toStdString();
  choices.HeapMegabytes = ui_->spnHeap->value();
  choices.MaxLength = ui_->spnMaxLength->value();
  return choices;
}

jobs::TParserOptions TForm1::ParserOptions() const {
  return jobs::TParserOptions(modelInfo_.Traits, ParserChoices());
}

void TForm1::ParserChoiceChange() {
  // A model without typed dependencies cannot give the formats made of them.
  const bool typed = !modelInfo_.Known || modelInfo_.Traits.TypedDependencies;
  for (QCheckBox* box : ui_->plFormats->findChildren<QCheckBox*>())
    box->setEnabled(
        typed || !jobs::NeedsTypedDependencies(box->property("format").toString().toStdString()));
  UpdateRunEnabled();
  spnWorkersChange();
}

void TForm1::ckbOneFileClick() {
  // One combined result is one start of the parser already; texts at a time then has it parse
  // that many sentences at once.
  ui_->ckbStartOnce->setEnabled(!ui_->ckbOneFile->isChecked());
  if (clusterPanel_) clusterPanel_->SetOneFile(ui_->ckbOneFile->isChecked());
  ShowUnparsedScope();
  ckbStartOnceClick();
}

void TForm1::ShowUnparsedScope() {
  const bool oneFile = ui_->ckbOneFile->isChecked();
  // The record knows only results of one text each, which a one-file run does not write. The
  // caption keeps its length, so that the row under the list never widens the window.
  ui_->btnSelUnparsed->setText(oneFile ? QStringLiteral("Per-file Unparsed")
                                       : QStringLiteral("Select Unparsed"));
  ui_->btnSelUnparsed->setToolTip(
      QStringLiteral("Ticks the texts that have no complete, up-to-date result of their own "
                     "(\".par\") from a run of Quillmark, and unticks the others.") +
      (oneFile ? QStringLiteral(" It applies to per-file results: a combined result is not "
                                "recorded.")
               : QString()));
}

// One start parses with one heap however many texts are parsed at a time, and takes its texts
// from a list file, which carries names that a script's command line cannot.
void TForm1::ckbStartOnceClick() {
  list_.SetNamesGoInListFile(ui_->ckbStartOnce->isChecked() && !ui_->ckbOneFile->isChecked());
  spnWorkersChange();
}

void TForm1::btnRunClick() {
  ui_->btnViewRun->setVisible(false);  // until this run has gone well
  WaitForModel();
  if (clusterPanel_ && clusterPanel_->ClusterChosen()) {
    if (selectedCount_ == 0) return;
    // Submitted from here, the cluster sees this computer's paths.
    clusterRun_->Submit(list_, ClusterRequest(cluster::NewJobFolder(cluster::JobsFolder()), {}),
                        list_.CurrentFolder());
    return;
  }
  if (selectedCount_ == 0) return;
  const jobs::TParserOptions options = ParserOptions().WithJava(jobs::JavaLauncher(programFolder_));
  RequireJavaHeap(options.Java(), options.HeapMegabytes());
  jobs::ParseRun(list_,
                 {jobs::ArchiveFolder(programFolder_), modelPath_, options,
                  ui_->ckbOneFile->isChecked(), selectedCount_, ui_->spnWorkers->value(),
                  ui_->ckbStartOnce->isChecked(), jobs::HelperArchive(programFolder_)},
                 *this);
  if (!ui_->ckbOneFile->isChecked()) PruneRecord();
}

void TForm1::RequireJavaHeap(const std::string& java, int heapMegabytes) {
  if (javaHeapFits_ == std::pair(java, heapMegabytes)) return;
  std::future<std::string> problem =
      std::async(std::launch::async, jobs::HeapProblem, java, heapMegabytes, programFolder_);
  SetWindowEnabled(false);
  while (problem.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
    QCoreApplication::processEvents();
  SetWindowEnabled(true);
  const std::string message = problem.get();
  if (!message.empty()) throw std::runtime_error(message);
  javaHeapFits_ = {java, heapMegabytes};
}

void TForm1::spnWorkersChange() {
  const QString warning = QString::fromStdString(jobs::MemoryWarning(
      jobs::ParsersAtATime(ui_->ckbOneFile->isChecked(), ui_->ckbStartOnce->isChecked(),
                           ui_->spnWorkers->value()),
      ui_->spnHeap->value(), platform::PhysicalMemory()));
  ui_->spnWorkers->setToolTip(warning);
  if (warning.isEmpty() || memoryWarned_) return;
  // Once, beside the box, without stopping the user: the setting may still be what they want.
  memoryWarned_ = true;
  QToolTip::showText(ui_->spnWorkers->mapToGlobal(QPoint(0, ui_->spnWorkers->height())), warning,
                     ui_->spnWorkers);
}

void TForm1::Timer1Timer() {
  QProgressBar& bar = *ui_->ProgressBar1;
  if (!progress_) {
    if (bar.maximum() > 0) bar.setValue((bar.value() + 1) % bar.maximum());
    return;
  }
  const jobs::TProgress progress = progress_();
  bar.setMaximum(progress.Total);
  bar.setValue(progress.Done);
  ui_->lblProgress->setText(QString::fromStdString(jobs::ProgressText(
      progress.Done, progress.Total, progress.ElapsedSeconds, progress.LeftSeconds)));
  ui_->lblProgress->setVisible(true);
}

void TForm1::btnStopClick() {
  if (FollowingClusterJob()) {
    clusterRun_->Stop();
    return;
  }
  ConsoleWindow().Stop();
}

void TForm1::lbRunGUIClick() {
  // From the folder of the archive the scripts use, so that its relative class path finds it.
  const std::string archiveFolder = jobs::ArchiveFolder(programFolder_);
  platform::StartHidden(
      jobs::GuiCommand(jobs::JavaLauncher(programFolder_), jobs::NativeDialect().ClassPathSeparator,
                       ui_->spnHeap->value(), jobs::EjmlThere(archiveFolder)),
      archiveFolder);
}

void TForm1::lbRunGUIMouseEnter() {
  QFont font = ui_->lbRunGUI->font();
  font.setBold(true);
  font.setUnderline(true);
  ui_->lbRunGUI->setFont(font);
}

void TForm1::lbRunGUIMouseLeave() {
  QFont font = ui_->lbRunGUI->font();
  font.setBold(false);
  font.setUnderline(true);
  ui_->lbRunGUI->setFont(font);
}

ui::TResultsWindow& TForm1::ResultsWindow() {
  if (!results_) results_ = std::make_unique<ui::TResultsWindow>(desktop_, this);
  return *results_;
}

void TForm1::ShowResults(std::vector<jobs::TRunResult> results) {
  ui::TResultsWindow& window = ResultsWindow();
  window.show();
  window.raise();
  window.activateWindow();
  window.Open(std::move(results));
}

void TForm1::btnViewResultsClick() {
  const std::string folder = list_.CurrentFolder().empty() ? programFolder_ : list_.CurrentFolder();
  if (const auto file = desktop_.ChooseResultFile(folder))
    ShowResults({{{}, file->Path, file->Encoding}});
}

void TForm1::clbFileListDblClick(int row) {
  const std::string& text = list_.Entry(row).Path;
  const std::string result = record::TResultNames(list_, platform::PathSeparator()).Of(text);
  try {
    results::TResultFile probe(result);
  } catch (const std::runtime_error&) {
    desktop_.Message("\"" + text + "\" has no result yet: \"" + result + "\" cannot be opened.");
    return;
  }
  // Written, as far as the window can tell, as a run with these settings writes it.
  ShowResults({{text, result, ParserOptions().ResultEncoding()}});
}

void TForm1::btnViewRunClick() { ShowResults(runResults_); }

ui::TConsoleWindow& TForm1::ConsoleWindow() {
  if (!console_) console_ = std::make_unique<ui::TConsoleWindow>(this);
  return *console_;
}

void TForm1::closeEvent(QCloseEvent* event) {
  // Closing half-way would leave the parser running and the script behind.
  if (running_) {
    event->ignore();
    return;
  }
  if (console_) console_->close();
  if (results_) results_->close();
  QWidget::closeEvent(event);
}

void TForm1::ShowProgress(bool visible) {
  ui_->ProgressBar1->setVisible(visible);
  ui_->btnStop->setVisible(visible);
}
void TForm1::SetProgressMaximum(int maximum) { ui_->ProgressBar1->setMaximum(maximum); }
void TForm1::SetProgressPosition(int position) {
  progressPosition_ = position;
  ui_->ProgressBar1->setValue(position);
}

void TForm1::StepProgress() {
  // Setting the bar costs about a microsecond, a second for a million texts; one to two thousand
  // settings already show every step the bar can draw.
  QProgressBar& bar = *ui_->ProgressBar1;
  ++progressPosition_;
  if (progressPosition_ % std::max(1, bar.maximum() / 1000) == 0 ||
      progressPosition_ == bar.maximum()) {
    bar.setValue(progressPosition_);
  }
}

void TForm1::SetWindowEnabled(bool enabled) {
  // The pages, not the window itself: the save dialog and the message boxes of a run belong to
  // the window and must stay usable while it is locked. So do the run's own controls, the bar,
  // its label and Stop. What the lock disables it enables again, and nothing else.
  running_ = !enabled;
  QTabWidget& pages = *ui_->PageControl1;
  if (enabled) {
    for (QWidget* control : std::exchange(lockedControls_, {})) control->setEnabled(true);
    for (int page = 0; page < pages.count(); ++page) pages.setTabEnabled(page, true);
    return;
  }
  const QWidgetList runControls = {ui_->ProgressBar1, ui_->lblProgress, ui_->btnStop};
  for (QWidget* control : ui_->tabSettings->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (runControls.contains(control) || !control->isEnabledTo(ui_->tabSettings)) continue;
    control->setEnabled(false);
    lockedControls_.push_back(control);
  }
  for (int page = 0; page < pages.count(); ++page)
    pages.setTabEnabled(page, pages.widget(page) == ui_->tabSettings);
}

void TForm1::SelectEntry(int index) {
  list_.SelectEntry(index);
  // A run makes every checked entry current in turn, and moving the view's current row costs
  // far more than the walk itself: the view follows once, when the window next handles events.
  if (currentRowPending_) return;
  currentRowPending_ = true;
  QTimer::singleShot(0, this, [this] {
    currentRowPending_ = false;
    ShowCurrentRow();
  });
}

std::optional<std::string> TForm1::AskCombinedName(const std::string& initialFolder) {
  return desktop_.ChooseSaveName(initialFolder);
}

void TForm1::StartBusyTimer(std::function<jobs::TProgress()> progress) {
  progress_ = std::move(progress);
  Timer1.start();
}

void TForm1::StopBusyTimer() {
  Timer1.stop();
  progress_ = nullptr;
  ui_->lblProgress->setVisible(false);
  ui_->lblProgress->clear();
}
void TForm1::ShowMessage(const std::string& text) { desktop_.Message(text); }
void TForm1::OpenFolder(const std::string& path) { desktop_.OpenFolder(path); }

void TForm1::OfferResults(std::vector<jobs::TRunResult> results) {
  runResults_ = std::move(results);
  ui_->btnViewRun->setVisible(true);
}

platform::TConsole& TForm1::Console(const std::string& title) {
  ConsoleWindow().setWindowTitle(ui::PlainWindowTitle(ToDisplay(title)));
  return ConsoleWindow();
}
