/*
 * Shows parse results: a list of result texts, a list of the opened result's sentences, and a tree
 * canvas for the chosen sentence. Opening an entry scans its sentence begins on indexWork_'s
 * thread, which hands them over through found_ under foundMutex_. Each tick moves them into
 * building_ and grows the sentence list, and a finished index is cached per entry in indexes_. A
 * chosen sentence is read through the index and laid out, on layoutWork_ when it is long. Find
 * searches every result on searchWork_, and Previous and Next step through its (entry, sentence)
 * matches; most handlers run inside Guarded, so thrown errors become error boxes.
 */
#include "ui/ResultsWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>
#include <fstream>

#include "platform/platform.h"
#include "results/ResultSentence.h"
#include "results/SvgWriter.h"
#include "results/TreeLayout.h"
#include "ui/DisplayText.h"
#include "ui/ProgramInfo.h"
#include "ui/TreeCanvas.h"
#include "ui/TreePainter.h"

namespace ui {
namespace {

// Each zoom click multiplies or divides by this; a wheel turn raises it to its step count, so two
// steps give 1.25 × 1.25 = 1.5625.
constexpr double kZoomStep = 1.25;
// Longer sentences are laid out on a thread of their own, so that the window never waits.
constexpr std::size_t kWordsLaidOutAtOnce = 2000;

// The object name lets the button be looked up by name; the parent owns it as a Qt child.
QPushButton* Button(QWidget* parent, const char* name, const QString& text) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::fromLatin1(name));
  return button;
}

// Turns a stored exception back into its text by rethrowing it; only errors derived from
// std::exception are caught here.
QString Message(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& caught) {
    return QString::fromStdString(caught.what());
  }
}

}  // namespace

