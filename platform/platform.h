// The operating system as the rest of the program sees it. Paths are byte strings: on POSIX exactly
// as the file system gives them, on Windows the UTF-8 form of its UTF-16 names. Failures that
// matter to the user are thrown as std::runtime_error whose what() is the message to show.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The separator between a folder and a name in the paths this system builds.
char PathSeparator();

// The folder of the running executable, ending with PathSeparator().
std::string ProgramFolder();

// Calls `found` with the name (not the path) of each entry of a folder matching the pattern
// `folder` + separator + mask, where the mask may use * and ?. Entries of every kind are found
// (hidden ones and sub-folders too), ASCII letters match without regard to case, and names come
// in the system's order. The name is valid only during the call. A folder that cannot be searched
// yields nothing. On Windows half a surrogate pair, which UTF-8 cannot hold, comes as "?", which
// no real name holds, never as a look-alike that may be another file's name.
void FindEntries(const std::string& pattern, const std::function<void(std::string_view)>& found);

// What decides whether two paths name the same file: they do exactly when their keys are equal.
// The key is `path` itself where letter case matters, or its folded form kept in `buffer` (on
// Windows in upper case, letter by letter in Unicode, as the file system compares names).
std::string_view PathKey(std::string_view path, std::string& buffer);

// The position of the last `separator` in `path`, or npos.
std::size_t LastSeparator(std::string_view path, char separator);

// The bytes of script lines, held in the paths' encoding, as the command interpreter reads them:
// `text` itself on POSIX; on Windows converted into `buffer`, as cmd reads batch files in the
// console's (OEM) code page. Takes whole lines. Throws std::runtime_error when cmd would read a
// letter of them as another (see ScriptPassesUnchanged).
std::string_view ScriptBytes(std::string_view text, std::string& buffer);

// Whether `path`, written into a script, reaches the commands that the script starts unchanged.
// On POSIX it always does: the shell form quotes every byte. On Windows cmd reads the script in
// the console's (OEM) code page and java's launcher its command line in the ANSI one, which both
// lack most of Unicode, and a path holding "?" names no file at all. A path that fails this must
// not be written into a script, as it would name another file there.
bool ScriptPassesUnchanged(std::string_view path);

// Text in `encoding` (a name Java knows, as "Texts are in" offers them) as UTF-8. A byte the
// encoding cannot read becomes U+FFFD; UTF-16 follows its byte order mark, big-endian without
// one, as Java reads it. Throws std::runtime_error for an encoding this system cannot read.
std::string TextToUtf8(std::string_view text, std::string_view encoding);
// UTF-8 in `encoding`; nothing when the encoding lacks one of its letters.
std::optional<std::string> Utf8ToText(std::string_view text, std::string_view encoding);

// The encoding the system keeps text in, by the name Java knows it: the locale's character set on
// POSIX, the ANSI code page on Windows.
std::string SystemEncoding();

// Whether `path`, written into the list file of the program's own entry point, reaches it
// unchanged. On Windows the list is UTF-8, which the entry point reads as such and opens with the
// wide calls, so every name does that names a file at all. On POSIX as in a script.
bool ListPassesUnchanged(std::string_view path);

// How an existing path of a run's own (a folder, the model, an archive) is written into a script:
// the path itself where it passes unchanged, else on Windows its short (8.3) form where its
// volume gives one that does. Empty when neither does.
std::string ScriptPathOf(const std::string& path);

// std::fopen for the paths of this interface.
std::FILE* OpenFile(const std::string& path, const char* mode);

// A path of this interface as the standard library's file streams take it.
std::filesystem::path StreamPath(const std::string& path);

// The decimal separator of the user's locale.
std::string DecimalSeparator();

// Milliseconds since some fixed point, wrapping at 2^32.
std::uint32_t TickCount();

// The machine's physical memory in bytes; 0 when it cannot be told.
std::uint64_t PhysicalMemory();

// Whether `path` names an existing folder.
bool IsFolder(const std::string& path);

// The user's own data folder for this program, ending with PathSeparator(); it may not exist.
std::string UserDataFolder();

// What tells a changed file from the same one: its size, the time of its last change, in
// nanoseconds since 1970 (as fine as the file system keeps it), and what a copy that keeps the
// time (`cp -p`, tar, sync tools) cannot set: the time the file system last changed the file or
// its attributes, and the file's identity on its volume.
struct TFileStamp {
  std::uint64_t Size = 0;
  std::int64_t Modified = 0;
  std::int64_t Changed = 0;  // nanoseconds since 1970
  std::uint64_t Id = 0;      // the inode, or on Windows the file's id on its volume
  bool operator==(const TFileStamp&) const = default;
};

// The stamp of a file; nothing when there is no such file, or it is a folder.
std::optional<TFileStamp> FileStamp(const std::string& path);

// The whole content of a file; nothing when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);

// Appends `bytes` to a file in one write and returns once they are on the disk, creating the file
// and its folder when missing. Throws std::runtime_error with a readable message on failure.
void AppendDurably(const std::string& path, std::string_view bytes);

