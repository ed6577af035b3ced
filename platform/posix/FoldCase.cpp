/*
 * Lower-cases text for comparisons that ignore case. ASCII bytes are always lowered by the fixed
 * A–Z rule. Other bytes follow the user's LC_CTYPE locale. Under a UTF-8 locale, each well-formed
 * sequence is decoded, lowered with towlower_l and encoded again, and malformed bytes are copied
 * unchanged. Otherwise single bytes are lowered with tolower_l. The locale is chosen on the first
 * call and kept for the rest of the run.
 */
#include <langinfo.h>
#include <locale.h>
#include <wctype.h>

#include <cstring>

#include "platform/platform.h"

namespace platform {
namespace {

// utf8 tells FoldCase whether to decode sequences or to lower single bytes.
struct TCaseLocale {
  locale_t locale;
  bool utf8;
};

// The user's character type, or C.UTF-8 when the environment names none that knows UTF-8:
// file names here are almost always UTF-8 even when LANG is unset.
const TCaseLocale& CaseLocale() {
  // A static local is set up once, even when several threads call at the same time, and its locale
  // is never freed.
  static const TCaseLocale instance = [] {
    locale_t user = ::newlocale(LC_CTYPE_MASK, "", nullptr);
    if (user && std::strcmp(::nl_langinfo_l(CODESET, user), "UTF-8") == 0)
      return TCaseLocale{user, true};
    if (locale_t utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr)) {
      if (user) ::freelocale(user);
      return TCaseLocale{utf8, true};
    }
    // Neither locale knows UTF-8, so bytes above 0x7F are lowered one by one.
    return TCaseLocale{user ? user : ::newlocale(LC_CTYPE_MASK, "C", nullptr), false};
  }();
  return instance;
}

// Length of the well-formed UTF-8 sequence at text[i] and its code point, or 0 when malformed.
std::size_t DecodeUtf8(std::string_view text, std::size_t i, char32_t& code) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t length = 0;
  char32_t minimum = 0;
  // 0xC0, 0xC1 and 0xF5–0xFF never lead a sequence. For example, 0xC3 0xA9 gives (0x03 << 6) |
  // 0x29 = 0xE9, length 2.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off at the end of the text is malformed.
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  // Rejects overlong forms such as E0 80 80, which gives 0 < 0x800, and also values past 0x10FFFF
  // and surrogates.
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

// The inverse of DecodeUtf8 for valid code points; 0xE9 becomes 0xC3 0xA9.
void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

const std::string& FoldCase(std::string_view text, std::string& folded) {
  const TCaseLocale& cases = CaseLocale();
  folded.clear();
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      folded += static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte);
      ++i;
      continue;
    }
    if (!cases.utf8) {
      folded += static_cast<char>(::tolower_l(byte, cases.locale));
      ++i;
      continue;
    }
    char32_t code = 0;
    const std::size_t length = DecodeUtf8(text, i, code);
    // A malformed byte is copied unchanged, and decoding resumes at the next byte.
    if (length == 0) {
      folded += static_cast<char>(byte);
      ++i;
      continue;
    }
    // The lowered character may encode to a different length than the original, so folded can
    // differ in size from text.
    AppendUtf8(folded,
               static_cast<char32_t>(::towlower_l(static_cast<wint_t>(code), cases.locale)));
    i += length;
  }
  return folded;
}

}  // namespace platform