TResultsWindow::TResultsWindow(TQtDesktop& desktop, QWidget* parent)
    : QWidget(parent, Qt::Window), desktop_(desktop) {
  setObjectName(QStringLiteral("ResultsWindow"));
  setWindowTitle(QStringLiteral("Results"));
  setWindowIcon(ProgramIcon());
  resize(1100, 680);

  search_ = new QLineEdit(this);
  search_->setObjectName(QStringLiteral("edtSearch"));
  search_->setPlaceholderText(QStringLiteral("Word or expression"));
  search_->setClearButtonEnabled(true);
  search_->setMinimumWidth(200);
  expression_ = new QCheckBox(QStringLiteral("Regular expression"), this);
  expression_->setObjectName(QStringLiteral("ckbExpression"));
  expression_->setToolTip(
      QStringLiteral("Search each word and each label (tags and phrases) with a Perl-style "
                     "regular expression, instead of finding a word exactly as written"));
  find_ = Button(this, "btnFind", QStringLiteral("Find"));
  previous_ = Button(this, "btnPrevious", QStringLiteral("Previous"));
  next_ = Button(this, "btnNext", QStringLiteral("Next"));
  previous_->setShortcut(QKeySequence::FindPrevious);
  next_->setShortcut(QKeySequence::FindNext);
  matchCount_ = new QLabel(this);
  matchCount_->setObjectName(QStringLiteral("lblMatches"));
  dependencies_ = new QCheckBox(QStringLiteral("Dependencies"), this);
  dependencies_->setObjectName(QStringLiteral("ckbDependencies"));
  dependencies_->setChecked(true);
  tree_ = new QCheckBox(QStringLiteral("Tree"), this);
  tree_->setObjectName(QStringLiteral("ckbTree"));
  tree_->setChecked(true);
  tree_->setToolTip(
      QStringLiteral("Without the tree, each word has its tag under it: a long sentence then fits "
                     "the window's height"));
  QPushButton* zoomIn = Button(this, "btnZoomIn", QStringLiteral("Zoom In"));
  QPushButton* zoomOut = Button(this, "btnZoomOut", QStringLiteral("Zoom Out"));
  QPushButton* fit = Button(this, "btnFit", QStringLiteral("Fit"));
  zoomIn->setShortcut(QKeySequence::ZoomIn);
  zoomOut->setShortcut(QKeySequence::ZoomOut);
  fit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
  QPushButton* exportSvg = Button(this, "btnExportSvg", QStringLiteral("Export SVG..."));
  QPushButton* exportPng = Button(this, "btnExportPng", QStringLiteral("Export PNG..."));
  QPushButton* copyTree = Button(this, "btnCopyTree", QStringLiteral("Copy Tree"));
  copyTree->setToolTip(QStringLiteral("Copy the bracketed tree as text"));

  auto* tools = new QHBoxLayout;
  for (QWidget* widget :
       std::initializer_list<QWidget*>{search_, expression_, find_, previous_, next_, matchCount_})
    tools->addWidget(widget);
  tools->addStretch(1);
  for (QWidget* widget : std::initializer_list<QWidget*>{tree_, dependencies_, zoomOut, zoomIn, fit,
                                                         exportSvg, exportPng, copyTree})
    tools->addWidget(widget);

  texts_ = new QListView(this);
  texts_->setObjectName(QStringLiteral("lstTexts"));
  texts_->setModel(&textsModel_);
  texts_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  texts_->setUniformItemSizes(true);
  sentences_ = new QListView(this);
  sentences_->setObjectName(QStringLiteral("lstSentences"));
  sentences_->setModel(&sentencesModel_);
  // Uniform sizes spare the view from measuring every row, and each row's text is read from the
  // result file.
  sentences_->setUniformItemSizes(true);
  // The canvas has no parent until the scroll area takes it in setWidget below.
  canvas_ = new TTreeCanvas;
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("treeView"));
  scroll_->setWidget(canvas_);
  scroll_->setBackgroundRole(QPalette::Base);
  auto* lists = new QSplitter(Qt::Vertical, this);
  lists->addWidget(texts_);
  lists->addWidget(sentences_);
  lists->setStretchFactor(1, 3);
  auto* split = new QSplitter(Qt::Horizontal, this);
  split->addWidget(lists);
  split->addWidget(scroll_);
  split->setStretchFactor(1, 3);
  // Starting widths of the lists and the canvas; the stretch factors then give the canvas three
  // parts of any later growth.
  split->setSizes({330, 770});

  progress_ = new QProgressBar(this);
  progress_->setObjectName(QStringLiteral("barWork"));
  // Progress is kept in thousandths: ShowWork scales the work's fraction by 1000.
  progress_->setMaximum(1000);
  progress_->setTextVisible(false);
  progress_->setMaximumWidth(200);
  cancel_ = Button(this, "btnCancelWork", QStringLiteral("Cancel"));
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("lblStatus"));
  status_->setTextFormat(Qt::PlainText);
  // Ignored horizontally, so a long path in the status never widens the window.
  status_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(status_, 1);
  bottom->addWidget(progress_);
  bottom->addWidget(cancel_);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(tools);
  layout->addWidget(split, 1);
  layout->addLayout(bottom);

  // Wraps each handler in Guarded, so an exception thrown by a button's work shows as an error box
  // instead of reaching Qt's event loop.
  const auto on = [this](auto* sender, auto signal, auto handler) {
    connect(sender, signal, this, [this, handler] { Guarded([this, handler] { handler(); }); });
  };
  on(find_, &QPushButton::clicked, [this] { Find(); });
  on(search_, &QLineEdit::returnPressed, [this] { Find(); });
  on(previous_, &QPushButton::clicked, [this] { Step(-1); });
  on(next_, &QPushButton::clicked, [this] { Step(1); });
  // Only the tree toggle asks Relayout to scroll again to the first word or mark; the dependencies
  // toggle keeps the current view.
  on(dependencies_, &QCheckBox::toggled, [this] { Relayout(false); });
  on(tree_, &QCheckBox::toggled, [this] { Relayout(true); });
  on(zoomIn, &QPushButton::clicked, [this] { ZoomBy(kZoomStep); });
  on(zoomOut, &QPushButton::clicked, [this] { ZoomBy(1 / kZoomStep); });
  on(fit, &QPushButton::clicked, [this] { FitToWindow(); });
  on(exportSvg, &QPushButton::clicked, [this] { ExportSvg(); });
  on(exportPng, &QPushButton::clicked, [this] { ExportPng(); });
  on(copyTree, &QPushButton::clicked, [this] { CopyTree(); });
  // Cancel stops searching and indexing; a layout already running goes on.
  on(cancel_, &QPushButton::clicked, [this] {
    searchWork_.Stop();
    indexWork_.Stop();
  });
  // Each wheel step multiplies the zoom by kZoomStep; negative steps zoom out, so -2 gives 1 /
  // 1.5625 = 0.64.
  connect(canvas_, &TTreeCanvas::ZoomWheeled, this,
          [this](int steps) { ZoomBy(std::pow(kZoomStep, steps)); });
  // A click on a node with children flips its collapsed flag; a leaf does nothing. collapsed_ is
  // grown to the node count first, because ShowSentence leaves it empty.
  connect(canvas_, &TTreeCanvas::NodeClicked, this, [this](int node) {
    Guarded([&] {
      if (sentence_.Nodes[static_cast<std::size_t>(node)].Children.empty()) return;
      collapsed_.resize(sentence_.Nodes.size());
      collapsed_[static_cast<std::size_t>(node)] = !collapsed_[static_cast<std::size_t>(node)];
      Relayout(false);
    });
  });
  // Choosing another text opens it at its first sentence; the openEntry_ check skips the entry
  // already open.
  connect(texts_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            Guarded([&] {
              if (current.isValid() && current.row() != openEntry_) OpenEntry(current.row(), 0);
            });
          });
  connect(sentences_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            Guarded([&] {
              if (current.isValid()) ShowSentence(current.row());
            });
          });
  // While indexing runs, each tick moves newly found sentence begins into the index being built
  // before the progress is updated.
  connect(&indexWork_, &TBackgroundWork::Ticked, this, [this] {
    TakeFoundSentences();
    ShowWork();
  });
  connect(&searchWork_, &TBackgroundWork::Ticked, this, [this] { ShowWork(); });
  connect(&layoutWork_, &TBackgroundWork::Ticked, this, [this] { ShowWork(); });
  // At the start no work runs and there are no matches, so the progress, Cancel, Previous and Next
  // are hidden or disabled.
  ShowWork();
  ShowMatchCount();
}

