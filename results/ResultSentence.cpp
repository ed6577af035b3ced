#include "results/ResultSentence.h"

#include <stdexcept>
#include <string>

namespace results {

std::string SentenceBytes(TResultFile& file, const TSentenceIndex& index, std::size_t number) {
  return file.Read(index.Begin(number), index.End(number) - index.Begin(number));
}

TSentence ReadSentenceAt(TResultFile& file, const TSentenceIndex& index, std::size_t number) {
  try {
    return ReadSentence(SentenceBytes(file, index, number));
  } catch (const TFormatError& error) {
    throw std::runtime_error("\"" + file.Path() + "\", line " +
                             std::to_string(file.LineOf(index.Begin(number) + error.Offset)) + ": " +
                             error.what());
  }
}

}  // namespace results
