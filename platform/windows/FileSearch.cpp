#include <windows.h>

#include "platform/platform.h"

namespace platform {

void FindEntries(const std::string& pattern, const std::function<void(std::string_view)>& found) {
  WIN32_FIND_DATAA entry;
  const HANDLE search = ::FindFirstFileA(pattern.c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::string_view name = entry.cFileName;
    if (name != "." && name != "..") found(name);
  } while (::FindNextFileA(search, &entry));
  ::FindClose(search);
}

}  // namespace platform
