// A main window for parse runs in benchmarks: answers the save dialog at once, shows nothing.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "jobs/WindowOps.h"

namespace bench {

// Ignores everything it is given: the callback passed to Open is never called, and nothing written
// is kept.
class TSilentConsole : public platform::TConsole {
 public:
  void Open(std::size_t, std::function<void()>) override {}
  void Write(std::size_t, std::string_view) override {}
  void Close(bool) override {}
};

// Satisfies every window operation without showing anything. Progress, enabling, selection, the
// busy timer and the results offer all do nothing; only the name answer and the messages carry
// data.
class TQuietWindow : public jobs::TWindowOps {
 public:
  // Returned for every combined-name question. Left unset, every such question gets no name.
  std::optional<std::string> combinedName;
  // Every text passed to ShowMessage, in order, so the caller can search them for failures once
  // the run is over.
  std::vector<std::string> messages;

  void ShowProgress(bool) override {}
  void SetProgressMaximum(int) override {}
  void SetProgressPosition(int) override {}
  void StepProgress() override {}
  void SetWindowEnabled(bool) override {}
  void SelectEntry(int) override {}
  std::optional<std::string> AskCombinedName(const std::string&) override { return combinedName; }
  void StartBusyTimer(std::function<jobs::TProgress()>) override {}
  void StopBusyTimer() override {}
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  void OpenFolder(const std::string&) override {}
  void OfferResults(std::vector<jobs::TRunResult>) override {}
  // Every console name gets this one console.
  platform::TConsole& Console(const std::string&) override { return console_; }

 private:
  TSilentConsole console_;
};

}  // namespace bench
