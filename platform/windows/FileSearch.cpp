#include <windows.h>

#include <memory>

#include "platform/platform.h"
#include "platform/windows/CodePages.h"

namespace platform {

// The wide calls see every name as it is; the ANSI ones would hand over a look-alike ("Lodz.txt"
// for "Łódź.txt") that may be another file.
void FindEntries(const std::string& pattern, const std::function<void(std::string_view)>& found) {
  WIN32_FIND_DATAW entry;
  const HANDLE first = ::FindFirstFileW(WideFromCore(pattern).c_str(), &entry);
  if (first == INVALID_HANDLE_VALUE) return;
  // Closed whatever the callback does, throwing included.
  const std::unique_ptr<void, decltype(&::FindClose)> search(first, ::FindClose);
  do {
    const std::wstring_view name = entry.cFileName;
    if (name != L"." && name != L"..") found(CoreFrom(name));
  } while (::FindNextFileW(search.get(), &entry));
}

}  // namespace platform
