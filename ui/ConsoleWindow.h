#pragma once

#include <QPlainTextEdit>
#include <QStringDecoder>
#include <QTimer>
#include <functional>

#include "platform/platform.h"

namespace ui {

// The console of a parse run on systems where the script gets none of its own: a window of its
// own that shows the commands and the parser's messages as they come.
class TConsoleWindow : public QPlainTextEdit, public platform::TConsole {
  Q_OBJECT

 public:
  explicit TConsoleWindow(QWidget* parent = nullptr);

  void Open(std::size_t workers, std::function<void()> stop) override;
  void Write(std::size_t worker, std::string_view output) override;
  void Close(bool succeeded) override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Flush();

  std::function<void()> stop_;
  QStringDecoder decoder_{QStringDecoder::Utf8};
  QString pending_;
  QTimer flushTimer_;
};

}  // namespace ui
