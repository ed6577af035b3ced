#include "jobs/ResultPaths.h"

#include "platform/platform.h"

namespace jobs {

std::string_view ResultStem(std::string_view textPath, char separator) {
  const auto nameStart = platform::LastSeparator(textPath, separator);
  const auto dot = textPath.rfind('.');
  const bool dotInName =
      dot != std::string_view::npos && (nameStart == std::string_view::npos || dot > nameStart);
  return textPath.substr(0, dotInName ? dot : textPath.size());
}

const std::string& TResultPaths::Next(std::string_view textPath) {
  std::string_view stem = ResultStem(textPath, separator_);
  if (!taken_.insert(stem).second) {
    // Whole paths differ from one text to the next, but one may be another's stem ("a.TXT" of
    // "a.TXT.txt"); ".par" is added until the name is free.
    stem = textPath;
    while (!taken_.insert(stem).second) stem = longer_.emplace_back(std::string(stem) + ".par");
  }
  return result_.assign(stem).append(".par");
}

}  // namespace jobs
