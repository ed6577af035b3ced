#pragma once

#include <QPlainTextEdit>
#include <QStringDecoder>
#include <QTimer>
#include <functional>
#include <vector>

#include "platform/platform.h"

namespace ui {

// The console of a parse run on systems where the script gets none of its own: a window of its
// own that shows which text each command parses and the parser's messages as they come. With
// several workers each line starts with its worker's number.
class TConsoleWindow : public QPlainTextEdit, public platform::TConsole {
  Q_OBJECT

 public:
  explicit TConsoleWindow(QWidget* parent = nullptr);

  void Open(std::size_t workers, std::function<void()> stop) override;
  void Write(std::size_t worker, std::string_view output) override;
  void Close(bool succeeded) override;

  // What the window keeps at most; older output goes.
  static constexpr qsizetype kKeptCharacters = 2'000'000;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  struct TWorkerOutput {
    QStringDecoder Decoder{QStringDecoder::Utf8};
    QString Line;  // the start of a line still being written
  };

  void Flush();

  std::function<void()> stop_;
  std::vector<TWorkerOutput> workers_;
  QString pending_;
  QTimer flushTimer_;
};

}  // namespace ui