TResultsWindow::~TResultsWindow() {
  // The threads use this window's members.
  layoutWork_.Abandon();
  searchWork_.Abandon();
  indexWork_.Abandon();
}

// Dialogs opened through this desktop are owned by this window, so they stay in front of it.
TQtDesktop TResultsWindow::Desktop() { return desktop_.OwnedBy(this); }

// Only std::exception and its subclasses are caught and shown; whatever the handler changed before
// throwing stays changed.
void TResultsWindow::Guarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    Desktop().ShowError(error.what());
  }
}

// Closing drops all three works, and ShowWork then hides the progress bar and Cancel.
void TResultsWindow::closeEvent(QCloseEvent* event) {
  layoutWork_.Abandon();
  searchWork_.Abandon();
  indexWork_.Abandon();
  ShowWork();
  QWidget::closeEvent(event);
}

int TResultsWindow::SentenceCount() const {
  // While the index grows, the last sentence found may not have ended yet.
  const std::size_t count = Index().Count();
  // With 5 begins found and indexing still running, 4 sentences are listed; once index_ is set,
  // all 5 count.
  return static_cast<int>(index_ || count == 0 ? count : count - 1);
}

// Replaces the results shown: any search is dropped with its matches and marks, the cached indexes
// are cleared, and the first entry is opened.
void TResultsWindow::Open(std::vector<jobs::TRunResult> results) {
  searchWork_.Abandon();
  results_ = std::move(results);
  indexes_.clear();
  matches_.clear();
  marks_.reset();
  matchAt_ = -1;
  ShowMatchCount();
  QStringList names;
  for (const jobs::TRunResult& result : results_)
    names.push_back(ToDisplay(result.Text.empty() ? result.Result : result.Text));
  textsModel_.setStringList(names);
  // One result on its own has no texts to choose from.
  texts_->setVisible(results_.size() > 1 || (!results_.empty() && !results_[0].Text.empty()));
  openEntry_ = -1;
  if (results_.empty()) return;
  // Setting the row opens the entry through the texts selection handler, since openEntry_ is -1;
  // if row 0 was already current no signal fires, and it is opened directly.
  texts_->setCurrentIndex(textsModel_.index(0));  // opens it
  if (openEntry_ != 0) OpenEntry(0, 0);
}

