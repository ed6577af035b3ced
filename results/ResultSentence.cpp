/*
 * Fetches one indexed sentence's bytes, converts them to UTF-8 and parses them. A parse error's
 * offset in the text becomes a file and line: the line of the sentence's first byte plus the
 * newlines before the error.
 */
#include "results/ResultSentence.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace results {

std::string SentenceBytes(TResultFile& file, const TSentenceIndex& index, std::size_t number) {
  const std::uint64_t length = index.End(number) - index.Begin(number);
  // The length is checked before Read so that a huge span between index entries is never
  // allocated.
  if (length > kMaxSentenceBytes)
    throw TFormatError(0, "This sentence is too long to be the parser's output.");
  return file.ToUtf8(file.Read(index.Begin(number), static_cast<std::size_t>(length)));
}

TSentence ReadSentenceAt(TResultFile& file, const TSentenceIndex& index, std::size_t number) {
  std::string text;
  try {
    text = SentenceBytes(file, index, number);
    return ReadSentence(text);
  } catch (const TFormatError& error) {
    // The error's place is in the text, which may be longer than the file's bytes for it.
    const auto lines = std::count(
        text.begin(),
        text.begin() + static_cast<std::ptrdiff_t>(std::min(error.Offset, text.size())), '\n');
    throw std::runtime_error(
        "\"" + file.Path() + "\", line " +
        std::to_string(file.LineOf(index.Begin(number)) + static_cast<std::uint64_t>(lines)) +
        ": " + error.what());
  }
}

}  // namespace results
