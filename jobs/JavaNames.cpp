/*
 * Decides whether a path can be passed to the parser's Java as it is, and otherwise stands a
 * numbered link in its place. ReadsBack refuses control characters, then applies the locale's
 * rule: anything, well-formed UTF-8 (by IsUtf8), or ASCII only. For calls ReadsBack and falls back
 * to a link, counting links per object so that names never repeat.
 */
#include "jobs/JavaNames.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace jobs {

bool IsUtf8(std::string_view text) {
  const auto* byte = reinterpret_cast<const unsigned char*>(text.data());
  const auto* const end = byte + text.size();
  while (byte < end) {
    const unsigned lead = *byte++;
    if (lead < 0x80) continue;
    std::size_t following = 0;
    // Only the second byte has a narrower range: this is what rules out overlong forms, surrogates
    // and code points past U+10FFFF.
    unsigned lowest = 0x80, highest = 0xBF;  // the allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
      following = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      following = 2;
      if (lead == 0xE0) lowest = 0xA0;   // overlong
      if (lead == 0xED) highest = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      following = 3;
      if (lead == 0xF0) lowest = 0x90;   // overlong
      if (lead == 0xF4) highest = 0x8F;  // beyond U+10FFFF
    } else {
      // 0x80 to 0xC1 and 0xF5 upward never lead a sequence.
      return false;
    }
    // A sequence cut off by the end of the text fails.
    if (static_cast<std::size_t>(end - byte) < following) return false;
    if (*byte < lowest || *byte > highest) return false;
    for (std::size_t i = 1; i < following; ++i)
      if (byte[i] < 0x80 || byte[i] > 0xBF) return false;
    byte += following;
  }
  return true;
}

TJavaNames::TJavaNames(platform::TJavaLocale locale, std::string runFolder)
    : locale_(std::move(locale)), runFolder_(std::move(runFolder)) {}

bool TJavaNames::ReadsBack(std::string_view name) const {
  const auto control = [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7f'; };
  if (std::any_of(name.begin(), name.end(), control)) return false;
  switch (locale_.Names) {
    case platform::TNamesJavaReads::Any:
      return true;
    case platform::TNamesJavaReads::Utf8:
      return IsUtf8(name);
    case platform::TNamesJavaReads::Ascii:
      return std::none_of(name.begin(), name.end(),
                          [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  }
  // Reached only by a Names value outside the three handled cases.
  return false;
}

std::string TJavaNames::For(std::string_view path, std::string_view kind) {
  if (ReadsBack(path)) return std::string(path);
  // With runFolder "/run/" and kind "model", the first link is "/run/model-1"; the count rises
  // before use.
  std::string link = runFolder_ + std::string(kind) + "-" + std::to_string(++links_);
  if (!platform::MakeLink(std::string(path), link))
    throw std::runtime_error("The name \"" + std::string(path) +
                             "\" cannot reach the parser unchanged.");
  return link;
}

}  // namespace jobs
