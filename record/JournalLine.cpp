/*
 * Writes and reads journal lines: the escaped fields joined by tabs, then a tab, eight lowercase
 * hex digits of an FNV-1a checksum over the bytes before it, and a newline. ReadLine checks the
 * checksum before it splits anything, so a torn or garbled line is refused whole. Plain fields are
 * views into the line, and escaped ones are views into the caller's `unescaped` strings.
 */
#include "record/JournalLine.h"

#include <charconv>
#include <cstdint>

namespace record {
namespace {

std::uint32_t Checksum(std::string_view bytes) {
  std::uint32_t hash = 2166136261u;  // FNV-1a
  for (const char byte : bytes) hash = (hash ^ static_cast<unsigned char>(byte)) * 16777619u;
  return hash;
}

// Names may hold a tab or a line end; they are written escaped, as are backslashes.
void AppendEscaped(std::string& out, std::string_view field) {
  for (const char byte : field) {
    switch (byte) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += byte;
    }
  }
}

bool Unescape(std::string_view field, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '\\') {
      out += field[i];
      continue;
    }
    // A backslash at a field's end escapes nothing, so the field is refused.
    if (++i == field.size()) return false;
    switch (field[i]) {
      case '\\':
        out += '\\';
        break;
      case 't':
        out += '\t';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      default:
        return false;
    }
  }
  return true;
}

}  // namespace

void AppendLine(std::string& out, const std::vector<std::string_view>& fields) {
  const std::size_t start = out.size();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += '\t';
    AppendEscaped(out, fields[i]);
  }
  char digits[8];
  // Only the bytes this call appended are summed, not what `out` already held.
  const std::uint32_t checksum = Checksum(std::string_view(out).substr(start));
  // The low nibble goes into the last digit, so 0x1a is written as "0000001a".
  for (int i = 7, shift = 0; i >= 0; --i, shift += 4)
    digits[i] = "0123456789abcdef"[(checksum >> shift) & 0xF];
  out += '\t';
  out.append(digits, sizeof digits);
  out += '\n';
}

bool ReadLine(std::string_view line, std::vector<std::string_view>& fields,
              std::vector<std::string>& unescaped) {
  const std::size_t tab = line.rfind('\t');
  // 9 is the tab plus eight digits.
  if (tab == std::string_view::npos || line.size() - tab != 9) return false;
  std::uint32_t checksum = 0;
  const char* end = line.data() + line.size();
  const auto parsed = std::from_chars(line.data() + tab + 1, end, checksum, 16);
  if (parsed.ec != std::errc() || parsed.ptr != end) return false;
  line = line.substr(0, tab);
  if (Checksum(line) != checksum) return false;
  fields.clear();
  for (;;) {
    const std::size_t next = line.find('\t');
    const std::string_view field = line.substr(0, next);
    if (field.find('\\') == std::string_view::npos) {
      fields.push_back(field);
    } else {
      // Indexed by the field's position, so each escaped field gets its own string.
      if (unescaped.size() <= fields.size()) unescaped.resize(fields.size() + 1);
      if (!Unescape(field, unescaped[fields.size()])) return false;
      fields.push_back(unescaped[fields.size()]);
    }
    if (next == std::string_view::npos) return true;
    line.remove_prefix(next + 1);
  }
}

}  // namespace record
