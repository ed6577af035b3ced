#include "results/Utf16.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace results {
namespace {

constexpr char kBeyondAscii = '\x80';
constexpr char16_t kByteOrderMark = 0xFEFF;

bool IsLead(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsTrail(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

#if defined(__SSE2__)
// Sixteen units as loaded, eight in each of `low` and `high`, their bytes in the file's order: a
// big-endian unit's ASCII byte is its lane's upper half, which spares swapping them.
template <bool kBigEndian>
struct TLanes {
  __m128i low, high;
  explicit TLanes(const char* bytes)
      : low(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes))),
        high(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16))) {}
  // Lanes of all ones where the unit is ASCII.
  static __m128i Ascii(__m128i lanes) {
    return _mm_cmpeq_epi16(
        _mm_and_si128(lanes, _mm_set1_epi16(static_cast<short>(kBigEndian ? 0x80FF : 0xFF80))),
        _mm_setzero_si128());
  }
  // Each lane's ASCII byte in its lower half, as far as the unit is ASCII.
  static __m128i Values(__m128i lanes) { return kBigEndian ? _mm_srli_epi16(lanes, 8) : lanes; }
  bool AllAscii() const {
    return _mm_movemask_epi8(_mm_and_si128(Ascii(low), Ascii(high))) == 0xFFFF;
  }
  // The sixteen ASCII bytes, when AllAscii.
  __m128i Bytes() const { return _mm_packus_epi16(Values(low), Values(high)); }
  bool HoldsMark() const {
    const __m128i mark = _mm_set1_epi16(static_cast<short>(kBigEndian ? 0xFFFE : 0xFEFF));
    return _mm_movemask_epi8(
               _mm_or_si128(_mm_cmpeq_epi16(low, mark), _mm_cmpeq_epi16(high, mark))) != 0;
  }
  // The sixteen bytes of the narrowed view, when the units hold no mark.
  __m128i Narrowed() const {
    const auto narrowed = [](__m128i lanes) {
      const __m128i ascii = Ascii(lanes);
      return _mm_or_si128(_mm_and_si128(ascii, Values(lanes)),
                          _mm_andnot_si128(ascii, _mm_set1_epi16(0x80)));
    };
    return _mm_packus_epi16(narrowed(low), narrowed(high));
  }
};
#endif

// Copies the ASCII units that `units` begins with as bytes; returns how many.
template <bool kBigEndian>
std::size_t CopyAscii(const char* units, std::size_t count, char* out) {
  std::size_t i = 0;
#if defined(__SSE2__)
  for (; i + 16 <= count; i += 16) {
    const TLanes<kBigEndian> lanes(units + 2 * i);
    if (!lanes.AllAscii()) break;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), lanes.Bytes());
  }
#endif
  for (; i < count; ++i) {
    const char16_t unit = Utf16Unit(units + 2 * i, kBigEndian);
    if (unit >= 0x80) break;
    out[i] = static_cast<char>(unit);
  }
  return i;
}

std::size_t CopyAscii(const char* units, std::size_t count, bool bigEndian, char* out) {
  return bigEndian ? CopyAscii<true>(units, count, out) : CopyAscii<false>(units, count, out);
}

template <bool kBigEndian>
void Narrow(std::string_view bytes, bool lineBegins, char* out) {
  const std::size_t count = bytes.size() / 2;
  const char* units = bytes.data();
  // A unit begins a line after a newline, and after a mark that does; each is '\n' in the view.
  const auto narrowOne = [&](std::size_t at) {
    const char16_t unit = Utf16Unit(units + 2 * at, kBigEndian);
    const bool begins = at == 0 ? lineBegins : out[at - 1] == '\n';
    out[at] = unit == kByteOrderMark && begins ? '\n'
              : unit < 0x80                    ? static_cast<char>(unit)
                                               : kBeyondAscii;
  };
  std::size_t i = 0;
#if defined(__SSE2__)
  // Sixteen units at a time; those among which is a byte order mark, which are rare, one by one.
  for (; i + 16 <= count; i += 16) {
    const TLanes<kBigEndian> lanes(units + 2 * i);
    if (lanes.AllAscii()) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), lanes.Bytes());
    } else if (!lanes.HoldsMark()) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), lanes.Narrowed());
    } else {
      for (std::size_t k = 0; k < 16; ++k) narrowOne(i + k);
    }
  }
