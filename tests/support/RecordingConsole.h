// A console that keeps what a run wrote to it, for tests without a window.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"

class TRecordingConsole : public platform::TConsole {
 public:
  std::string output;                // what every worker wrote, as it came
  std::vector<std::string> outputs;  // what each worker wrote
  std::size_t workers = 0;
  int opened = 0;
  int closed = 0;
  bool succeeded = false;
  std::function<void()> stop;
  // Called once the console is open, while the commands run.
  std::function<void(TRecordingConsole&)> onOpen;
  // Called after each write, so a test can act while the command runs.
  std::function<void(TRecordingConsole&)> onWrite;

  void Open(std::size_t workerCount, std::function<void()> stopCommand) override {
    ++opened;
    workers = workerCount;
    outputs.assign(workerCount, {});
    stop = std::move(stopCommand);
    if (onOpen) onOpen(*this);
  }
  void Write(std::size_t worker, std::string_view text) override {
    output.append(text);
    outputs.at(worker).append(text);
    if (onWrite) onWrite(*this);
  }
  void Close(bool success) override {
    ++closed;
    succeeded = success;
  }
};
