// The dependencies' arcs under the words, laid out as a reader can follow them: an arc that
// overlaps another takes a level of its own, an arc goes below the arcs it spans, each arc ends
// at its own point under its word, and its name sits under its line, clear of every other line
// and name. In O(n log n) for n dependencies.
#pragma once

#include <algorithm>
#include <vector>

#include "results/Sentence.h"
#include "results/TreeLayout.h"

namespace results {

class TArcPlan {
 public:
  // `slotOfWord` is where on the words' line each word is drawn: the words of a collapsed phrase
  // share one place, and the arcs between them are left out.
  TArcPlan(const TSentence& sentence, const std::vector<int>& slotOfWord, int slots,
           const TMeasure& measure, const TLayoutOptions& options);

  // Half the width a place on the words' line takes, whose text takes `textHalf` on either side:
  // room for the ends of its arcs, and more where their names need it.
  double HalfWidth(int slot, double textHalf) const {
    const auto at = static_cast<std::size_t>(slot);
    return std::max(textHalf, endsHalf_[at]) + extra_[at];
  }
  // With the places' centres at `slotX`, widens the places whose arcs are too short for their
  // names; false when every name fits. Words are spread only where a name needs it.
  bool Widen(const std::vector<double>& slotX);
  // Widens every place to hold half of each of its arcs' names beside its ends, which fits every
  // name wherever the places are.
  void WidenFully();

  // The arcs, with the places' centres at `slotX` and the arcs leaving the words at `top`.
  std::vector<TPlacedArc> Place(const std::vector<double>& slotX, double top) const;

 private:
  struct TArc {
    const TDependency* Dependency;
    int Low, High;  // places, in sentence order; equal for the root's arc
    int Level = 0;
    int LowEnd = 0, HighEnd = 0;  // each end's offset from its place's centre, in steps
    double LabelWidth = 0;
  };

  const TLayoutOptions& options_;
  std::vector<TArc> arcs_;
  std::vector<double> endsHalf_;  // room for the ends of a place's arcs
  std::vector<double> extra_;     // room for their names
  // For each point under the words (three a place: ends of arcs leaving to the left, the root's
  // arc, ends of arcs leaving to the right), the deepest level of an arc ending there.
  std::vector<int> deepestEnd_;
  std::vector<std::vector<int>> endsAt_;  // arcs ending at each point
};

}  // namespace results
