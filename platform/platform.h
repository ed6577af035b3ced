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

// Two paths are the same list entry exactly when their keys are equal. POSIX: the path itself,
// as its exact bytes name a file there. Windows: the path with letter case folded the ANSI way,
// written into `buffer`, whose memory is reused.
std::string_view PathKey(std::string_view path, std::string& buffer);

// The position of the last `separator` in `path`, or npos. On Windows the second byte of a
// double-byte character in the ANSI code page may equal '\\' and is then no separator.
std::size_t LastSeparator(std::string_view path, char separator);

// Letter case folded the way the user's locale knows it, so that "É" and "é" compare equal.
// Bytes that are not valid text in the locale's encoding are kept as they are. The result goes
// into `folded`, whose memory is reused, and is returned.
const std::string& FoldCase(std::string_view text, std::string& folded);

// The user's own data folder for this program, ending with the separator; it may not exist yet.
std::string UserDataFolder();

// A new folder that only this user can enter, ending with the separator. Throws
// std::runtime_error with a readable message when it cannot be made.
std::string MakePrivateFolder();
// Removes a folder made by MakePrivateFolder and the files in it; failures are ignored.
void RemoveFolder(const std::string& folder);

// The bytes of a script, held in the paths' encoding, as the command interpreter reads them:
// cmd reads batch files in the console's (OEM) code page, not the ANSI one. Takes whole lines.
std::string ScriptBytes(std::string_view text);

// The decimal separator of the user's locale.
std::string DecimalSeparator();

// Milliseconds since some fixed point, wrapping at 2^32.
std::uint32_t TickCount();

// Removes a file; the result says whether it went.
bool RemoveFile(const std::string& path);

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

// Where a running command's console output goes when the system gives it no console of its own.
class TConsole {
 public:
  virtual ~TConsole() = default;
  // `stop` ends the command; the console calls it when the user closes it during the run.
  virtual void Open(std::function<void()> stop) = 0;
  virtual void Write(std::string_view output) = 0;
  virtual void Close(bool succeeded) = 0;
};

// Starts `commandLine` in the native command interpreter's syntax and waits for it to end without
// blocking the user interface: pending window events are handled while it runs. A `showCommand` of
// 0 hides the console. Returns the command's exit status; a command that cannot be started throws.
std::uint32_t RunAndWait(const std::string& commandLine, int showCommand, TConsole& console);

struct TRunOutcome {
  std::uint32_t ExitStatus = 0;  // the first non-zero status in the order given, or 0
  bool Stopped = false;          // the user stopped the run; every worker was ended
};

// Starts every command line at once, each in the native command interpreter, and waits until all
// have ended, handling pending window events meanwhile. On Windows each worker gets a console
// window of its own, and the user stops the run by closing one. A start that fails throws, after
// ending the workers already started.
TRunOutcome RunAndWait(const std::vector<std::string>& commandLines, int showCommand,
                       TConsole& console);

}  // namespace platform
