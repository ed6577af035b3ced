#include "ui/ConsoleWindow.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QScrollBar>
#include <QTextBlock>
#include <algorithm>
#include <array>

namespace ui {
namespace {

// What the script prints where the console is to be cleared, where the section of a text begins
// (cursor home), and after a text whose command failed (a private sequence that terminals ignore).
const QString kClearScreen = QStringLiteral("\x1b[2J");
const QString kSectionStart = QStringLiteral("\x1b[H");
const QString kSectionFailed = QStringLiteral("\x1b]quillmark;failed\x07");

// A parser that writes thousands of lines a second must not drown the window: output is shown
// in batches.
constexpr int kFlushMilliseconds = 50;

// Laying out a line costs more the longer it is, and seconds for a line of 100,000 characters:
// longer lines are broken where the window would wrap them anyway.
constexpr qsizetype kLongestLine = 4096;

QString WorkerMark(std::size_t worker) { return QStringLiteral("[%1] ").arg(worker + 1); }

const std::array<const QString*, 3> kMarks = {&kClearScreen, &kSectionStart, &kSectionFailed};

// The mark that `text` starts with, or none.
const QString* MarkAt(QStringView text) {
  for (const QString* mark : kMarks)
    if (text.startsWith(*mark)) return mark;
  return nullptr;
}

// Cuts off and returns what the next write may complete: a "\r" that may be the start of "\r\n",
// or the start of a mark. Anything else is shown as it is.
QString TakeUnfinishedEnd(QString& text) {
  qsizetype from = text.size();
  if (text.endsWith(u'\r')) {
    from = text.size() - 1;
  } else if (const qsizetype escape = text.lastIndexOf(u'\x1b'); escape >= 0) {
    const QStringView rest = QStringView(text).mid(escape);
    for (const QString* mark : kMarks)
      if (rest.size() < mark->size() && mark->startsWith(rest)) from = escape;
  }
  QString unfinished = text.mid(from);
  text.truncate(from);
  return unfinished;
}

// The document would make one line end of "\r\n" and of a lone "\r" anyway; made here, the count
// of what is shown stays exact.
void FoldLineEnds(QString& text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
}

}  // namespace

TConsoleWindow::TConsoleWindow(QWidget* parent) : QPlainTextEdit(parent) {
  // A dialog-type window stays in front of the main window it belongs to, yet is never modal.
  setWindowFlags(Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  setObjectName(QStringLiteral("Console"));
  setReadOnly(true);
  setUndoRedoEnabled(false);
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);  // long paths stay readable
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  resize(800, 450);
  flushTimer_.setSingleShot(true);
  flushTimer_.setInterval(kFlushMilliseconds);
  connect(&flushTimer_, &QTimer::timeout, this, &TConsoleWindow::Flush);
}

void TConsoleWindow::Open(std::size_t workers, std::function<void()> stop) {
  stop_ = std::move(stop);
  workers_ = std::vector<TWorkerOutput>(workers);
  failedSections_.clear();
  for (TWorkerOutput& worker : workers_) worker.Section = NewSection();
  pending_.clear();
  pendingStretches_.clear();
  shownStretches_.clear();
  shownLength_ = 0;
  column_ = 0;
  clearPending_ = false;
  clear();
  if (platform::CommandsHaveOwnConsoles()) return;
  show();
  raise();
}

void TConsoleWindow::Stop() {
  if (stop_) std::exchange(stop_, nullptr)();
  hide();
}

std::size_t TConsoleWindow::NewSection() {
  failedSections_.push_back(false);
  return failedSections_.size() - 1;
}

// Every mark is dealt with here, as it comes: all that goes further is plain text.
void TConsoleWindow::Write(std::size_t worker, std::string_view output) {
  if (worker >= workers_.size()) return;
  TWorkerOutput& from = workers_[worker];
  QString text =
      std::exchange(from.Held, {}) +
      from.Decoder.decode(QByteArrayView(output.data(), static_cast<qsizetype>(output.size())));
  from.Held = TakeUnfinishedEnd(text);
  FoldLineEnds(text);
  TakeMarkedText(worker, text);
  if (!flushTimer_.isActive()) flushTimer_.start();
}

void TConsoleWindow::TakeMarkedText(std::size_t worker, const QString& text) {
  qsizetype taken = 0;
  for (qsizetype escape = text.indexOf(u'\x1b'); escape >= 0;
       escape = text.indexOf(u'\x1b', escape + 1)) {
    const QString* mark = MarkAt(QStringView(text).mid(escape));
    if (!mark) continue;  // not ours: shown as it is
    TakeText(worker, QStringView(text).mid(taken, escape - taken));
    Obey(worker, *mark);
    taken = escape + mark->size();
    escape = taken - 1;
  }
  TakeText(worker, QStringView(text).mid(taken));
}

void TConsoleWindow::Obey(std::size_t worker, const QString& mark) {
  TWorkerOutput& from = workers_[worker];
  if (&mark == &kSectionStart) {
    from.Section = NewSection();
  } else if (&mark == &kSectionFailed) {
    failedSections_[from.Section] = true;
  } else if (workers_.size() == 1) {
    // One worker's clearing would wipe the others' messages: with several, nothing is cleared.
    pending_.clear();
    pendingStretches_.clear();
    column_ = 0;
    clearPending_ = true;
  }
}

// With several workers, whole lines only, each marked with its worker. Only the new text is
// looked at, and a line that grows too long is broken as a lone worker's would be.
void TConsoleWindow::TakeText(std::size_t worker, QStringView text) {
  TWorkerOutput& from = workers_[worker];
  if (workers_.size() == 1) {
    Show(from.Section, text);
    return;
  }
  const QString mark = WorkerMark(worker);
  const qsizetype longest = kLongestLine - mark.size();
  while (!text.isEmpty()) {
    const qsizetype end = text.indexOf(u'\n');
    const qsizetype room = longest - from.Line.size();
    if (end < 0 && text.size() <= room) {
      from.Line += text;
      return;
    }
    const bool ended = end >= 0 && end <= room;
    const qsizetype length = ended ? end : room;
    QString line = mark + std::exchange(from.Line, {});
    line.append(text.left(length)).append(u'\n');
    Show(from.Section, line);
    text = text.mid(ended ? end + 1 : length);
  }
}

// Lines are broken as the text comes, so that the cap never has to drop a whole line that is
// too long to lay out.
void TConsoleWindow::Show(std::size_t section, QStringView text) {
  const qsizetype before = pending_.size();
  while (!text.isEmpty()) {
    const qsizetype end = text.indexOf(u'\n');
    const qsizetype length = end < 0 ? text.size() : end;
    const qsizetype room = kLongestLine - column_;
    if (length <= room) {
      const qsizetype taken = end < 0 ? length : end + 1;
      pending_.append(text.left(taken));
      column_ = end < 0 ? column_ + length : 0;
      text = text.mid(taken);
    } else {
      pending_.append(text.left(room)).append(u'\n');
      column_ = 0;
      text = text.mid(room);
    }
  }
  const qsizetype added = pending_.size() - before;
  if (added == 0) return;
  if (!pendingStretches_.empty() && pendingStretches_.back().Section == section) {
    pendingStretches_.back().Length += added;
  } else {
    pendingStretches_.push_back({added, section});
  }
}

void TConsoleWindow::Flush() {
  flushTimer_.stop();
  if (std::exchange(clearPending_, false)) {
    QPlainTextEdit::clear();
    shownStretches_.clear();
    shownLength_ = 0;
  }
  KeepWithinCap();
  if (pending_.isEmpty()) return;
  moveCursor(QTextCursor::End);
  insertPlainText(pending_);
  shownLength_ += pending_.size();
  for (const TStretch& stretch : pendingStretches_) {
    if (!shownStretches_.empty() && shownStretches_.back().Section == stretch.Section) {
      shownStretches_.back().Length += stretch.Length;
    } else {
      shownStretches_.push_back(stretch);
    }
  }
  pending_.clear();
  pendingStretches_.clear();
  verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

// Runs before the pending text is shown, so that output which would go at once is never laid
// out. The oldest output goes first, in whole lines, but the sections of failed texts only once
// nothing else is left.
void TConsoleWindow::KeepWithinCap() {
  // The document counts one character more than its text: the end of its last paragraph.
  const qsizetype excess = shownLength_ + pending_.size() - (kKeptCharacters - 1);
  if (excess <= 0) return;
  const std::vector<qsizetype> cuts = PlanCuts(excess);
  CutShown(cuts);
  CutPending(cuts);
}

std::size_t TConsoleWindow::StretchCount() const {
  return shownStretches_.size() + pendingStretches_.size();
}

const TConsoleWindow::TStretch& TConsoleWindow::StretchAt(std::size_t i) const {
  const std::size_t shown = shownStretches_.size();
  return i < shown ? shownStretches_[i] : pendingStretches_[i - shown];
}

// Where the line that holds `position` (counted over the shown text, then the pending one) ends,
// just after its line end, but not beyond `limit`.
qsizetype TConsoleWindow::LineEnd(qsizetype position, qsizetype limit) const {
  qsizetype end = limit;
  if (position < shownLength_) {
    const QTextBlock block = document()->findBlock(static_cast<int>(position));
    end = block.position() + block.length();
  } else if (const qsizetype found = pending_.indexOf(u'\n', position - shownLength_); found >= 0) {
    end = shownLength_ + found + 1;
  }
  return std::min(end, limit);
}

// How much goes from the start of each stretch, in the order of StretchAt: whole lines of the
// oldest stretches of texts that went well, then of failed ones, until `excess` is gone.
std::vector<qsizetype> TConsoleWindow::PlanCuts(qsizetype excess) const {
  std::vector<qsizetype> cuts(StretchCount(), 0);
  for (const bool failed : {false, true}) {
    qsizetype start = 0;
    for (std::size_t i = 0; i < cuts.size() && excess > 0; start += StretchAt(i++).Length) {
      if (failedSections_[StretchAt(i).Section] != failed) continue;
      const qsizetype end = start + StretchAt(i).Length;
      cuts[i] = LineEnd(std::min(start + excess, end) - 1, end) - start;
      excess -= cuts[i];
    }
  }
  return cuts;
}

// From the last shown stretch to the first, so that the positions before each cut stay valid.
void TConsoleWindow::CutShown(const std::vector<qsizetype>& cuts) {
  QTextCursor cursor(document());
  cursor.beginEditBlock();
  qsizetype start = shownLength_;
  for (std::size_t i = shownStretches_.size(); i-- > 0;) {
    start -= shownStretches_[i].Length;
    if (cuts[i] == 0) continue;
    cursor.setPosition(static_cast<int>(start));
    cursor.setPosition(static_cast<int>(start + cuts[i]), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    shownStretches_[i].Length -= cuts[i];
    shownLength_ -= cuts[i];
  }
  cursor.endEditBlock();
  std::erase_if(shownStretches_, [](const TStretch& s) { return s.Length == 0; });
}

// `cuts` still holds the shown stretches' cuts first.
void TConsoleWindow::CutPending(const std::vector<qsizetype>& cuts) {
  const std::size_t first = cuts.size() - pendingStretches_.size();
  QString kept;
  qsizetype from = 0;
  for (std::size_t i = 0; i < pendingStretches_.size(); ++i) {
    TStretch& pending = pendingStretches_[i];
    const qsizetype cut = cuts[first + i];
    kept.append(QStringView(pending_).mid(from + cut, pending.Length - cut));
    from += pending.Length;
    pending.Length -= cut;
  }
  pending_ = std::move(kept);
  std::erase_if(pendingStretches_, [](const TStretch& s) { return s.Length == 0; });
}

void TConsoleWindow::Close(bool succeeded) {
  for (std::size_t worker = 0; worker < workers_.size(); ++worker) {
    TWorkerOutput& from = workers_[worker];
    QString unfinished = std::exchange(from.Held, {});  // a mark cut short is no mark
    FoldLineEnds(unfinished);
    TakeText(worker, unfinished);
    if (!from.Line.isEmpty())
      Show(from.Section, WorkerMark(worker) + std::exchange(from.Line, {}) + u'\n');
  }
  Flush();
  stop_ = nullptr;
  // After a failure the parser's messages are what the user needs, so the window stays, in front.
  if (succeeded) {
    hide();
  } else if (isVisible()) {
    raise();
    activateWindow();
  }
}

void TConsoleWindow::closeEvent(QCloseEvent* event) {
  Stop();
  event->accept();
}

}  // namespace ui
