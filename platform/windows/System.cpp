#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>
#include <shlobj.h>

#include "platform/platform.h"
#include "platform/windows/CodePages.h"

namespace platform {

char PathSeparator() { return '\\'; }

TShell NativeShell() { return TShell::Cmd; }

bool CommandsHaveOwnConsoles() { return true; }

std::string ProgramFolder() {
  std::wstring wide(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameW(nullptr, wide.data(), static_cast<DWORD>(wide.size()));
    if (length == 0) return ".\\";
    if (length < wide.size()) {
      wide.resize(length);
      break;
    }
    wide.resize(wide.size() * 2);
  }
  const std::string path = CoreFrom(wide);
  return path.substr(0, LastSeparator(path, '\\') + 1);
}

std::string UserDataFolder() {
  wchar_t folder[MAX_PATH] = {};
  ::SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder);
  return CoreFrom(folder) + "\\Quillmark\\";
}

std::uint32_t TickCount() { return ::GetTickCount(); }

void OpenFolder(const std::string& path) {
  // The active window is the program's main window, which owns whatever the shell shows.
  ::ShellExecuteW(::GetActiveWindow(), nullptr, WideFromCore(path).c_str(), nullptr, nullptr,
                  SW_SHOWNORMAL);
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
  std::wstring wideLine = WideFromCore(commandLine);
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

}  // namespace platform
