// One sentence of a result file, by its number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "results/ResultFile.h"
#include "results/Sentence.h"
#include "results/SentenceIndex.h"

namespace results {

// The most bytes a sentence may take: the parser's longest take a few hundred kilobytes, and a
// file that is no result must not be read whole into memory as one sentence.
inline constexpr std::uint64_t kMaxSentenceBytes = std::uint64_t{16} << 20;

// The text of sentence `number` in UTF-8, as the parser wrote it in the file's encoding. Throws
// TFormatError for a sentence longer than kMaxSentenceBytes.
std::string SentenceBytes(TResultFile& file, const TSentenceIndex& index, std::size_t number);

// Reads sentence `number`. Bytes that are not the parser's output throw std::runtime_error naming
// the file and the line.
TSentence ReadSentenceAt(TResultFile& file, const TSentenceIndex& index, std::size_t number);

}  // namespace results
