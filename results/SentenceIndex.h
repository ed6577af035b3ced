// Where each sentence of a parser's result begins. The parser prints the same formats for every
// sentence, in its own order, so the file's first sentence tells which kind of line begins one:
// its tree (from the start of a line, every other line of it indented), its tagged words, its
// first CoNLL row or its first dependency. A line "(())", a sentence not parsed, always does.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "results/ResultFile.h"

namespace results {

class TSentenceIndex {
 public:
  TSentenceIndex() = default;
  explicit TSentenceIndex(std::uint64_t fileSize) : fileSize_(fileSize) {}

  void Append(std::span<const std::uint64_t> begins);
  // Room for about this many sentences, so that the index seldom grows by copying itself.
  void Reserve(std::size_t sentences) { begins_.reserve(sentences); }
  // Lets go of the room that growing left unused, when it is much.
  void Finish();

  std::size_t Count() const { return begins_.size(); }
  std::uint64_t Begin(std::size_t sentence) const { return begins_[sentence]; }
  // Where the sentence's bytes end: where the next one begins, or the end of the file.
  std::uint64_t End(std::size_t sentence) const {
    return sentence + 1 < begins_.size() ? begins_[sentence + 1] : fileSize_;
  }
  // The sentence that holds the byte at `offset`; the first when it comes before all.
  std::size_t SentenceAt(std::uint64_t offset) const;

  std::uint64_t FileSize() const { return fileSize_; }

 private:
  std::vector<std::uint64_t> begins_;
  std::uint64_t fileSize_ = 0;
};

// Finds where sentences begin in `file`, block by block. `found` gets each block's beginnings in
// order; `goOn` gets the bytes read so far after each block and stops the scan when it returns
// false. Returns whether the whole file was read. Throws std::runtime_error when the file does not
// start as the parser's output does, naming the file.
bool ScanSentenceBegins(TResultFile& file,
                        const std::function<void(std::span<const std::uint64_t>)>& found,
                        const std::function<bool(std::uint64_t bytesRead)>& goOn);

// The whole index of `file`, or nothing when `goOn` stopped it.
std::optional<TSentenceIndex> BuildIndex(TResultFile& file,
                                         const std::function<bool(std::uint64_t)>& goOn);

}  // namespace results
