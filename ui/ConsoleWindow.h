#pragma once

#include <QPlainTextEdit>
#include <QStringDecoder>
#include <QTimer>
#include <deque>
#include <functional>
#include <vector>

#include "platform/platform.h"

namespace ui {

// The console of a parse run on systems where the script gets none of its own: a window of its
// own that shows which text each command parses and the parser's messages as they come. With
// several workers each line starts with its worker's number.
//
// The script marks where the console is cleared, where each text's section of output begins, and
// the end of a text whose command failed. The sections of failed texts are kept: the cap on the
// kept characters takes the other output first.
class TConsoleWindow : public QPlainTextEdit, public platform::TConsole {
  Q_OBJECT

 public:
  explicit TConsoleWindow(QWidget* parent = nullptr);

  // Shows the window, unless the commands have consoles of their own: it then only keeps the
  // stop.
  void Open(std::size_t workers, std::function<void()> stop) override;
  void Write(std::size_t worker, std::string_view output) override;
  void Close(bool succeeded) override;

  // Stops the run and closes the window, as closing it does.
  void Stop();

  // What the window keeps at most; older output goes.
  static constexpr qsizetype kKeptCharacters = 2'000'000;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  struct TWorkerOutput {
    QStringDecoder Decoder{QStringDecoder::Utf8};
    QString Held;  // the start of a mark, or of a line end, that the next write may complete
    QString Line;  // several workers: the start of a line still being written
    std::size_t Section = 0;
  };
  // A stretch of text that belongs to one section.
  struct TStretch {
    qsizetype Length = 0;
    std::size_t Section = 0;
  };

  std::size_t NewSection();
  void TakeMarkedText(std::size_t worker, const QString& text);
  void Obey(std::size_t worker, const QString& mark);
  void TakeText(std::size_t worker, QStringView text);
  void Show(std::size_t section, QStringView text);
  void Flush();
  void KeepWithinCap();
  // The stretches shown and pending, as one sequence: the shown ones first.
  std::size_t StretchCount() const;
  const TStretch& StretchAt(std::size_t i) const;
  qsizetype LineEnd(qsizetype position, qsizetype limit) const;
  std::vector<qsizetype> PlanCuts(qsizetype excess) const;
  void CutShown(const std::vector<qsizetype>& cuts);
  void CutPending(const std::vector<qsizetype>& cuts);

  std::function<void()> stop_;
  std::vector<TWorkerOutput> workers_;
  std::vector<bool> failedSections_;  // by section
  QString pending_;                   // broken into lines, not yet shown
  std::deque<TStretch> pendingStretches_;
  std::deque<TStretch> shownStretches_;
  qsizetype shownLength_ = 0;
  qsizetype column_ = 0;  // of the last character shown or pending
  bool clearPending_ = false;
  QTimer flushTimer_;
};

}  // namespace ui
