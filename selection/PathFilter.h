// Checks the texts whose full path contains a match of a Perl-style regular expression.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "selection/TextList.h"

namespace selection {

// The matching work one filter pass may do over all its paths, in the engine's match-limit
// steps: about a second on a current machine. Ordinary expressions use a small part of it, even
// over a million paths.
inline constexpr std::uint64_t kFilterWorkBudget = std::uint64_t{1} << 28;

// A compiled filter expression for one pass. Construction throws std::runtime_error with the
// engine's message when the expression is invalid. The matches together may do kFilterWorkBudget
// steps of work; the match that would go beyond throws instead, as a search that runs away does.
class TPathFilter {
 public:
  explicit TPathFilter(const std::string& expression);
  ~TPathFilter();
  TPathFilter(const TPathFilter&) = delete;
  TPathFilter& operator=(const TPathFilter&) = delete;

  // Whether the expression matches anywhere in `path`.
  bool Matches(std::string_view path);

  // The work the matches so far were granted.
  std::uint64_t WorkSpent() const { return workSpent_; }

 private:
  struct TCompiled;
  struct TEngine;

  // The engine's result for one search, within what is left of the budget.
  int Search(const TCompiled& compiled, std::uint32_t options, std::string_view path);

  std::unique_ptr<TEngine> engine_;
  std::uint64_t workSpent_ = 0;
};

// Checks exactly the entries that match, makes the last of them current and its folder the
// current folder. An empty list is left alone. On an error every entry is left unchecked, the
// current item is untouched, and the error is thrown.
void ApplyFilter(TTextList& list, const std::string& expression);

// The filter box's text without leading and trailing blanks and control characters.
std::string TrimFilterText(std::string_view text);

}  // namespace selection
