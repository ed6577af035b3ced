#include "ui/ConsoleWindow.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QScrollBar>

namespace ui {
namespace {

// What the script prints where the console is to be cleared.
const QString kClearScreen = QStringLiteral("\x1b[2J");
const QString kCursorHome = QStringLiteral("\x1b[H");

// A parser that writes thousands of lines a second must not drown the window: output is shown
// in batches, and only the newest lines are kept.
constexpr int kFlushMilliseconds = 50;
constexpr int kKeptLines = 20000;

// Lines that would scroll out of the kept text at once are not worth laying out.
void KeepNewestLines(QString& text) {
  qsizetype cut = text.size();
  for (int lines = 0; lines < kKeptLines; ++lines) {
    if (cut <= 0) return;
    cut = text.lastIndexOf(u'\n', cut - 1);
    if (cut < 0) return;
  }
  text.remove(0, cut + 1);
}

}  // namespace

TConsoleWindow::TConsoleWindow(QWidget* parent) : QPlainTextEdit(parent) {
  // A dialog-type window stays in front of the main window it belongs to, yet is never modal.
  setWindowFlags(Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  setObjectName(QStringLiteral("Console"));
  setReadOnly(true);
  setUndoRedoEnabled(false);
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);  // long commands stay readable
  setMaximumBlockCount(kKeptLines);
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  resize(800, 450);
  flushTimer_.setSingleShot(true);
  flushTimer_.setInterval(kFlushMilliseconds);
  connect(&flushTimer_, &QTimer::timeout, this, &TConsoleWindow::Flush);
}

void TConsoleWindow::Open(std::size_t, std::function<void()> stop) {
  stop_ = std::move(stop);
  decoder_.resetState();
  pending_.clear();
  clear();
  show();
  raise();
}

void TConsoleWindow::Write(std::size_t, std::string_view output) {
  pending_ += decoder_.decode(QByteArrayView(output.data(), static_cast<qsizetype>(output.size())));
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
  KeepNewestLines(text);
  if (text.isEmpty()) return;
  moveCursor(QTextCursor::End);
  insertPlainText(text);
  verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void TConsoleWindow::Close(bool succeeded) {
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