// Shows one result and selects sentence `select` once the index reaches it. Earlier indexing and
// layout are abandoned and found_ is emptied before the new file is opened, so begins from the
// previous file cannot reach the new index. A cached index is used at once; otherwise the file is
// scanned on indexWork_, and IndexEnded runs when the scan ends.
void TResultsWindow::OpenEntry(int entry, std::size_t select) {
  indexWork_.Abandon();
  openEntry_ = entry;
  if (texts_->currentIndex().row() != entry) {
    // Signals are blocked so that moving the row here does not call OpenEntry again through the
    // texts selection handler.
    const QSignalBlocker quiet(texts_->selectionModel());
    texts_->setCurrentIndex(textsModel_.index(entry));
  }
  file_.reset();
  index_.reset();
  building_ = {};
  {
    const std::lock_guard lock(foundMutex_);
    found_.clear();
  }
  layoutWork_.Abandon();
  sentence_ = {};
  sentenceShown_ = false;
  selectWhenFound_ = select;
  canvas_->SetLayout({});
  // The model asks SentenceText for each row's text when it needs it; rows are added by Grow as
  // sentences become known.
  sentencesModel_.Reset([this](int row) { return SentenceText(row); });
  const std::string path = results_[static_cast<std::size_t>(entry)].Result;
  const std::string encoding = results_[static_cast<std::size_t>(entry)].Encoding;
  setWindowTitle(PlainWindowTitle(QStringLiteral("Results - ") + ToDisplay(path)));
  status_->setText(ToDisplay(path));
  file_ = std::make_unique<results::TResultFile>(path, encoding);
  building_ = results::TSentenceIndex(file_->Size());
  if (const auto known = indexes_.find(entry); known != indexes_.end()) {
    index_ = known->second;
    sentencesModel_.Grow(SentenceCount());
    // With a cached index, IndexEnded still runs to set the status and select the sentence.
    IndexEnded(entry, nullptr, false);
    return;
  }
  indexWork_.Start(
      [this, path, encoding](TWorkControl& control) {
        // The thread opens its own file object rather than sharing file_, which the window thread
        // reads sentences from.
        results::TResultFile file(path, encoding);
        results::ScanSentenceBegins(
            file,
            [this](std::span<const std::uint64_t> begins) {
              // Batches of begins are handed over under foundMutex_; the window thread takes them
              // on each tick.
              const std::lock_guard lock(foundMutex_);
              found_.insert(found_.end(), begins.begin(), begins.end());
            },
            [&](std::uint64_t done) { return control.GoOn(done, file.Size()); });
      },
      [this, entry](std::exception_ptr error, bool stopped) { IndexEnded(entry, error, stopped); });
  ShowWork();
}

// Runs on the window thread. The lock is held only while moving the begins; growing the list and
// selecting come after it is released.
void TResultsWindow::TakeFoundSentences() {
  {
    const std::lock_guard lock(foundMutex_);
    if (found_.empty()) return;
    building_.Append(found_);
    found_.clear();
  }
  sentencesModel_.Grow(SentenceCount());
  // The first tree shows while the rest of a large result is still being indexed.
  if (!sentenceShown_ && static_cast<int>(selectWhenFound_) < SentenceCount())
    SelectSentence(selectWhenFound_);
}

