// Checks the texts whose full path contains a match of a Perl-style regular expression.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "selection/TextList.h"

namespace selection {

// A compiled filter expression. Construction throws std::runtime_error with the engine's message
// when the expression is invalid; a search that would run away throws instead of hanging.
class TPathFilter {
 public:
  explicit TPathFilter(const std::string& expression);
  ~TPathFilter();
  TPathFilter(const TPathFilter&) = delete;
  TPathFilter& operator=(const TPathFilter&) = delete;

  bool Matches(std::string_view path) const;

 private:
  struct TEngine;
  std::unique_ptr<TEngine> engine_;
};

// Whether `expression` matches anywhere in `path`.
bool MatchesFilter(const std::string& expression, std::string_view path);

// Checks exactly the entries that match, makes the last of them current and its folder the
// current folder. An empty list is left alone. On an error every entry is left unchecked, the
// current item is untouched, and the error is thrown.
void ApplyFilter(TTextList& list, const std::string& expression);

// The filter box's text without leading and trailing blanks and control characters.
std::string TrimFilterText(std::string_view text);

}  // namespace selection
