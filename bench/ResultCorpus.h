// A combined result of a million sentences, about a gigabyte, as the parser writes one. Like the
// text corpus it lives in a fixed place, /tmp/quillmark-bench-result.par, made once under a
// temporary name and renamed into place when whole; remove it by hand to reclaim the space.
#pragma once

#include <string>

namespace bench {

inline constexpr int kResultSentences = 1'000'000;
// One sentence in this many holds the word kRareWord; the others hold "cat" in its place.
inline constexpr int kRareEvery = 100;
inline constexpr const char* kRareWord = "fox";

// The result's path, making it first if it is missing.
const std::string& ResultCorpus();

// The same result in UTF-16 as Java writes it, a byte order mark and then big-endian units, twice
// the size, in /tmp/quillmark-bench-result-utf16.par; made from the first in the same way.
const std::string& ResultCorpusUtf16();

// A sentence of the parser's output, with `words` words in a realistic tree and dependencies.
std::string ParsedSentence(int words, const std::string& noun);

}  // namespace bench
