#include "record/ResultNames.h"

#include <algorithm>
#include <deque>
#include <functional>

#include "platform/platform.h"

namespace record {
namespace {

// Results without ".par", by stem, mostly views of the texts' paths. A run may list a hundred
// thousand texts, and a node per text would cost as much as writing the script, so this is an
// open-addressed table, kept at most half full.
class TStems {
 public:
  struct TSlot {
    std::size_t Hash = 0;
    std::string_view Stem;  // no data where the slot is free
    std::string_view Text;  // the text the stem is given to
  };

  // The stem's slot, a free one where no text has it.
  TSlot& Find(std::string_view stem) {
    if (2 * (taken_ + 1) > slots_.size()) Grow();
    const std::size_t hash = std::hash<std::string_view>{}(stem);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      TSlot& slot = slots_[i];
      if (!slot.Stem.data()) return slot = {hash, {}, {}};
      if (slot.Hash == hash && slot.Stem == stem) return slot;
    }
  }
  void Take(TSlot& slot, std::string_view stem, std::string_view text) {
    slot.Stem = stem;
    slot.Text = text;
    ++taken_;
  }

 private:
  void Grow() {
    std::vector<TSlot> old(slots_.size() * 2);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const TSlot& slot : old) {
      if (!slot.Stem.data()) continue;
      std::size_t i = slot.Hash & mask;
      while (slots_[i].Stem.data()) i = (i + 1) & mask;
      slots_[i] = slot;
    }
  }

  std::vector<TSlot> slots_ = std::vector<TSlot>(1024);
  std::size_t taken_ = 0;
};

// Of two texts with one stem, the one that keeps it: the usual extension first, then byte order.
bool KeepsStem(std::string_view text, std::string_view other, std::size_t stemSize) {
  const bool usual = text.substr(stemSize) == ".txt", otherUsual = other.substr(stemSize) == ".txt";
  return usual != otherUsual ? usual : text < other;
}

std::vector<std::string_view> Paths(const selection::TTextList& list) {
  std::vector<std::string_view> paths;
  paths.reserve(static_cast<std::size_t>(list.Count()));
  for (int i = 0; i < list.Count(); ++i) paths.push_back(list.Entry(i).Path);
  return paths;
}

}  // namespace

std::string_view ResultStem(std::string_view textPath, char separator) {
  const auto nameStart = platform::LastSeparator(textPath, separator);
  const auto dot = textPath.rfind('.');
  const bool dotInName =
      dot != std::string_view::npos && (nameStart == std::string_view::npos || dot > nameStart);
  return textPath.substr(0, dotInName ? dot : textPath.size());
}

TResultNames::TResultNames(const selection::TTextList& list, char separator)
    : TResultNames(Paths(list), separator) {}

TResultNames::TResultNames(const std::vector<std::string_view>& texts, char separator)
    : separator_(separator) {
  TStems stems;
  std::vector<std::string_view> others;
  for (const std::string_view text : texts) {
    const std::string_view stem = ResultStem(text, separator);
    TStems::TSlot& slot = stems.Find(stem);
    if (!slot.Stem.data()) {
      stems.Take(slot, stem, text);
    } else if (KeepsStem(text, slot.Text, stem.size())) {
      others.push_back(slot.Text);
      slot.Text = text;
    } else {
      others.push_back(text);
    }
  }
  // In byte order, so that the names do not depend on the list's order. A whole name may be
  // another's stem ("a.TXT" of "a.TXT.txt"); ".par" is added until the name is free.
  std::sort(others.begin(), others.end());
  std::deque<std::string> longer;
  for (const std::string_view text : others) {
    std::string_view name = text;
    for (TStems::TSlot* slot = &stems.Find(name); slot->Stem.data(); slot = &stems.Find(name))
      name = longer.emplace_back(std::string(name) + ".par");
    stems.Take(stems.Find(name), name, text);
    wholeNames_.emplace(text, name);
  }
}

std::string TResultNames::Of(std::string_view text) const {
  if (!wholeNames_.empty())
    if (const auto found = wholeNames_.find(std::string(text)); found != wholeNames_.end())
      return found->second + ".par";
  return std::string(ResultStem(text, separator_)) + ".par";
}

}  // namespace record