// Gives a file the content `bytes` at once: after a crash it holds either its old content or all
// of the new, never a part. The new content is written under a name of its own, so that two
// processes replacing one file never write into each other's. Throws std::runtime_error with a
// readable message on failure.
void ReplaceDurably(const std::string& path, std::string_view bytes);

// An exclusive lock on a file, made when missing, held until the object goes or the process ends,
// however it ends (flock on POSIX, LockFileEx on Windows). Locks of other processes on the same
// file exclude it; started programs do not inherit it.
class TFileLock {
 public:
  // Waits for the lock. Throws std::runtime_error with a readable message when the file cannot be
  // made or locked.
  explicit TFileLock(const std::string& path);
  ~TFileLock();
  TFileLock(const TFileLock&) = delete;
  TFileLock& operator=(const TFileLock&) = delete;

  // The lock on an existing file when no one else holds it, else nothing; nothing also when the
  // file is missing.
  static std::optional<TFileLock> TryTake(const std::string& path);
  TFileLock(TFileLock&& other) noexcept;

 private:
  TFileLock() = default;
  std::intptr_t handle_ = -1;
};

// Removes a file; whether it was removed.
bool RemoveFile(const std::string& path);

// A new folder that only this user can enter, for files of one run; ends with PathSeparator().
// Made in `parent` (which is made when missing) when given, else in the system's place for
// temporary files. Throws std::runtime_error with a readable message when it cannot be made.
std::string MakePrivateFolder(const std::string& parent = {});

// Removes a folder made by MakePrivateFolder and the files in it; failures are ignored.
void RemoveFolder(const std::string& path);

// Asks the desktop to open a folder in its file browser; the outcome is not reported.
void OpenFolder(const std::string& path);

// Starts a program with no console or window of ours, from the given working folder, and does
// not wait for it. The outcome is not reported.
void StartHidden(const std::vector<std::string>& arguments, const std::string& workingFolder);

struct TCapturedRun {
  bool Started = false;  // false when the program could not be started at all
  std::uint32_t ExitStatus = 0;
  std::string Output;  // what it wrote to its standard output
};

// Runs a program with the arguments' exact bytes, looked up on the search path, from the given
// working folder, with no console or window, and waits for it to end: its standard output is
// collected and its error output dropped. It blocks, so it belongs on a thread of its own.
TCapturedRun RunCaptured(const std::vector<std::string>& arguments,
                         const std::string& workingFolder);

// How the Java runtime reads the names it is given. It decodes its arguments, and the names it
// reads from a file, in the character set of its locale, and encodes them again to open a file:
// a name it cannot decode turns into another name, which may be another file's.
enum class TNamesJavaReads {
  Any,    // every name that passes ScriptPassesUnchanged comes back as it was
  Utf8,   // names that are valid UTF-8 do
  Ascii,  // only names of plain ASCII do
};
struct TJavaLocale {
  std::string Override;  // the locale that Java is to be started in; empty for the session's own
  TNamesJavaReads Names = TNamesJavaReads::Any;
};
// The locale that gets Java the most names back, and which names those are. Reads the
// environment as Java will read it.
TJavaLocale JavaLocale();

// Makes `link` a symbolic link to `target`. False where the system offers ordinary users none.
// Throws std::runtime_error with a readable message when making it fails otherwise.
bool MakeLink(const std::string& target, const std::string& link);

// Whether a program that a command line names by itself (`java`) is on the search path: a file of
// that name in a folder of PATH, on Windows with ".exe" added.
bool OnSearchPath(std::string_view program);

// Which command interpreter runs the scripts this system writes.
enum class TShell { Cmd, PosixShell };
TShell NativeShell();

// Whether each command that RunAndWait starts shows in a console window of its own (Windows),
// rather than in the TConsole it is given.
bool CommandsHaveOwnConsoles();

// Where running commands' console output goes when the system gives them no console of their
// own, and how the user stops them. Each command of a run is a worker, numbered from 0 in the
// order given.
class TConsole {
 public:
  virtual ~TConsole() = default;
  // `stop` ends every worker; the console calls it when the user stops the run.
  virtual void Open(std::size_t workers, std::function<void()> stop) = 0;
  virtual void Write(std::size_t worker, std::string_view output) = 0;
  virtual void Close(bool succeeded) = 0;
};

struct TRunOutcome {
  std::uint32_t ExitStatus = 0;
  bool Stopped = false;  // the user stopped the run, and every worker was ended
};

// Starts every command line at once, each in the native command interpreter's syntax, and waits
// for all of them to end without blocking the user interface: pending window events are handled
// while they run. A `showCommand` of 0 hides the console. The exit status is the first non-zero
// one in the order given, or 0; a command ended by a signal has 128 plus the signal's number. A
// command that cannot be started throws, after the ones already started have been ended. Where
// the commands have consoles of their own, `console` gets no output, only the stop; the user may
// also stop the run by closing one of those consoles.
TRunOutcome RunAndWait(const std::vector<std::string>& commandLines, int showCommand,
                       TConsole& console);

}  // namespace platform
