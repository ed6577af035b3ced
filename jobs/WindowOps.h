#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace jobs {

// How far a running script is.
struct TProgress {
  int Done = 0;
  int Total = 0;
  double ElapsedSeconds = 0;  // since "Parse Now!"
  double LeftSeconds = -1;    // an estimate; negative while there is none
};

// A result a run wrote: a text's own, or the combined one, which has no text.
struct TRunResult {
  std::string Text;
  std::string Result;
  std::string Encoding = "UTF-8";  // what the parser wrote it in
};

// What a parse run needs of the main window.
class TWindowOps {
 public:
  virtual ~TWindowOps() = default;
  virtual void ShowProgress(bool visible) = 0;
  virtual void SetProgressMaximum(int maximum) = 0;
  virtual void SetProgressPosition(int position) = 0;
  virtual void StepProgress() = 0;
  // Locks or unlocks the whole window.
  virtual void SetWindowEnabled(bool enabled) = 0;
  // Makes a list entry the current item, as the list shows it.
  virtual void SelectEntry(int index) = 0;
  // The save dialog for the combined result; nothing when the user cancels.
  virtual std::optional<std::string> AskCombinedName(const std::string& initialFolder) = 0;
  // While the timer runs, each tick asks `progress` how far the script is; without it the bar
  // just shows that something is going on.
  virtual void StartBusyTimer(std::function<TProgress()> progress) = 0;
  virtual void StopBusyTimer() = 0;
  virtual void ShowMessage(const std::string& text) = 0;
  virtual void OpenFolder(const std::string& path) = 0;
  // After a run that went well, the results it wrote, for the viewer.
  virtual void OfferResults(std::vector<TRunResult> results) = 0;
  // Where the script's output is shown on systems that give it no console of its own.
  virtual platform::TConsole& Console(const std::string& title) = 0;
};

}  // namespace jobs
