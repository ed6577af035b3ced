#include "results/SentenceIndex.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "results/AsciiView.h"
#include "results/PrintedLines.h"
#include "results/Sentence.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace results {
namespace {

// Adds `base + k + 1` for each bit k of `bits`, lowest first.
void AddBits(std::uint64_t bits, std::uint64_t base, std::vector<std::uint64_t>& begins) {
  for (; bits != 0; bits &= bits - 1)
    begins.push_back(base + static_cast<unsigned>(__builtin_ctzll(bits)) + 1);
}

#if defined(__SSE2__)
// Bit k set where block[k] is "\n" and block[k + 1] is "(" or, with `anyLine` all ones, anything;
// for k below 64.
std::uint64_t LineBeginsSse2(const char* block, __m128i anyLine) {
  const __m128i newline = _mm_set1_epi8('\n');
  const __m128i open = _mm_set1_epi8('(');
  std::uint64_t bits = 0;
  for (int part = 0; part < 4; ++part) {
    const char* at = block + 16 * part;
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
    bits |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_and_si128(
                _mm_cmpeq_epi8(here, newline), _mm_or_si128(_mm_cmpeq_epi8(next, open), anyLine))))}
            << (16 * part);
  }
  return bits;
}

std::size_t FindLineBeginsSse2(const char* block, std::size_t length, std::uint64_t base,
                               bool openingsOnly, std::vector<std::uint64_t>& begins) {
  const __m128i anyLine = openingsOnly ? _mm_setzero_si128() : _mm_set1_epi8(-1);
  std::size_t i = 0;
  for (; i + 64 <= length; i += 64) AddBits(LineBeginsSse2(block + i, anyLine), base + i, begins);
  return i;
}

// As LineBeginsSse2, for k below 32.
[[gnu::target("avx2")]] std::uint32_t LineBeginsAvx2(const char* block, __m256i anyLine) {
  const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block));
  const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 1));
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(
      _mm256_and_si256(_mm256_cmpeq_epi8(here, _mm256_set1_epi8('\n')),
                       _mm256_or_si256(_mm256_cmpeq_epi8(next, _mm256_set1_epi8('(')), anyLine))));
}

[[gnu::target("avx2")]] std::size_t FindLineBeginsAvx2(const char* block, std::size_t length,
                                                       std::uint64_t base, bool openingsOnly,
                                                       std::vector<std::uint64_t>& begins) {
  const __m256i anyLine = openingsOnly ? _mm256_setzero_si256() : _mm256_set1_epi8(-1);
  std::size_t i = 0;
  for (; i + 64 <= length; i += 64)
    AddBits(LineBeginsAvx2(block + i, anyLine) |
                std::uint64_t{LineBeginsAvx2(block + i + 32, anyLine)} << 32,
            base + i, begins);
  return i;
}
#endif

// Adds the offset of every line that begins at block(0, length], or with `openingsOnly` of those
// that begin with "(", where block[0] is the byte at `base`; block[length] is the last byte looked
// at. Sixty-four places at a time, with the widest compares the processor has: most stretches
// hold no sentence start at all.
void FindLineBegins(const char* block, std::size_t length, std::uint64_t base, bool openingsOnly,
                    std::vector<std::uint64_t>& begins) {
  std::size_t i = 0;
#if defined(__SSE2__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  i = avx2 ? FindLineBeginsAvx2(block, length, base, openingsOnly, begins)
           : FindLineBeginsSse2(block, length, base, openingsOnly, begins);
#endif
  for (; i < length; ++i)
    if (block[i] == '\n' && (!openingsOnly || block[i + 1] == '(')) begins.push_back(base + i + 1);
}

// Whether the dependencies that begin `head` come in pairs of equal listings, a blank line apart,
// as the parser lists each sentence's when asked for typedDependencies and
// typedDependenciesCollapsed. A listing the head cuts off is left out, and where the file goes on
// after the head, a last listing without its pair.
bool ListedTwice(std::string_view head, bool fileGoesOn) {
  std::vector<std::string_view> listings;
  std::size_t begin = std::string_view::npos;
  for (std::size_t at = 0, end; (end = head.find('\n', at)) != std::string_view::npos;
       at = end + 1) {
    if (KindOfLine(head.substr(at, end - at)) == TLineKind::Dependency) {
      if (begin == std::string_view::npos) begin = at;
    } else if (begin != std::string_view::npos) {
      listings.push_back(head.substr(begin, at - begin));
      begin = std::string_view::npos;
    }
  }
  if (fileGoesOn && listings.size() % 2 == 1) listings.pop_back();
  if (listings.empty() || listings.size() % 2 == 1) return false;
  for (std::size_t i = 0; i < listings.size(); i += 2)
    if (listings[i] != listings[i + 1]) return false;
  return true;
}

// Which lines begin sentences, learnt from the file's first sentence.
class TSentenceStarts {
 public:
  TSentenceStarts(TAsciiView& view, std::string_view head) : view_(view), headSize_(head.size()) {
    std::size_t at = 0;
    while (at < head.size()) {
      const std::size_t end = std::min(head.find('\n', at), head.size());
      const std::string_view line = head.substr(at, end - at);
      const TLineKind kind = KindOfLine(line);
      // The parser writes no NUL: this is UTF-16 read as another encoding, or no text at all.
      if (line.find('\0') != std::string_view::npos) throw TFormatError(at, {});
      if (kind != TLineKind::Blank && kind != TLineKind::Unparsed) {
        Learn(kind, line, head.substr(std::min(end + 1, head.size())));
        return;
      }
      at = end + 1;
    }
  }

