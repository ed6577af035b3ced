#define PCRE2_CODE_UNIT_WIDTH 8
#include "results/SentenceSearch.h"

#include <pcre2.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <stdexcept>

#include "results/ResultSentence.h"

namespace results {
namespace {

// Work one expression may do on one word, in the engine's match-limit steps: far more than any
// sensible expression needs, and a small fraction of a second.
constexpr std::uint32_t kMatchLimit = 10'000'000;

// The JIT's stack grows to 1 MB; a match that needs more runs in the interpreter, as the path
// filter's do.
constexpr std::size_t kJitStackStart = 32 * 1024;
constexpr std::size_t kJitStackMaximum = 1024 * 1024;

// A file is searched by as many cores as it has stretches of this size, and at most this many.
constexpr std::uint64_t kLeastPartBytes = 8 << 20;
constexpr std::uint64_t kMostParts = 8;

// How much of a word a message shows: a word may be megabytes long.
constexpr std::size_t kShownWordBytes = 80;

// The first letters of `word`, cut at a letter's edge, with "..." when it was cut.
std::string Shortened(const std::string& word) {
  if (word.size() <= kShownWordBytes) return word;
  std::size_t end = kShownWordBytes;
  while (end > 0 && (static_cast<unsigned char>(word[end]) & 0xC0) == 0x80) --end;
  return word.substr(0, end) + "...";
}

std::string EngineMessage(int code) {
  PCRE2_UCHAR buffer[256];
  const int length = pcre2_get_error_message(code, buffer, sizeof buffer);
  return length < 0
             ? "regular expression error " + std::to_string(code)
             : std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length));
}

// The needle's byte that occurs least in `sample`, which the search then looks for first.
std::size_t RarestByte(const std::string& needle, std::string_view sample) {
  std::array<std::size_t, 256> counts{};
  for (const char c : sample) ++counts[static_cast<unsigned char>(c)];
  std::size_t rarest = 0;
  for (std::size_t i = 1; i < needle.size(); ++i)
    if (counts[static_cast<unsigned char>(needle[i])] <
        counts[static_cast<unsigned char>(needle[rarest])])
      rarest = i;
  return rarest;
}

// Sentences' texts in UTF-8, in rising order, read from the file in blocks rather than one by one;
// no block reaches past `end`, where the sentences searched end. A block holds at least `least`
// bytes, where the file has them.
class TSentenceTexts {
 public:
  TSentenceTexts(TResultFile& file, const TSentenceIndex& index, std::uint64_t end,
                 std::size_t least = 0)
      : file_(file),
        index_(index),
        block_(std::max(kBlockSize, least)),
        end_(end),
        utf8_(file.Encoding() == "UTF-8") {}

  // The block of the file from `start` on.
  std::string_view Load(std::uint64_t start) {
    start_ = start;
    length_ = file_.ReadInto(
        start, block_.Data(),
        static_cast<std::size_t>(std::min<std::uint64_t>(block_.Size(), end_ - start)));
    return {block_.Data(), length_};
  }

  // Whether the block loaded last holds all of sentence `number`.
  bool Holds(std::size_t number) const {
    return index_.Begin(number) >= start_ && index_.End(number) <= start_ + length_;
  }

  // Sentence `number`'s text, until the next call; it loads the sentence's block when the last
  // one does not hold it. Throws TFormatError for a sentence longer than kMaxSentenceBytes.
  std::string_view Text(std::size_t number) {
    const std::uint64_t begin = index_.Begin(number);
    const std::uint64_t end = index_.End(number);
    if (!Holds(number)) {
      // SentenceBytes refuses a sentence that long.
      if (end - begin > kMaxSentenceBytes) return converted_ = SentenceBytes(file_, index_, number);
      block_.Grow(static_cast<std::size_t>(end - begin));
      Load(begin);
    }
    const std::string_view bytes(block_.Data() + (begin - start_),
                                 static_cast<std::size_t>(end - begin));
    if (utf8_) return bytes;
    return converted_ = file_.ToUtf8(bytes);
  }

 private:
  TResultFile& file_;
  const TSentenceIndex& index_;
  TReadBlock block_;
  std::uint64_t end_;
  std::uint64_t start_ = 0;
  std::size_t length_ = 0;
  bool utf8_;
  std::string converted_;
};

}  // namespace

struct TSentenceSearch::TExpression {
  pcre2_code* code = nullptr;
  pcre2_match_data* data = nullptr;
  pcre2_match_context* context = nullptr;
  pcre2_jit_stack* jitStack = nullptr;
  bool jit = false;  // whether the JIT compiled it, where its own entry is the quicker
  ~TExpression() {
    pcre2_match_context_free(context);
    pcre2_jit_stack_free(jitStack);
    pcre2_match_data_free(data);
    pcre2_code_free(code);
  }
};

