#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>
#include <shlobj.h>

#include "platform/platform.h"

namespace platform {

char PathSeparator() { return '\\'; }

TShell NativeShell() { return TShell::Cmd; }

bool CommandsHaveOwnConsoles() { return true; }

bool PathsAreUtf8() { return false; }

std::string ProgramFolder() {
  std::string path(MAX_PATH, '\0');
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return ".\\";
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  return path.substr(0, LastSeparator(path, '\\') + 1);
}

std::string UserDataFolder() {
  char folder[MAX_PATH] = {};
  ::SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder);
  return std::string(folder) + "\\Quillmark\\";
}

std::uint32_t TickCount() { return ::GetTickCount(); }

void OpenFolder(const std::string& path) {
  // The active window is the program's main window, which owns whatever the shell shows.
  ::ShellExecuteA(::GetActiveWindow(), nullptr, path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

namespace {

// One argument as the C runtime's command-line parser reads it back.
std::string QuoteForCommandLine(const std::string& argument) {
  if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) return argument;
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (const char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, '\\');
  return quoted + "\"";
}

}  // namespace

void StartHidden(const std::vector<std::string>& arguments, const std::string& workingFolder) {
  if (arguments.empty()) return;
  std::string commandLine;
  for (const std::string& argument : arguments)
    commandLine += (commandLine.empty() ? "" : " ") + QuoteForCommandLine(argument);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION process{};
  if (::CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                       nullptr, workingFolder.c_str(), &startup, &process)) {
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
  }
}

}  // namespace platform
