#include <windows.h>

#include "platform/platform.h"
#include "platform/windows/AnsiText.h"

namespace platform {

std::size_t LastSeparatorIn(std::string_view path, char separator, UINT codePage) {
  std::size_t last = std::string_view::npos;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (::IsDBCSLeadByteEx(codePage, static_cast<BYTE>(path[i])) && i + 1 < path.size())
      ++i;  // the trail byte belongs to this character
    else if (path[i] == separator)
      last = i;
  }
  return last;
}

std::size_t LastSeparator(std::string_view path, char separator) {
  return LastSeparatorIn(path, separator, CP_ACP);
}

std::string_view PathKey(std::string_view path, std::string& buffer) {
  buffer.assign(path);
  if (!buffer.empty()) ::CharLowerBuffA(buffer.data(), static_cast<DWORD>(buffer.size()));
  return buffer;
}

std::string_view ScriptBytes(std::string_view text, std::string& buffer) {
  buffer.clear();
  if (text.empty()) return buffer;
  const int length = static_cast<int>(text.size());
  const int wideLength = ::MultiByteToWideChar(CP_ACP, 0, text.data(), length, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text.data(), length, wide.data(), wideLength);
  const int oemLength =
      ::WideCharToMultiByte(CP_OEMCP, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
  buffer.resize(static_cast<std::size_t>(oemLength));
  ::WideCharToMultiByte(CP_OEMCP, 0, wide.data(), wideLength, buffer.data(), oemLength, nullptr,
                        nullptr);
  return buffer;
}

std::string DecimalSeparator() {
  char separator[8] = {};
  if (::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, sizeof separator) <= 1)
    return ".";
  return separator;
}

}  // namespace platform