// Runs when the scan ends, and directly for a cached index, when index_ is already set and the
// building is skipped. Only a scan that neither failed nor was stopped becomes the finished index
// and is cached for the entry. A stopped one leaves its sentences listed without the last, as
// SentenceCount counts them. On an error, the status is replaced with the error text, which is
// also shown in a box.
void TResultsWindow::IndexEnded(int entry, std::exception_ptr error, bool stopped) {
  if (!index_) {
    TakeFoundSentences();
    if (!error && !stopped) {
      building_.Finish();
      index_ = std::make_shared<const results::TSentenceIndex>(std::move(building_));
      indexes_[entry] = index_;
    }
  }
  const QString count = QStringLiteral("%1 sentence(s)").arg(SentenceCount());
  status_->setText(ToDisplay(file_->Path()) + QStringLiteral(": ") + count +
                   (stopped ? QStringLiteral(" (indexing was cancelled)") : QString()));
  sentencesModel_.Grow(SentenceCount());
  ShowWork();
  if (!sentenceShown_ && static_cast<int>(selectWhenFound_) < SentenceCount())
    SelectSentence(selectWhenFound_);
  if (error) {
    status_->setText(Message(error));
    Desktop().ShowError(Message(error).toStdString());
  }
}

QString TResultsWindow::SentenceText(int row) {
  // The list names no line, so none is counted: that would read the file from its start.
  try {
    // Any read or parse failure becomes a placeholder text rather than an exception, because the
    // list asks for rows while it draws them.
    const results::TSentence sentence = results::ReadSentence(
        results::SentenceBytes(*file_, Index(), static_cast<std::size_t>(row)));
    return sentence.Parsed ? QString::fromStdString(results::JoinedWords(sentence))
                           : QStringLiteral("(not parsed)");
  } catch (const std::exception&) {
    return QStringLiteral("(not the parser's output)");
  }
}

// A row beyond the sentences known so far is kept in selectWhenFound_, and TakeFoundSentences or
// IndexEnded selects it once indexing reaches it. If the row is already current no selection
// signal fires, so it is shown directly.
void TResultsWindow::SelectSentence(std::size_t row) {
  if (static_cast<int>(row) >= SentenceCount()) {
    selectWhenFound_ = row;
    return;
  }
  sentenceShown_ = true;
  const QModelIndex index = sentencesModel_.index(static_cast<int>(row));
  if (sentences_->currentIndex() == index) {
    ShowSentence(index.row());
  } else {
    sentences_->setCurrentIndex(index);
  }
  sentences_->scrollTo(index);
}

// Collapsed flags belong to the previous sentence and are cleared. A sentence that cannot be read
// empties the canvas and puts the error in the status instead of an error box.
void TResultsWindow::ShowSentence(int row) {
  sentenceShown_ = true;
  collapsed_.clear();
  try {
    sentence_ = results::ReadSentenceAt(*file_, Index(), static_cast<std::size_t>(row));
  } catch (const std::runtime_error& error) {
    layoutWork_.Abandon();
    sentence_ = {};
    canvas_->SetLayout({});
    status_->setText(QString::fromStdString(error.what()));
    return;
  }
  Relayout(true);
}

// Lays out the current sentence with its collapsed nodes and the search marks. Up to
// kWordsLaidOutAtOnce words this is done here; a longer sentence is laid out on layoutWork_ from
// copies of the sentence, the collapsed flags and the marks, so the window thread can change its
// members meanwhile. With showWhatMatters, the view then scrolls to the first word or mark.
void TResultsWindow::Relayout(bool showWhatMatters) {
  // A layout still running is dropped, so its result never replaces this one.
  layoutWork_.Abandon();
  // Without tree text there is nothing to lay out, and the canvas is left as it is.
  if (sentence_.TreeText.empty()) return;
  // The marks are shared so that the layout thread can hold them; with no search they stay empty
  // and the layout gets null.
  auto marks = std::make_shared<std::optional<results::TMarks>>();
  if (marks_) *marks = marks_->Mark(sentence_);
  results::TLayoutOptions options = TreeLayoutOptions(TreeFont(), dependencies_->isChecked());
  options.Tree = tree_->isChecked();
  const auto shown = [this, showWhatMatters](results::TTreeLayout layout) {
    canvas_->SetLayout(std::move(layout));
    if (showWhatMatters) ShowWhatMatters();
  };
  if (sentence_.Words.size() <= kWordsLaidOutAtOnce) {
    shown(results::LayOut(sentence_, collapsed_, *marks ? &**marks : nullptr,
                          TreeMeasure(TreeFont()), options));
    return;
  }
  auto sentence = std::make_shared<const results::TSentence>(sentence_);
  auto laidOut = std::make_shared<results::TTreeLayout>();
  status_->setText(
      QStringLiteral("Laying out a sentence of %1 words...").arg(sentence->Words.size()));
  layoutWork_.Start(
      [sentence, collapsed = collapsed_, marks, options, laidOut](TWorkControl&) {
        *laidOut = results::LayOut(*sentence, collapsed, *marks ? &**marks : nullptr,
                                   TreeMeasure(TreeFont()), options);
      },
      [this, laidOut, shown](std::exception_ptr error, bool) {
        Guarded([&] {
          if (error) std::rethrow_exception(error);
          // The path replaces the "Laying out" status once the layout is done.
          status_->setText(ToDisplay(file_->Path()));
          shown(std::move(*laidOut));
        });
      });
  ShowWork();
}

