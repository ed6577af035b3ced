// The operating system as the rest of the program sees it. Paths are byte strings exactly as the
// file system gives them; failures that matter to the user are thrown as std::runtime_error whose
// what() is the message to show.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The separator between a folder and a name in the paths this system builds.
char PathSeparator();

// The folder of the running executable, ending with PathSeparator().
std::string ProgramFolder();

// Names (not paths) of the entries of a folder matching the pattern `folder` + separator + mask,
// where the mask may use * and ?. Entries of every kind are found (hidden ones and sub-folders
// too), names match without regard to letter case, and results come in the system's order. A folder
// that cannot be searched yields nothing.
std::vector<std::string> FindEntries(const std::string& pattern);

// Letter case folded the way the user's locale knows it, so that "É" and "é" compare equal.
// Bytes that are not valid text in the locale's encoding are kept as they are. The result goes
// into `folded`, whose memory is reused, and is returned.
const std::string& FoldCase(std::string_view text, std::string& folded);

// Milliseconds since some fixed point, wrapping at 2^32.
std::uint32_t TickCount();

// The machine's physical memory in bytes; 0 when it cannot be told.
std::uint64_t PhysicalMemory();

// Removes a file; the result says whether it went.
bool RemoveFile(const std::string& path);

// The user's own data folder for this program, ending with PathSeparator(); it may not exist.
std::string UserDataFolder();

// A new folder that only this user can enter, for files of one run; ends with PathSeparator().
// Throws std::runtime_error with a readable message when it cannot be made.
std::string MakePrivateFolder();

// Removes a folder made by MakePrivateFolder and the files in it; failures are ignored.
void RemoveFolder(const std::string& path);

// Asks the desktop to open a folder in its file browser; the outcome is not reported.
void OpenFolder(const std::string& path);

// Starts a program with no console or window of ours, from the given working folder, and does
// not wait for it. The outcome is not reported.
void StartHidden(const std::vector<std::string>& arguments, const std::string& workingFolder);

// Whether file names are UTF-8 text (POSIX) rather than the ANSI code page (Windows).
bool PathsAreUtf8();

// Which command interpreter runs the scripts this system writes.
enum class TShell { Cmd, PosixShell };
TShell NativeShell();

// Where running commands' console output goes when the system gives them no console of their own.
class TConsole {
 public:
  virtual ~TConsole() = default;
  // `stop` ends every command; the console calls it when the user closes it during the run.
  virtual void Open(std::size_t workers, std::function<void()> stop) = 0;
  virtual void Write(std::size_t worker, std::string_view output) = 0;
  virtual void Close(bool succeeded) = 0;
};

struct TRunOutcome {
  std::uint32_t ExitStatus = 0;
  bool Stopped = false;  // the user stopped the run; every command was ended
};

// Starts every command line at once, in the native command interpreter's syntax, and waits until
// all have ended without blocking the user interface: pending window events are handled while
// they run. A `showCommand` of 0 hides the console. Returns the first non-zero exit status in the
// order given, or 0. A command that cannot be started throws, after the others are ended.
TRunOutcome RunAndWait(const std::vector<std::string>& commandLines, int showCommand,
                       TConsole& console);

}  // namespace platform