TSentenceSearch::TSentenceSearch(std::string text, bool regularExpression)
    : text_(std::move(text)) {
  if (text_.empty()) throw std::runtime_error("There is nothing to search for.");
  if (!regularExpression) {
    if (text_.find_first_of(" \t\r\n") != std::string::npos)
      throw std::runtime_error("A word holds no blanks: \"" + Shortened(text_) + "\".");
    return;
  }
  expression_ = std::make_unique<TExpression>();
  int error = 0;
  PCRE2_SIZE offset = 0;
  // Unicode's properties for \w, \d, \s and their kin, as a linguist expects of "ü", "中" or an
  // Arabic letter; the JIT and the interpreter then also agree on letters of several bytes.
  expression_->code =
      pcre2_compile(reinterpret_cast<PCRE2_SPTR>(text_.data()), text_.size(),
                    PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF, &error, &offset, nullptr);
  if (!expression_->code)
    throw std::runtime_error(EngineMessage(error) + " (at offset " + std::to_string(offset) + ")");
  expression_->jit = pcre2_jit_compile(expression_->code, PCRE2_JIT_COMPLETE) == 0;
  expression_->data = pcre2_match_data_create_from_pattern(expression_->code, nullptr);
  expression_->context = pcre2_match_context_create(nullptr);
  pcre2_set_match_limit(expression_->context, kMatchLimit);
  expression_->jitStack = pcre2_jit_stack_create(kJitStackStart, kJitStackMaximum, nullptr);
  pcre2_jit_stack_assign(expression_->context, nullptr, expression_->jitStack);
}

TSentenceSearch::~TSentenceSearch() = default;

bool TSentenceSearch::MatchesText(std::string_view text) {
  if (!expression_) return text == text_;
  const auto subject = reinterpret_cast<PCRE2_SPTR>(text.data());
  int result = expression_->jit ? pcre2_jit_match(expression_->code, subject, text.size(), 0, 0,
                                                  expression_->data, expression_->context)
                                : pcre2_match(expression_->code, subject, text.size(), 0, 0,
                                              expression_->data, expression_->context);
  if (result == PCRE2_ERROR_JIT_STACKLIMIT)
    result = pcre2_match(expression_->code, subject, text.size(), 0, PCRE2_NO_JIT,
                         expression_->data, expression_->context);
  if (result >= 0) return true;
  if (result == PCRE2_ERROR_NOMATCH) return false;
  throw std::runtime_error("The expression cannot be searched in \"" +
                           Shortened(std::string(text)) + "\": " + EngineMessage(result));
}

TMarks TSentenceSearch::Mark(const TSentence& sentence) {
  TMarks marks{std::vector<bool>(sentence.Nodes.size()), std::vector<bool>(sentence.Words.size())};
  for (std::size_t word = 0; word < sentence.Words.size(); ++word)
    marks.Words[word] = MatchesText(sentence.Words[word]);
  if (expression_)
    for (std::size_t node = 0; node < sentence.Nodes.size(); ++node)
      marks.Nodes[node] =
          !sentence.Nodes[node].Label.empty() && MatchesText(sentence.Nodes[node].Label);
  return marks;
}

bool TSentenceSearch::Matches(const TSentence& sentence) {
  const TMarks marks = Mark(sentence);
  return std::find(marks.Words.begin(), marks.Words.end(), true) != marks.Words.end() ||
         std::find(marks.Nodes.begin(), marks.Nodes.end(), true) != marks.Nodes.end();
}

bool TSentenceSearch::MatchesRead(std::string_view text) {
  return checker_.Matches(text, [&](std::string_view seen, bool word) {
    return (word || expression_) && MatchesText(seen);
  });
}

std::optional<std::vector<std::size_t>> TSentenceSearch::FindIn(
    TResultFile& file, const TSentenceIndex& index,
    const std::function<bool(std::uint64_t)>& goOn) {
  // Each core searches a stretch of sentences of its own, with its own search and its own handle
  // on the file: checking every sentence a common word is in takes longer than reading them.
  const std::size_t parts = static_cast<std::size_t>(std::clamp<std::uint64_t>(
      std::min<std::uint64_t>(std::thread::hardware_concurrency(), kMostParts), 1,
      std::max<std::uint64_t>(1, index.FileSize() / kLeastPartBytes)));
  const auto range = [&](std::size_t part) {
    return TSentenceRange{index.Count() * part / parts, index.Count() * (part + 1) / parts};
  };
  if (parts == 1) return FindInRange(file, index, range(0), goOn);

  std::atomic<bool> stop = false;
  std::vector<std::atomic<std::uint64_t>> searched(parts);
  const auto total = [&] {
    std::uint64_t bytes = 0;
    for (const auto& part : searched) bytes += part.load();
    return bytes;
  };
  std::vector<std::optional<std::vector<std::size_t>>> found(parts);
  std::vector<std::exception_ptr> errors(parts);
  std::vector<std::future<void>> others;
  for (std::size_t part = 1; part < parts; ++part)
    others.push_back(std::async(std::launch::async, [&, part] {
      try {
        TSentenceSearch search(text_, expression_ != nullptr);
        TResultFile own(file.Path(), file.Encoding());
        found[part] = search.FindInRange(own, index, range(part), [&](std::uint64_t bytes) {
          searched[part] = bytes;
          return !stop;
        });
      } catch (...) {
        errors[part] = std::current_exception();
        stop = true;
      }
    }));
  // Only this thread tells `goOn`, which may belong to a window's worker.
  const auto goOnAll = [&] {
    if (!stop && !goOn(total())) stop = true;
    return !stop;
  };
  try {
    found[0] = FindInRange(file, index, range(0), [&](std::uint64_t bytes) {
      searched[0] = bytes;
      return goOnAll();
    });
  } catch (...) {
    errors[0] = std::current_exception();
    stop = true;
  }
  for (std::future<void>& other : others)
    while (other.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) goOnAll();
  for (const std::exception_ptr& error : errors)
    if (error) std::rethrow_exception(error);
  std::vector<std::size_t> all;
  for (const auto& part : found) {
    if (!part) return std::nullopt;
    all.insert(all.end(), part->begin(), part->end());
  }
  return all;
}

