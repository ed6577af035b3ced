// Conversions between the encodings of the parser's results and UTF-8, through the system's code
// pages: MultiByteToWideChar and back, by the code page of each name Java gives an encoding.
#include <windows.h>

#include <stdexcept>
#include <utility>

#include "platform/platform.h"
#include "platform/windows/CodePages.h"

namespace platform {
namespace {

// The encodings "Texts are in" offers, less UTF-16, which is read here by its own rule.
UINT CodePageOf(std::string_view encoding) {
  static const std::pair<std::string_view, UINT> kPages[] = {
      {"UTF-8", CP_UTF8},     {"ISO-8859-1", 28591},  {"ISO-8859-15", 28605},
      {"windows-1252", 1252}, {"windows-1250", 1250}, {"windows-1251", 1251},
      {"windows-1256", 1256}, {"KOI8-R", 20866},      {"GB18030", 54936},
      {"GBK", 936},           {"Big5", 950},          {"Shift_JIS", 932},
      {"EUC-JP", 20932},      {"EUC-KR", 51949},
  };
  for (const auto& [name, page] : kPages)
    if (name == encoding && ::IsValidCodePage(page)) return page;
  throw std::runtime_error("Text in the encoding \"" + std::string(encoding) +
                           "\" cannot be read on this system.");
}

// UTF-16 as Java reads it: by its byte order mark, big-endian without one.
std::wstring WideFromUtf16(std::string_view text) {
  bool big = true;
  if (text.size() >= 2 && static_cast<unsigned char>(text[0]) == 0xFF &&
      static_cast<unsigned char>(text[1]) == 0xFE) {
    big = false;
    text.remove_prefix(2);
  } else if (text.size() >= 2 && static_cast<unsigned char>(text[0]) == 0xFE &&
             static_cast<unsigned char>(text[1]) == 0xFF) {
    text.remove_prefix(2);
  }
  std::wstring wide;
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    const auto high = static_cast<unsigned char>(text[big ? i : i + 1]);
    const auto low = static_cast<unsigned char>(text[big ? i + 1 : i]);
    wide += static_cast<wchar_t>(high << 8 | low);
  }
  if (text.size() % 2 != 0) wide += L'\xFFFD';
  return wide;
}

}  // namespace

std::string TextToUtf8(std::string_view text, std::string_view encoding) {
  if (encoding == "UTF-8") return std::string(text);
  if (encoding == "UTF-16") return CoreFrom(WideFromUtf16(text));
  return CoreFrom(WideFrom(text, CodePageOf(encoding)));
}

std::optional<std::string> Utf8ToText(std::string_view text, std::string_view encoding) {
  if (encoding == "UTF-8") return std::string(text);
  const std::wstring wide = WideFromCore(text);
  if (encoding == "UTF-16") {
    std::string bytes = "\xFE\xFF";
    for (const wchar_t unit : wide) {
      bytes += static_cast<char>(unit >> 8);
      bytes += static_cast<char>(unit & 0xFF);
    }
    return bytes;
  }
  const UINT page = CodePageOf(encoding);
  std::string bytes = NarrowFrom(wide, page);
  if (WideFrom(bytes, page) != wide) return std::nullopt;
  return bytes;
}

}  // namespace platform
