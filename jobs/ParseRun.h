#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "jobs/ParserOptions.h"
#include "jobs/WindowOps.h"
#include "platform/platform.h"
#include "selection/TextList.h"

namespace jobs {

struct TRunSettings {
  std::string ArchiveFolder;  // where the parser's archive is, ending with the path separator
  std::string ModelPath;
  TParserOptions Parser;  // what the model and the user's choices make of every parser command
  bool OneFile = false;
  int SelectedCount = 0;
  // How many texts are parsed at a time: per-file mode runs that many scripts at once; with one
  // start, or in one-file mode, the one parser parses that many sentences at once instead.
  int Workers = 1;
  // Per-file mode: one start of the parser for all the texts, through the program's own entry
  // point in this archive, instead of one start a text.
  bool StartOnce = false;
  std::string HelperArchive = {};
};

// Starts command lines at once and waits for all of them; platform::RunAndWait in the program.
using TRunner = std::function<platform::TRunOutcome(const std::vector<std::string>& commandLines,
                                                    int showCommand, platform::TConsole&)>;

// Whether the parser's folder holds EJML's archive beside the parser's.
bool EjmlThere(const std::string& archiveFolder);

// The folder whose stanford-parser.jar the script uses: the program's folder, else the user's
// data folder, where an installed program keeps it; the program's folder when neither has one.
std::string ArchiveFolder(const std::string& programFolder);

// The archive of the program's own entry point for one start: beside the program, or in
// <prefix>/share/quillmark when the program is installed in <prefix>/lib/quillmark.
std::string HelperArchive(const std::string& programFolder);

// How many parsers the settings start at a time.
int ParsersAtATime(bool oneFile, bool startOnce, int workers);

// A warning when `workers` parsers at a time may want more memory than the machine has, each
// with a heap of `heapMegabytes`; empty when they fit or the memory is not known.
std::string MemoryWarning(int workers, int heapMegabytes, std::uint64_t physicalMemory);

// The whole "Parse Now!": writes the script for the checked texts into a private folder, runs it,
// reports the count and the time and opens the results' folder, or names the texts that failed.
// The window is always unlocked and the folder always removed, whatever happens; errors are
// thrown after that.
void ParseRun(selection::TTextList& list, const TRunSettings& settings, TWindowOps& window,
              const TRunner& runner = platform::RunAndWait);

}  // namespace jobs
