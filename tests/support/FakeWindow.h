// A main window for parse runs without a screen: answers the save dialog from a script and
// records every operation, in order.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "RecordingConsole.h"
#include "jobs/WindowOps.h"
#include "selection/TextList.h"

// Implements jobs::TWindowOps by recording each call as a short string in operations, so a test
// can compare the exact order of progress, lock, dialog and message calls.
class TFakeWindow : public jobs::TWindowOps {
 public:
  // Keeps a reference to the list, which must outlive this window; SelectEntry forwards to it so
  // the list's current item really changes.
  explicit TFakeWindow(selection::TTextList& list) : list_(list) {}

  std::vector<std::string> operations;
  std::vector<std::string> messages;
  std::vector<std::string> openedFolders;
  std::vector<jobs::TRunResult> offeredResults;
  // Returned as it is on every call to AskCombinedName.
  std::optional<std::string> combinedName;  // what the save dialog answers
  TRecordingConsole console;
  // StartBusyTimer only stores the source, so a test calls progress itself to read what a tick
  // would show.
  std::function<jobs::TProgress()> progress;  // what the busy timer's ticks would ask

  void ShowProgress(bool visible) override {
    Record("progress " + std::string(visible ? "shown" : "hidden"));
  }
  void SetProgressMaximum(int maximum) override { Record("maximum " + std::to_string(maximum)); }
  void SetProgressPosition(int position) override {
    Record("position " + std::to_string(position));
  }
  void StepProgress() override { Record("step"); }
  void SetWindowEnabled(bool enabled) override { Record(enabled ? "unlock" : "lock"); }
  // The list is updated before the call is recorded.
  void SelectEntry(int index) override {
    list_.SelectEntry(index);
    Record("select " + std::to_string(index));
  }
  std::optional<std::string> AskCombinedName(const std::string& initialFolder) override {
    Record("save dialog in " + initialFolder);
    return combinedName;
  }
  void StartBusyTimer(std::function<jobs::TProgress()> source) override {
    progress = std::move(source);
    Record("timer on");
  }
  void StopBusyTimer() override { Record("timer off"); }
  void ShowMessage(const std::string& text) override {
    messages.push_back(text);
    Record("message");
  }
  void OpenFolder(const std::string& path) override {
    openedFolders.push_back(path);
    Record("open " + path);
  }
  void OfferResults(std::vector<jobs::TRunResult> results) override {
    offeredResults = std::move(results);
    Record("offer results");
  }
  // The same console is returned for every title; only the title is recorded.
  platform::TConsole& Console(const std::string& title) override {
    Record("console " + title);
    return console;
  }
  // Public, so a test may add its own marker between recorded operations.
  void Record(std::string operation) { operations.push_back(std::move(operation)); }

 private:
  selection::TTextList& list_;
};
