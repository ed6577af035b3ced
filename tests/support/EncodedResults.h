// The real parser's results for texts in encodings other than UTF-8, told to it with -encoding,
// each one sentence: what the viewer must read and find in them, by word and by expression.
#pragma once

#include <stdexcept>

#include "platform/platform.h"

struct TEncodedResult {
  const char* File;  // in tests/results/data/
  const char* Encoding;
  const char* Words;  // as the sentence list joins them
  const char* Word;
  const char* Expression;
};

inline constexpr TEncodedResult kEncodedResults[] = {
    {"english-latin1.par", "ISO-8859-1", "The café near the naïve artist is open .", "café",
     "^na\\wve$"},
    {"chinese-gb18030.par", "GB18030", "我们 喜欢 这 本 书 。", "书", "^喜\\w$"},
    // Java's UTF-16: a byte order mark, then big-endian units.
    {"english-utf16.par", "UTF-16", "The café near the naïve artist is open .", "café",
     "^na\\wve$"},
    {"chinese-utf16.par", "UTF-16", "我们 喜欢 这 本 书 。", "书", "^喜\\w$"},
};

// Whether this system reads `encoding`: Wine 8 has no GB18030 code page, which Windows has.
inline bool SystemReads(const char* encoding) {
  try {
    platform::TextToUtf8("", encoding);
    return true;
  } catch (const std::runtime_error&) {
    return false;
  }
}
