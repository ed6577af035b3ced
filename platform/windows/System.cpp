/*
 * Windows answers to the platform's questions: the path separator, the shell, the program's and
 * user's folders, the clock, a PATH lookup, the ANSI code page, opening a folder, and starting
 * commands. StartHidden and RunCaptured both build one command line from an argument list by
 * quoting each argument as the C runtime splits it again. StartHidden starts a command and does
 * not wait for it. RunCaptured pipes the command's standard output back, waits for it to end and
 * keeps its exit status.
 */
#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>
#include <shlobj.h>

#include <string>

#include "platform/platform.h"
#include "platform/windows/CodePages.h"

namespace platform {

char PathSeparator() { return '\\'; }

TShell NativeShell() { return TShell::Cmd; }

bool CommandsHaveOwnConsoles() { return true; }

// Doubles the buffer until GetModuleFileNameW returns fewer characters than it holds, then keeps
// the folder with its trailing backslash; on failure it falls back to ".\\".
std::string ProgramFolder() {
  std::wstring wide(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameW(nullptr, wide.data(), static_cast<DWORD>(wide.size()));
    if (length == 0) return ".\\";
    // A return equal to the buffer's size means the path was cut short, so only a shorter one is
    // complete.
    if (length < wide.size()) {
      wide.resize(length);
      break;
    }
    wide.resize(wide.size() * 2);
  }
  const std::string path = CoreFrom(wide);
  // With no backslash, LastSeparator's npos plus 1 wraps to 0, giving an empty folder.
  return path.substr(0, LastSeparator(path, '\\') + 1);
}

std::string UserDataFolder() {
  wchar_t folder[MAX_PATH] = {};
  ::SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder);
  return CoreFrom(folder) + "\\Quillmark\\";
}

std::uint32_t TickCount() { return ::GetTickCount(); }

bool OnSearchPath(std::string_view program) {
  // With no buffer, the call returns the size needed, terminator included; 0 means PATH is unset
  // or empty.
  const DWORD length = ::GetEnvironmentVariableW(L"PATH", nullptr, 0);
  if (length == 0) return false;
  std::wstring folders(length, L'\0');
  ::GetEnvironmentVariableW(L"PATH", folders.data(), length);
  // Only the folders of PATH: not the program's folder or the system's, which SearchPathW would
  // look in first when given no path.
  wchar_t found[MAX_PATH];
  // ".exe" is appended only to a name that has no extension of its own; a nonzero result means a
  // file was found.
  return ::SearchPathW(folders.c_str(), WideFromCore(program).c_str(), L".exe", MAX_PATH, found,
                       nullptr) != 0;
}

std::string SystemEncoding() {
  const UINT codePage = ::GetACP();
  // For example, code page 1252 gives "windows-1252".
  return codePage == CP_UTF8 ? "UTF-8" : "windows-" + std::to_string(codePage);
}

void OpenFolder(const std::string& path) {
  // The active window is the program's main window, which owns whatever the shell shows.
  ::ShellExecuteW(::GetActiveWindow(), nullptr, WideFromCore(path).c_str(), nullptr, nullptr,
                  SW_SHOWNORMAL);
}

namespace {

// One argument as the C runtime's command-line parser reads it back.
std::string QuoteForCommandLine(const std::string& argument) {
  // An empty argument still needs quotes, or it would vanish from the line.
  if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) return argument;
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (const char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are literal unless a quote follows, so only there is each one doubled, plus one
    // to escape the quote: a\"b becomes "a\\\"b".
    quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, '\\');
  return quoted + "\"";
}

std::string CommandLine(const std::vector<std::string>& arguments) {
  std::string commandLine;
  for (const std::string& argument : arguments)
    commandLine += (commandLine.empty() ? "" : " ") + QuoteForCommandLine(argument);
  return commandLine;
}

}  // namespace

void StartHidden(const std::vector<std::string>& arguments, const std::string& workingFolder) {
  if (arguments.empty()) return;
  // CreateProcessW may write into the command line, so it is passed from a non-const string.
  std::wstring wideLine = WideFromCore(CommandLine(arguments));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION process{};
  if (::CreateProcessW(nullptr, wideLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                       WideFromCore(workingFolder).c_str(), &startup, &process)) {
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
  }
}

TCapturedRun RunCaptured(const std::vector<std::string>& arguments,
                         const std::string& workingFolder) {
  TCapturedRun run;
  if (arguments.empty()) return run;
  // The pipe and NUL handles must be inheritable for the child to use them as its standard
  // handles; the read end is then made not inheritable.
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!::CreatePipe(&readEnd, &writeEnd, &inherited, 0)) return run;
  ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  const HANDLE nothing =
      ::CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    &inherited, OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nothing;
  startup.hStdOutput = writeEnd;
  startup.hStdError = nothing;
  std::wstring wideLine = WideFromCore(CommandLine(arguments));
  PROCESS_INFORMATION process{};
  // Inheriting handles (TRUE) is what hands the pipe and NUL to the child.
  run.Started = ::CreateProcessW(nullptr, wideLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                                 nullptr, WideFromCore(workingFolder).c_str(), &startup, &process);
  ::CloseHandle(writeEnd);
  if (nothing != INVALID_HANDLE_VALUE) ::CloseHandle(nothing);
  // The parent's write end is already closed, so once the child's copy closes too, ReadFile fails
  // or returns 0 and the loop ends.
  if (run.Started) {
    char buffer[4096];
    DWORD length = 0;
    // Reading comes before waiting; a child that fills the pipe would otherwise block while the
    // parent waits for it forever.
    while (::ReadFile(readEnd, buffer, sizeof buffer, &length, nullptr) && length > 0)
      run.Output.append(buffer, length);
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    ::GetExitCodeProcess(process.hProcess, &status);
    run.ExitStatus = status;
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
  }
  ::CloseHandle(readEnd);
  return run;
}

}  // namespace platform