void TResultsWindow::ShowWhatMatters() {
  const results::TTreeLayout& layout = canvas_->Layout();
  // The first word in reading order, unless a search marked something: then the first mark, a
  // word or a tag before a phrase.
  const results::TPlacedLabel* first = nullptr;
  const auto better = [&](const results::TPlacedLabel& label) {
    if (!first) return true;
    // Rank 0 is a marked label other than a phrase, 1 a marked phrase, 2 anything unmarked: a
    // marked phrase beats an unmarked word, and a marked word beats a marked phrase. Within one
    // rank the lower word index wins, and a label without a word (Word < 0) never replaces the one
    // found first.
    const auto rank = [](const results::TPlacedLabel& of) {
      return of.Marked ? (of.Kind == results::TLabelKind::Phrase ? 1 : 0) : 2;
    };
    if (rank(label) != rank(*first)) return rank(label) < rank(*first);
    return label.Word >= 0 && first->Word >= 0 && label.Word < first->Word;
  };
  for (const results::TPlacedLabel& label : layout.Labels)
    if ((label.Marked || label.Kind == results::TLabelKind::Word ||
         label.Kind == results::TLabelKind::CollapsedWords) &&
        better(label))
      first = &label;
  if (!first) return;
  // Ends as the Y of the last word or collapsed-words label in the layout; with none, the chosen
  // label's own Y.
  double wordsY = first->Y;
  for (const results::TPlacedLabel& label : layout.Labels)
    if (label.Kind == results::TLabelKind::Word ||
        label.Kind == results::TLabelKind::CollapsedWords)
      wordsY = label.Y;
  // Layout coordinates are unscaled, so they are multiplied by the canvas zoom to give scroll
  // positions; a third of the viewport's width is kept as margin on each side.
  const double zoom = canvas_->Zoom();
  const int room = scroll_->viewport()->width() / 3;
  // The words' line under it, then the label itself, which wins where both do not fit.
  scroll_->ensureVisible(static_cast<int>(first->X * zoom),
                         static_cast<int>((wordsY + layout.LineHeight / 2) * zoom), room,
                         static_cast<int>(2 * layout.LineHeight * zoom));
  scroll_->ensureVisible(static_cast<int>(first->X * zoom),
                         static_cast<int>((first->Y + layout.LineHeight / 2) * zoom), room,
                         static_cast<int>(layout.LineHeight * zoom));
}

