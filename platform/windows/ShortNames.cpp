#include <windows.h>

#include "platform/platform.h"
#include "platform/windows/CodePages.h"

namespace platform {

// A volume may keep a short name of plain letters for each long one; it names the same file.
std::string ScriptPathOf(const std::string& path) {
  if (ScriptPassesUnchanged(path)) return path;
  const std::wstring wide = WideFromCore(path);
  const DWORD length = ::GetShortPathNameW(wide.c_str(), nullptr, 0);
  if (length == 0) return {};
  std::wstring shortPath(length, L'\0');
  shortPath.resize(::GetShortPathNameW(wide.c_str(), shortPath.data(), length));
  const std::string form = CoreFrom(shortPath);
  return !shortPath.empty() && ScriptPassesUnchanged(form) ? form : std::string();
}

}  // namespace platform