std::optional<std::vector<std::size_t>> TSentenceSearch::FindInRange(
    TResultFile& file, const TSentenceIndex& index, TSentenceRange range,
    const std::function<bool(std::uint64_t)>& goOn) {
  if (range.First == range.Last) return std::vector<std::size_t>{};
  if (!expression_) return FindWord(file, index, range, goOn);
  TSentenceTexts texts(file, index, index.End(range.Last - 1));
  std::vector<std::size_t> found;
  for (std::size_t sentence = range.First; sentence < range.Last; ++sentence) {
    try {
      if (MatchesRead(texts.Text(sentence))) found.push_back(sentence);
    } catch (const TFormatError&) {
    }
    if (sentence % 1024 == 1023 && !goOn(index.End(sentence) - index.Begin(range.First)))
      return std::nullopt;
  }
  return found;
}

// A word stands in a tree as "(TAG word)", so " word)" finds where the parser may have written it
// at the speed of the disk. A file without trees holds the word in other forms ("word/TAG",
// "word-3", a CoNLL row's column), so there the word alone is looked for. Each sentence found is
// checked as the reader reads it, so that one that is not the parser's output, or holds the bytes
// elsewhere, is no find.
std::optional<std::vector<std::size_t>> TSentenceSearch::FindWord(
    TResultFile& file, const TSentenceIndex& index, TSentenceRange range,
    const std::function<bool(std::uint64_t)>& goOn) {
  bool trees = false;
  try {
    trees = ReadSentence(SentenceBytes(file, index, 0)).HasTree;
  } catch (const TFormatError&) {
  }
  // The word as the file writes it; one its encoding cannot write is in no sentence.
  const std::optional<std::string> encoded = file.FromUtf8(trees ? " " + text_ + ")" : text_);
  if (!encoded) return std::vector<std::size_t>{};
  const std::string& needle = *encoded;
  // In UTF-16 a find counts only where a unit begins.
  const std::size_t unit = file.UnitBytes();
  const std::uint64_t unitsBegin = file.TextBegin();
  const std::uint64_t first = index.Begin(range.First);
  const std::uint64_t end = index.End(range.Last - 1);
  // Twice the word, so that each block goes on past the repeated end of the one before.
  TSentenceTexts texts(file, index, end, 2 * needle.size());
  std::vector<std::size_t> found;
  std::size_t rare = 0;
  std::uint64_t skipTo = first;  // finds before this are in a sentence checked already
  for (std::uint64_t start = first;;) {
    const std::string_view block = texts.Load(start);
    const std::size_t length = block.size();
    if (start == first) rare = RarestByte(needle, block);
    for (std::size_t at = static_cast<std::size_t>(std::max(skipTo, start) - start);
         at + needle.size() <= length;) {
      const char* hit = static_cast<const char*>(
          std::memchr(block.data() + at + rare, needle[rare], length - needle.size() + 1 - at));
      if (!hit) break;
      const std::size_t candidate = static_cast<std::size_t>(hit - block.data()) - rare;
      at = candidate + 1;
      if (std::memcmp(block.data() + candidate, needle.data(), needle.size()) != 0) continue;
      if (unit > 1 && (start + candidate - unitsBegin) % unit != 0) continue;
      const std::size_t sentence = index.SentenceAt(start + candidate);
      try {
        // One the block holds only in part is read on its own, the block kept for the scan.
        std::string apart;
        if (MatchesRead(texts.Holds(sentence)
                            ? texts.Text(sentence)
                            : std::string_view(apart = SentenceBytes(file, index, sentence))))
          found.push_back(sentence);
      } catch (const TFormatError&) {
      }
      skipTo = index.End(sentence);
      if (skipTo >= start + length) break;
      at = static_cast<std::size_t>(skipTo - start);
    }
    if (start + length >= end || length == 0) return found;
    // The next block repeats the end of this one, where a find may have begun.
    start = std::max(start + length - (needle.size() - 1), skipTo);
    if (!goOn(start - first)) return std::nullopt;
  }
}

}  // namespace results