  // Only lines that begin with "(" can begin a sentence.
  bool TreesOnly() const { return first_ == TLineKind::Tree; }
  // Every line that begins with "(" begins a sentence: a tree printed once, or "(())".
  bool EveryOpeningStarts() const { return TreesOnly() && !twice_; }

  // Keeps those of `lines`, whose beginnings are at block(0, length], that begin sentences;
  // block[0] is the view's byte at `base`.
  void Keep(const char* block, std::size_t length, std::uint64_t base,
            std::vector<std::uint64_t>& lines) {
    std::size_t kept = 0;
    for (const std::uint64_t line : lines) {
      const std::size_t at = static_cast<std::size_t>(line - base);
      std::string spill;
      std::string_view head(block + at, std::min(kLineHeadBytes, length + 1 - at));
      if (head.size() < kLineHeadBytes && head.find('\n') == std::string_view::npos)
        head = spill = view_.Read(line, kLineHeadBytes);
      if (Starts(KindOfLine(head))) lines[kept++] = line;
    }
    lines.resize(kept);
  }

 private:
  void Learn(TLineKind kind, std::string_view line, std::string_view rest) {
    first_ = kind;
    if (kind == TLineKind::Tree) {
      // Asked for oneline and penn, the parser prints each tree on one line and then again over
      // several: the second is no sentence of its own.
      try {
        ReadSentence(line);
        twice_ = KindOfLine(rest) == TLineKind::Tree && rest.find('\n') != std::string_view::npos &&
                 [&] {
                   try {
                     ReadSentence(rest.substr(0, rest.find('\n')));
                     return false;
                   } catch (const TFormatError&) {
                     return true;
                   }
                 }();
      } catch (const TFormatError&) {
      }
      return;
    }
    if (kind == TLineKind::Continued) throw TFormatError(0, {});
    if (kind == TLineKind::Dependency)
      twice_ = ListedTwice(std::string_view(line.data(), rest.data() + rest.size() - line.data()),
                           view_.Size() > headSize_);
    // Plain text looks like a line of tagged words, but does not read as one.
    if (kind == TLineKind::WordsAndTags) ReadSentence(line);
  }

  bool Starts(TLineKind kind) {
    const TLineKind previous = previous_;
    previous_ = kind;
    if (kind == TLineKind::Unparsed) {
      againDue_ = false;
      return true;
    }
    if (kind != first_) return false;
    // Tagged words are one line a sentence; rows and dependencies a run of lines.
    if (kind != TLineKind::Tree && kind != TLineKind::WordsAndTags && previous == kind)
      return false;
    if (kind == TLineKind::Tree || kind == TLineKind::Dependency) {
      const bool again = againDue_;
      againDue_ = twice_ && !again;
      return !again;
    }
    return true;
  }

  TAsciiView& view_;
  std::size_t headSize_;  // how much of the view the first sentence was learnt from
  TLineKind first_ = TLineKind::Tree;
  // Each sentence's first lines come twice: its tree on one line, then over several; or its
  // dependencies listed twice.
  bool twice_ = false;
  bool againDue_ = false;  // the next tree or listing is the one just seen again
  TLineKind previous_ = TLineKind::Blank;
};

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
  // Lines are found in the file's view, one byte a unit of its encoding.
  TAsciiView view(file);
  TReadBlock read(kBlockSize);
  TReadBlock narrowed(0);
  std::vector<std::uint64_t> begins;
  std::optional<TSentenceStarts> starts;
  // Each block with the byte before it in front: a newline that ends one block may start a line
  // that the next block opens. The file's start starts a line.
  char before = '\n';
  for (std::uint64_t at = 0, offset = 0;;) {
    const std::size_t got = file.ReadInto(offset, read.Data(), kBlockSize);
    if (got == 0) break;
    const std::span<char> block = view.Of({read.Data(), got}, offset, before == '\n', narrowed);
    offset += got;
    const std::size_t length = block.size();
    if (length == 0) continue;
    char* const buffer = block.data() - 1;
    buffer[0] = before;
    if (!starts) {
      try {
        starts.emplace(view, std::string_view(block.data(), length));
      } catch (const TFormatError&) {
        const std::string mark = file.Read(0, 2);
        throw std::runtime_error(
            "\"" + file.Path() +
            "\" is not the parser's output: it begins with no sentence of any of its output "
            "formats." +
            (file.UnitBytes() == 1 && (mark == "\xFE\xFF" || mark == "\xFF\xFE")
                 ? " It begins with the byte order mark of UTF-16, which the parser writes when "
                   "the texts are in UTF-16."
                 : ""));
      }
    }
    begins.clear();
    FindLineBegins(buffer, length, at - 1, starts->TreesOnly(), begins);
    if (!starts->EveryOpeningStarts()) starts->Keep(buffer, length, at - 1, begins);
    if (!view.Identity())
      for (std::uint64_t& begin : begins) begin = view.FileOffset(begin);
    if (!begins.empty()) found(begins);
    at += length;
    if (!goOn(offset)) return false;
    before = buffer[length];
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
