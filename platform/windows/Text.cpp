#include <windows.h>

#include <stdexcept>

#include "platform/platform.h"
#include "platform/windows/CodePages.h"

namespace platform {

// UTF-8 has no byte of a longer letter that equals an ASCII one.
std::size_t LastSeparator(std::string_view path, char separator) { return path.rfind(separator); }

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

// Whether a code page holds every letter of `wide`, each read back as itself.
bool Holds(UINT codePage, std::wstring_view wide, std::string& narrow) {
  narrow = Narrow(wide, codePage);
  return WideFrom(narrow, codePage) == wide;
}

bool IsAscii(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace

std::string NarrowFrom(std::wstring_view wide, UINT codePage) {
  std::string narrow;
  if (Holds(codePage, wide, narrow)) return narrow;
  // Some letter changed: each one that does not come back is written as "?".
  narrow.clear();
  for (std::size_t i = 0; i < wide.size();) {
    const bool pair =
        IS_HIGH_SURROGATE(wide[i]) && i + 1 < wide.size() && IS_LOW_SURROGATE(wide[i + 1]);
    const std::wstring_view letter = wide.substr(i, pair ? 2 : 1);
    const std::string bytes = Narrow(letter, codePage);
    narrow += WideFrom(bytes, codePage) == letter ? bytes : "?";
    i += letter.size();
  }
  return narrow;
}

// Upper case, as the file system compares names: by each letter's simple mapping, whatever the
// user's language.
std::string_view PathKey(std::string_view path, std::string& buffer) {
  buffer.assign(path);
  if (IsAscii(path)) {
    for (char& c : buffer)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return buffer;
  }
  const std::wstring wide = WideFromCore(path);
  std::wstring upper(wide.size(), L'\0');
  ::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, wide.data(),
                  static_cast<int>(wide.size()), upper.data(), static_cast<int>(upper.size()),
                  nullptr, nullptr, 0);
  buffer = CoreFrom(upper);
  return buffer;
}

bool ScriptPassesUnchanged(std::string_view path) {
  for (const char c : path) {
    // No Windows name holds these; "?" stands for half a surrogate pair, and a quote would end
    // the script's quoting.
    if (static_cast<unsigned char>(c) < 0x20 || c == '?' || c == '*' || c == '"') return false;
  }
  if (IsAscii(path)) return true;
  // cmd reads the script in the console's (OEM) code page, and java's launcher reads its command
  // line in the ANSI one.
  const std::wstring wide = WideFromCore(path);
  std::string narrow;
  return Holds(CP_OEMCP, wide, narrow) && Holds(CP_ACP, wide, narrow);
}

bool ListPassesUnchanged(std::string_view path) {
  return path.find_first_of("?*\"") == std::string_view::npos;
}

std::string_view ScriptBytes(std::string_view text, std::string& buffer) {
  // A letter cmd would read as another could make a name another file's.
  if (!Holds(CP_OEMCP, WideFromCore(text), buffer))
    throw std::runtime_error(
        "Cannot write the script: a name in it would reach the parser changed.");
  return buffer;
}

// Java decodes its arguments in the ANSI code page, which every name the script passes holds, and
// the entry point reads its list in UTF-8.
TJavaLocale JavaLocale() { return {"", TNamesJavaReads::Any}; }

std::string DecimalSeparator() {
  wchar_t separator[8] = {};
  const int length = ::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8);
  if (length <= 1) return ".";
  return CoreFrom(std::wstring_view(separator, static_cast<std::size_t>(length - 1)));
}

}  // namespace platform