// Searches every result, not only the open one, on searchWork_. The thread gets copies of the run
// results and of their cached index pointers; a file without one gets an index built there, which
// is not kept. Matches collect in a shared vector that SearchEnded takes when the thread ends.
void TResultsWindow::Find() {
  const std::string text = search_->text().trimmed().toStdString();
  const bool expression = expression_->isChecked();
  // One search marks the shown sentence here; the other runs on the search's thread.
  auto marks = std::make_unique<results::TSentenceSearch>(text, expression);
  auto search = std::make_shared<results::TSentenceSearch>(text, expression);
  std::vector<std::pair<jobs::TRunResult, std::shared_ptr<const results::TSentenceIndex>>> files;
  for (std::size_t entry = 0; entry < results_.size(); ++entry) {
    const auto known = indexes_.find(static_cast<int>(entry));
    files.emplace_back(results_[entry], known != indexes_.end() ? known->second : nullptr);
  }
  marks_ = std::move(marks);
  matches_.clear();
  matchAt_ = -1;
  matchCount_->setText(QStringLiteral("Searching..."));
  Relayout(true);
  auto found = std::make_shared<std::vector<TMatch>>();
  auto skipped = std::make_shared<std::vector<std::string>>();
  searchWork_.Start(
      [search, files, found, skipped](TWorkControl& control) {
        for (std::size_t entry = 0; entry < files.size(); ++entry) {
          // With 4 files and the third one half done, this reports 2 × 1000 + 500 = 2500 out of
          // 4000.
          const auto goOn = [&](std::uint64_t done, std::uint64_t total) {
            // The files count alike, whatever their size.
            return control.GoOn(entry * 1000 + (total ? done * 1000 / total : 0),
                                files.size() * 1000);
          };
          try {
            results::TResultFile file(files[entry].first.Result, files[entry].first.Encoding);
            // Indexing takes the first half of a file's share and the search the second: both
            // count out of twice the size, the search adding the file's size to its own progress.
            const auto bytes = [&](std::uint64_t done) { return goOn(done, 2 * file.Size()); };
            std::shared_ptr<const results::TSentenceIndex> index = files[entry].second;
            if (!index) {
              auto built = results::BuildIndex(file, bytes);
              // An empty result ends the whole search; matches from earlier files are kept and
              // passed to SearchEnded.
              if (!built) return;
              index = std::make_shared<const results::TSentenceIndex>(std::move(*built));
            }
            const auto inFile = search->FindIn(file, *index, [&](std::uint64_t done) {
              return goOn(file.Size() + done, 2 * file.Size());
            });
            if (!inFile) return;
            for (const std::size_t sentence : *inFile)
              found->push_back({static_cast<int>(entry), sentence});
          } catch (const std::runtime_error& error) {
            // A missing result, or a file that is not one, must not hide the others' finds.
            skipped->push_back(error.what());
          }
        }
      },
      [this, found, skipped](std::exception_ptr error, bool stopped) {
        SearchEnded(found, *skipped, error, stopped);
      });
  ShowWork();
}

// Takes the matches and updates the count, shows an unexpected error in a box and the first
// skipped file in the status, then moves to the first match. A cancelled search keeps the matches
// found so far.
void TResultsWindow::SearchEnded(std::shared_ptr<std::vector<TMatch>> found,
                                 std::vector<std::string> skipped, std::exception_ptr error,
                                 bool stopped) {
  matches_ = std::move(*found);
  matchAt_ = -1;
  ShowMatchCount();
  if (stopped) matchCount_->setText(matchCount_->text() + QStringLiteral(" so far (cancelled)"));
  ShowWork();
  if (error) Desktop().ShowError(Message(error).toStdString());
  if (!skipped.empty())
    status_->setText(QStringLiteral("Not searched: ") + QString::fromStdString(skipped.front()) +
                     (skipped.size() > 1 ? QStringLiteral(" (and %1 more)").arg(skipped.size() - 1)
                                         : QString()));
  if (!matches_.empty()) Step(1);
}

// Moves through the matches in a cycle. From no match, Next gives the first and Previous the last:
// with 3 matches and matchAt_ -1, by 1 gives (-1 + 1 + 3) % 3 = 0 and by -1 gives (0 - 1 + 3) % 3
// = 2. A match in another entry reopens that entry, which selects the sentence once its index
// reaches it.
void TResultsWindow::Step(int by) {
  if (matches_.empty()) return;
  const int count = static_cast<int>(matches_.size());
  matchAt_ = ((matchAt_ < 0 && by < 0 ? 0 : matchAt_) + by + count) % count;
  ShowMatchCount();
  const TMatch& match = matches_[static_cast<std::size_t>(matchAt_)];
  if (match.Entry != openEntry_) {
    OpenEntry(match.Entry, match.Sentence);
  } else {
    SelectSentence(match.Sentence);
  }
}

