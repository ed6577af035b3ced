#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "jobs/WindowOps.h"
#include "selection/TextList.h"

namespace jobs {

struct TRunSettings {
  std::string ProgramFolder;  // ends with the path separator
  std::string ModelPath;
  bool OneFile = false;
  int SelectedCount = 0;
};

// Starts command lines and waits for their outcome; platform::RunAndWait in the program.
using TRunner = std::function<platform::TRunOutcome(const std::vector<std::string>& commandLines,
                                                    int showCommand, platform::TConsole&)>;

// The whole "Parse Now!": writes the script for the checked texts, runs it, reports the count and
// the time and opens the results' folder. The window is always unlocked and the script always
// removed, whatever happens; errors are thrown after that.
void ParseRun(selection::TTextList& list, const TRunSettings& settings, TWindowOps& window,
              const TRunner& runner = platform::RunAndWait);

}  // namespace jobs
