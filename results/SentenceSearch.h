// Finding sentences: by a word, exactly as the parser wrote it, or by a Perl-style regular
// expression that is searched in each word and each label (part-of-speech tags and phrases).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "results/ResultFile.h"
#include "results/Sentence.h"
#include "results/SentenceIndex.h"

namespace results {

// What matched in one sentence.
struct TMarks {
  std::vector<bool> Nodes;  // labels
  std::vector<bool> Words;
};

class TSentenceSearch {
 public:
  // Throws std::runtime_error with the engine's message when the expression is invalid, and when
  // the search is empty.
  TSentenceSearch(std::string text, bool regularExpression);
  ~TSentenceSearch();
  TSentenceSearch(const TSentenceSearch&) = delete;
  TSentenceSearch& operator=(const TSentenceSearch&) = delete;

  // What matches in `sentence`. Throws std::runtime_error when an expression would take too much
  // work on it.
  TMarks Mark(const TSentence& sentence);
  bool Matches(const TSentence& sentence);

  // The sentences of `file` that match, counted from 0, in order; nothing when `goOn`, called
  // with the bytes searched so far, stopped the search. A sentence that is not the parser's
  // output matches nothing. A large file is searched by several threads, each with a handle of
  // its own on the file; `goOn` is called on this one alone.
  std::optional<std::vector<std::size_t>> FindIn(TResultFile& file, const TSentenceIndex& index,
                                                 const std::function<bool(std::uint64_t)>& goOn);

 private:
  struct TExpression;
  bool MatchesText(std::string_view text);
  // Whether `text` is a sentence the reader reads and it matches.
  bool MatchesRead(std::string_view text);
  // Sentences First to Last - 1, where `goOn` hears the bytes searched since First began.
  struct TSentenceRange {
    std::size_t First, Last;
  };
  std::optional<std::vector<std::size_t>> FindInRange(
      TResultFile& file, const TSentenceIndex& index, TSentenceRange range,
      const std::function<bool(std::uint64_t)>& goOn);
  std::optional<std::vector<std::size_t>> FindWord(TResultFile& file, const TSentenceIndex& index,
                                                   TSentenceRange range,
                                                   const std::function<bool(std::uint64_t)>& goOn);

  std::string text_;
  std::unique_ptr<TExpression> expression_;
  TSentenceChecker checker_;
};

}  // namespace results
