// One sentence of a result file, by its number.
#pragma once

#include <cstddef>
#include <string>

#include "results/ResultFile.h"
#include "results/Sentence.h"
#include "results/SentenceIndex.h"

namespace results {

// The bytes of sentence `number`, as the parser wrote them.
std::string SentenceBytes(TResultFile& file, const TSentenceIndex& index, std::size_t number);

// Reads sentence `number`. Bytes that are not the parser's output throw std::runtime_error naming
// the file and the line.
TSentence ReadSentenceAt(TResultFile& file, const TSentenceIndex& index, std::size_t number);

}  // namespace results
