#include <windows.h>

#include <stdexcept>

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

std::wstring WideFrom(std::string_view text, UINT codePage) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  const int wideLength = ::MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
  ::MultiByteToWideChar(codePage, 0, text.data(), length, wide.data(), wideLength);
  return wide;
}

namespace {

// The conversion without best-fit look-alikes; UTF-8 takes no flags, and needs none.
std::string Narrow(std::wstring_view wide, UINT codePage) {
  if (wide.empty()) return {};
  const UINT actual = codePage == CP_ACP     ? ::GetACP()
                      : codePage == CP_OEMCP ? ::GetOEMCP()
                                             : codePage;
  const DWORD flags = actual == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const int wideLength = static_cast<int>(wide.size());
  const int length =
      ::WideCharToMultiByte(codePage, flags, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(codePage, flags, wide.data(), wideLength, narrow.data(), length, nullptr,
                        nullptr);
  return narrow;
}

}  // namespace

std::string NarrowFrom(std::wstring_view wide, UINT codePage) {
  std::string narrow = Narrow(wide, codePage);
  if (WideFrom(narrow, codePage) == wide) return narrow;
  // Some letter changed: each one that does not come back is written as "?".
  narrow.clear();
  for (std::size_t i = 0; i < wide.size();) {
    const std::size_t width = IS_HIGH_SURROGATE(wide[i]) && i + 1 < wide.size() ? 2 : 1;
    const std::wstring_view letter = wide.substr(i, width);
    const std::string bytes = Narrow(letter, codePage);
    narrow += WideFrom(bytes, codePage) == letter ? bytes : "?";
    i += width;
  }
  return narrow;
}

std::string_view PathKey(std::string_view path, std::string& buffer) {
  buffer.assign(path);
  if (!buffer.empty()) ::CharLowerBuffA(buffer.data(), static_cast<DWORD>(buffer.size()));
  return buffer;
}

namespace {

// The bytes cmd reads for ANSI text, and whether it reads them back as that text.
bool ToOem(std::string_view text, std::string& oem) {
  const std::wstring wide = WideFrom(text, CP_ACP);
  oem = Narrow(wide, CP_OEMCP);
  return WideFrom(oem, CP_OEMCP) == wide;
}

}  // namespace

bool ScriptPassesUnchanged(std::string_view path) {
  bool ascii = true;
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    // No Windows name holds these; "?" stands for a letter the ANSI code page lacks, and a quote
    // would end the script's quoting.
    if (byte < 0x20 || c == '?' || c == '*' || c == '"') return false;
    ascii = ascii && byte < 0x80;
  }
  std::string oem;
  return ascii || ToOem(path, oem);
}

std::string_view ScriptBytes(std::string_view text, std::string& buffer) {
  // A letter cmd would read as another could make a name another file's.
  if (!ToOem(text, buffer))
    throw std::runtime_error(
        "Cannot write the script: a name in it would reach the parser changed.");
  return buffer;
}

// Java decodes names in the ANSI code page, which is what the names are held in.
TJavaLocale JavaLocale() { return {"", TNamesJavaReads::Any}; }

std::string DecimalSeparator() {
  char separator[8] = {};
  if (::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, sizeof separator) <= 1)
    return ".";
  return separator;
}

}  // namespace platform