#endif
  for (; i < count; ++i) narrowOne(i);
}

// Writes `code` in UTF-8 at `out`; returns the byte after it.
char* PutUtf8(char32_t code, char* out) {
  if (code < 0x80) {
    *out++ = static_cast<char>(code);
  } else if (code < 0x800) {
    *out++ = static_cast<char>(0xC0 | code >> 6);
    *out++ = static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    *out++ = static_cast<char>(0xE0 | code >> 12);
    *out++ = static_cast<char>(0x80 | (code >> 6 & 0x3F));
    *out++ = static_cast<char>(0x80 | (code & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | code >> 18);
    *out++ = static_cast<char>(0x80 | (code >> 12 & 0x3F));
    *out++ = static_cast<char>(0x80 | (code >> 6 & 0x3F));
    *out++ = static_cast<char>(0x80 | (code & 0x3F));
  }
  return out;
}

}  // namespace

void NarrowUtf16(std::string_view bytes, bool bigEndian, bool lineBegins, char* out) {
  if (bigEndian) {
    Narrow<true>(bytes, lineBegins, out);
  } else {
    Narrow<false>(bytes, lineBegins, out);
  }
}

void AppendUtf16AsUtf8(std::string_view bytes, bool bigEndian, std::string& out) {
  const std::size_t count = bytes.size() / 2;
  const std::size_t start = out.size();
  // Three bytes a unit at most (a pair's four are two units'), and U+FFFD for a last odd byte.
  out.resize(start + 3 * count + 3);
  char* to = out.data() + start;
  bool lineBegins = true;
  for (std::size_t i = 0; i < count;) {
    if (const std::size_t ascii = CopyAscii(bytes.data() + 2 * i, count - i, bigEndian, to)) {
      to += ascii;
      i += ascii;
      lineBegins = to[-1] == '\n';
      continue;
    }
    const char16_t unit = Utf16Unit(bytes.data() + 2 * i++, bigEndian);
    if (unit == kByteOrderMark && lineBegins) continue;
    lineBegins = false;
    char32_t code = unit;
    if (IsLead(unit) && i < count && IsTrail(Utf16Unit(bytes.data() + 2 * i, bigEndian))) {
      code = 0x10000 + ((code - 0xD800) << 10) +
             (Utf16Unit(bytes.data() + 2 * i++, bigEndian) - 0xDC00);
    } else if (IsLead(unit) || IsTrail(unit)) {
      code = 0xFFFD;
    }
    to = PutUtf8(code, to);
  }
  if (bytes.size() % 2 != 0) to = PutUtf8(0xFFFD, to);
  out.resize(static_cast<std::size_t>(to - out.data()));
}

std::string Utf16Of(std::string_view text, bool bigEndian) {
  std::string units;
  const auto put = [&](char32_t unit) {
    units += static_cast<char>(bigEndian ? unit >> 8 : unit & 0xFF);
    units += static_cast<char>(bigEndian ? unit & 0xFF : unit >> 8);
  };
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i++]);
    const std::size_t more = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
    char32_t code = more == 0 ? byte : byte & (0x3F >> more);
    for (std::size_t k = 0; k < more && i < text.size(); ++k)
      code = code << 6 | (static_cast<unsigned char>(text[i++]) & 0x3F);
    if (code >= 0x10000) {
      put(0xD800 + ((code - 0x10000) >> 10));
      put(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      put(code);
    }
  }
  return units;
}

}  // namespace results
