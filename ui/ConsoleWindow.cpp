#include "ui/ConsoleWindow.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QScrollBar>
#include <QTextBlock>

namespace ui {
namespace {

// What the script prints where the console is to be cleared.
const QString kClearScreen = QStringLiteral("\x1b[2J");
const QString kCursorHome = QStringLiteral("\x1b[H");

// A parser that writes thousands of lines a second must not drown the window: output is shown
// in batches.
constexpr int kFlushMilliseconds = 50;

// Output that would scroll out of the kept text at once is not worth laying out.
void KeepNewest(QString& text) {
  const qsizetype excess = text.size() - TConsoleWindow::kKeptCharacters;
  if (excess <= 0) return;
  const qsizetype lineEnd = text.indexOf(u'\n', excess);
  text.remove(0, lineEnd < 0 ? excess : lineEnd + 1);
}

// Laying out a line costs more the longer it is, and seconds for a line of 100,000 characters:
// longer lines are broken where the window would wrap them anyway.
constexpr qsizetype kLongestLine = 4096;

void BreakLongLines(QString& text, qsizetype column) {
  QString broken;
  qsizetype copied = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'\n') {
      column = 0;
    } else if (++column > kLongestLine) {
      broken.append(QStringView(text).mid(copied, i - copied)).append(u'\n');
      copied = i;
      column = 1;
    }
  }
  if (copied == 0) return;
  broken.append(QStringView(text).mid(copied));
  text = std::move(broken);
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
  pending_.clear();
  clear();
  show();
  raise();
}

void TConsoleWindow::Write(std::size_t worker, std::string_view output) {
  if (worker >= workers_.size()) return;
  TWorkerOutput& from = workers_[worker];
  const QString text =
      from.Decoder.decode(QByteArrayView(output.data(), static_cast<qsizetype>(output.size())));
  if (workers_.size() == 1) {
    pending_ += text;
  } else {
    // Whole lines only, each marked with its worker; one worker's clearing would wipe the
    // others' messages, so the console is not cleared.
    from.Line += text;
    from.Line.remove(kClearScreen).remove(kCursorHome);
    const QString mark = QStringLiteral("[%1] ").arg(worker + 1);
    qsizetype start = 0;
    for (qsizetype end = from.Line.indexOf(u'\n'); end >= 0;
         start = end + 1, end = from.Line.indexOf(u'\n', start)) {
      pending_ += mark;
      pending_ += QStringView(from.Line).mid(start, end + 1 - start);
    }
    from.Line.remove(0, start);
  }
  if (!flushTimer_.isActive()) flushTimer_.start();
}

void TConsoleWindow::Flush() {
  flushTimer_.stop();
  QString text = std::exchange(pending_, {});
  if (const qsizetype clear = text.lastIndexOf(kClearScreen); clear >= 0) {
    QPlainTextEdit::clear();
    text.remove(0, clear + kClearScreen.size());
  }
  text.remove(kCursorHome);
  KeepNewest(text);
  if (text.isEmpty()) return;
  BreakLongLines(text, document()->lastBlock().length() - 1);
  moveCursor(QTextCursor::End);
  insertPlainText(text);
  if (const qsizetype excess = document()->characterCount() - kKeptCharacters; excess > 0) {
    QTextCursor cursor(document());
    cursor.setPosition(static_cast<int>(excess), QTextCursor::KeepAnchor);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
  }
  verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void TConsoleWindow::Close(bool succeeded) {
  if (workers_.size() > 1) {
    for (std::size_t worker = 0; worker < workers_.size(); ++worker) {
      if (!workers_[worker].Line.isEmpty())
        pending_ += QStringLiteral("[%1] ").arg(worker + 1) +
                    std::exchange(workers_[worker].Line, {}) + u'\n';
    }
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
  if (stop_) std::exchange(stop_, nullptr)();
  event->accept();
}

}  // namespace ui
