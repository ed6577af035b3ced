// UTF-16 as the parser writes it when the texts are in UTF-16: Java's "UTF-16", two bytes a unit,
// in the byte order of the mark at the file's start. Read here rather than through the system's
// conversions, which take a call for each sentence at a fraction of this speed: a search decodes
// every sentence of a file of gigabytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace results {

// The unit at `bytes`, in the byte order given.
inline char16_t Utf16Unit(const char* bytes, bool bigEndian) {
  const auto first = static_cast<unsigned char>(bytes[0]);
  const auto second = static_cast<unsigned char>(bytes[1]);
  return static_cast<char16_t>(bigEndian ? first << 8 | second : second << 8 | first);
}

// The units of `bytes` as ASCII, one byte a unit into `out`: ASCII as itself, every other unit as
// 0x80, and a byte order mark that begins a line as a line end ('\n'). `lineBegins` tells whether
// the unit before them ended a line. A last odd byte is no unit.
void NarrowUtf16(std::string_view bytes, bool bigEndian, bool lineBegins, char* out);

// The units of `bytes`, which begin a line, in UTF-8 after `out`. A byte order mark that begins a
// line is left out, as NarrowUtf16 makes it a line end; half a surrogate pair, and a last odd
// byte, are U+FFFD, as Java reads them.
void AppendUtf16AsUtf8(std::string_view bytes, bool bigEndian, std::string& out);

// UTF-8 `text` in units of UTF-16, without a byte order mark.
std::string Utf16Of(std::string_view text, bool bigEndian);

}  // namespace results
