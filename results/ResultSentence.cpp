#include "results/ResultSentence.h"

#include <stdexcept>
#include <string>

namespace results {

std::string SentenceBytes(TResultFile& file, const TSentenceIndex& index, std::size_t number) {
  const std::uint64_t length = index.End(number) - index.Begin(number);
  if (length > kMaxSentenceBytes)
    throw TFormatError(0, "This sentence is too long to be the parser's output.");
  return file.Read(index.Begin(number), static_cast<std::size_t>(length));
}

TSentence ReadSentenceAt(TResultFile& file, const TSentenceIndex& index, std::size_t number) {
  try {
    return ReadSentence(SentenceBytes(file, index, number));
  } catch (const TFormatError& error) {
    throw std::runtime_error("\"" + file.Path() + "\", line " +
                             std::to_string(file.LineOf(index.Begin(number) + error.Offset)) +
                             ": " + error.what());
  }
}

}  // namespace results