// With no search run the count is blank; before a match is chosen it shows the total, then the
// current position.
void TResultsWindow::ShowMatchCount() {
  const bool any = !matches_.empty();
  previous_->setEnabled(any);
  next_->setEnabled(any);
  if (!marks_) {
    matchCount_->clear();
  } else if (matchAt_ < 0) {
    matchCount_->setText(QStringLiteral("%1 sentence(s) match").arg(matches_.size()));
  } else {
    matchCount_->setText(
        QStringLiteral("%1 of %2 sentence(s)").arg(matchAt_ + 1).arg(matches_.size()));
  }
}

void TResultsWindow::ZoomBy(double factor) { canvas_->SetZoom(canvas_->Zoom() * factor); }

// Takes the largest zoom at which the whole layout fits the viewport, never above 2: a 1600×400
// layout in an 800×600 viewport gives min(0.5, 1.5, 2) = 0.5. An empty layout is left alone.
void TResultsWindow::FitToWindow() {
  const results::TTreeLayout& layout = canvas_->Layout();
  if (layout.Width <= 0 || layout.Height <= 0) return;
  const QSize room = scroll_->viewport()->size();
  canvas_->SetZoom(std::min({room.width() / layout.Width, room.height() / layout.Height, 2.0}));
}

// Returns nothing when no tree is shown. Otherwise it suggests the result's path without its
// extension, then the one-based sentence number and the new extension: out.txt with current row 4
// gives out-5.svg. Only a dot after the last separator counts, so a dot in a folder name is kept.
std::optional<std::string> TResultsWindow::ExportName(const char* extension,
                                                      const QString& filter) {
  if (!file_ || sentence_.TreeText.empty()) return std::nullopt;
  const std::string& path = file_->Path();
  const std::size_t name = platform::LastSeparator(path, platform::PathSeparator()) + 1;
  const std::size_t dot = path.rfind('.');
  const std::string stem = dot != std::string::npos && dot > name ? path.substr(0, dot) : path;
  const int row = sentences_->currentIndex().row();
  return Desktop().ChooseExportName(stem + "-" + std::to_string(row + 1) + extension, filter);
}

void TResultsWindow::ExportSvg() {
  const auto name = ExportName(".svg", QStringLiteral("SVG picture (*.svg)"));
  if (!name) return;
  const QFont font = TreeFont();
  const std::string svg = results::WriteSvg(
      canvas_->Layout(),
      {QFontInfo(font).family().toStdString(), static_cast<double>(QFontInfo(font).pixelSize())});
  // Binary mode keeps the SVG text as WriteSvg made it; a failed open or write leaves the stream
  // failed after close, and the exception goes to Guarded.
  std::ofstream out(platform::StreamPath(*name), std::ios::binary | std::ios::trunc);
  out << svg;
  out.close();
  if (!out) throw std::runtime_error("Cannot create file \"" + *name + "\".");
}

// Renders the tree at scale 2 and saves it; a failed save throws, and Guarded shows the error.
void TResultsWindow::ExportPng() {
  const auto name = ExportName(".png", QStringLiteral("PNG picture (*.png)"));
  if (!name) return;
  // Twice the window's size, sharp enough for slides and print.
  if (!TreeImage(canvas_->Layout(), TreeFont(), 2).save(ToDisplay(*name), "PNG"))
    throw std::runtime_error("Cannot create file \"" + *name + "\".");
}

// Copies the sentence's tree text as it was read, which collapsing nodes does not change.
void TResultsWindow::CopyTree() {
  if (sentence_.TreeText.empty()) return;
  QApplication::clipboard()->setText(QString::fromStdString(sentence_.TreeText));
}

// The progress bar and Cancel show while any work runs; Find is disabled only during a search.
// When several works run, the bar follows the search first, then indexing, then layout.
void TResultsWindow::ShowWork() {
  const bool busy = Busy();
  progress_->setVisible(busy);
  cancel_->setVisible(busy);
  find_->setEnabled(!searchWork_.Running());
  if (!busy) return;
  const TBackgroundWork& work = searchWork_.Running()  ? searchWork_
                                : indexWork_.Running() ? indexWork_
                                                       : layoutWork_;
  progress_->setValue(static_cast<int>(work.Fraction() * 1000));
}

}  // namespace ui
