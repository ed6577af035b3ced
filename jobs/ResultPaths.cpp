/*
 * Gives each text a result path by replacing its name's extension with ".par". It remembers every
 * stem in an open-addressed table, so that a later clash falls back to the whole path. The stems
 * are views into the callers' paths or into longer_, a deque whose strings stay in place as it
 * grows.
 */
#include "jobs/ResultPaths.h"

#include <functional>

#include "platform/platform.h"

namespace jobs {

std::string_view ResultStem(std::string_view textPath, char separator) {
  const auto nameStart = platform::LastSeparator(textPath, separator);
  const auto dot = textPath.rfind('.');
  // A dot counts only after the last separator: "v1.2/readme" keeps its whole path as its stem.
  const bool dotInName =
      dot != std::string_view::npos && (nameStart == std::string_view::npos || dot > nameStart);
  return textPath.substr(0, dotInName ? dot : textPath.size());
}

const std::string& TResultPaths::Next(std::string_view textPath) {
  std::string_view stem = ResultStem(textPath, separator_);
  if (!Take(stem)) {
    // Whole paths differ from one text to the next, but one may be another's stem ("a.TXT" of
    // "a.TXT.txt"); ".par" is added until the name is free.
    stem = textPath;
    while (!Take(stem)) stem = longer_.emplace_back(std::string(stem) + ".par");
  }
  return result_.assign(stem).append(".par");
}

bool TResultPaths::Take(std::string_view stem) {
  // Growing before the insert keeps the table at most half full, so the probe below always meets a
  // free slot; with 1024 slots, the 513th stem doubles the table.
  if (2 * (taken_ + 1) > slots_.size()) Grow();
  const std::size_t hash = std::hash<std::string_view>{}(stem);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    TSlot& slot = slots_[i];
    if (!slot.Stem.data()) {
      slot = {hash, stem};
      ++taken_;
      return true;
    }
    if (slot.Hash == hash && slot.Stem == stem) return false;
  }
}

void TResultPaths::Grow() {
  std::vector<TSlot> old(slots_.size() * 2);
  old.swap(slots_);
  // The stems in the old table all differ, so each goes to the first free slot from its stored
  // hash, with no comparing.
  const std::size_t mask = slots_.size() - 1;
  for (const TSlot& slot : old) {
    if (!slot.Stem.data()) continue;
    std::size_t i = slot.Hash & mask;
    while (slots_[i].Stem.data()) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

}  // namespace jobs
