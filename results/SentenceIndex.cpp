#include "results/SentenceIndex.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace results {
namespace {

// Adds the offsets of the "(" that follow a "\n" at block[0, length), where block[0] is the byte at
// `base`; block[length] is the last byte looked at.
void FindLineOpenings(const char* block, std::size_t length, std::uint64_t base,
                      std::vector<std::uint64_t>& begins) {
  std::size_t i = 0;
#if defined(__SSE2__)
  // Sixteen places at a time; most chunks hold no sentence start at all.
  const __m128i newline = _mm_set1_epi8('\n');
  const __m128i open = _mm_set1_epi8('(');
  for (; i + 16 <= length; i += 16) {
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + i));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + i + 1));
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(here, newline)) &
                                          _mm_movemask_epi8(_mm_cmpeq_epi8(next, open)));
    while (mask != 0) {
      begins.push_back(base + i + static_cast<unsigned>(__builtin_ctz(mask)) + 1);
      mask &= mask - 1;
    }
  }
#endif
  for (; i < length; ++i)
    if (block[i] == '\n' && block[i + 1] == '(') begins.push_back(base + i + 1);
}

}  // namespace

void TSentenceIndex::Append(std::span<const std::uint64_t> begins) {
  begins_.insert(begins_.end(), begins.begin(), begins.end());
}

void TSentenceIndex::Finish() {
  if (begins_.capacity() - begins_.size() > begins_.size() / 8) begins_.shrink_to_fit();
}

std::size_t TSentenceIndex::SentenceAt(std::uint64_t offset) const {
  const auto after = std::upper_bound(begins_.begin(), begins_.end(), offset);
  return after == begins_.begin() ? 0 : static_cast<std::size_t>(after - begins_.begin() - 1);
}

bool ScanSentenceBegins(TResultFile& file,
                        const std::function<void(std::span<const std::uint64_t>)>& found,
                        const std::function<bool(std::uint64_t)>& goOn) {
  // A block, with the byte before it in front: a newline that ends one block may start a line
  // that the next block opens.
  std::vector<char> buffer(kBlockSize + 1);
  std::vector<std::uint64_t> begins;
  buffer[0] = '\n';  // the file's start starts a line
  for (std::uint64_t offset = 0;;) {
    const std::size_t length = file.ReadInto(offset, buffer.data() + 1, kBlockSize);
    if (length == 0) break;
    if (offset == 0 && buffer[1] != '(')
      throw std::runtime_error("\"" + file.Path() +
                               "\" is not the parser's output: line 1 does not start a tree.");
    begins.clear();
    FindLineOpenings(buffer.data(), length, offset - 1, begins);
    if (!begins.empty()) found(begins);
    offset += length;
    if (!goOn(offset)) return false;
    buffer[0] = buffer[length];
  }
  return true;
}

std::optional<TSentenceIndex> BuildIndex(TResultFile& file,
                                         const std::function<bool(std::uint64_t)>& goOn) {
  TSentenceIndex index(file.Size());
  const auto found = [&](std::span<const std::uint64_t> begins) {
    // The first block tells how dense the sentences are; an eighth more is room for the rest
    // being denser.
    if (index.Count() == 0) {
      const std::uint64_t blocks = (file.Size() + kBlockSize - 1) / kBlockSize;
      index.Reserve(static_cast<std::size_t>(begins.size() * blocks * 9 / 8));
    }
    index.Append(begins);
  };
  if (!ScanSentenceBegins(file, found, goOn)) return std::nullopt;
  index.Finish();
  return index;
}

}  // namespace results
