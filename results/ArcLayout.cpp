#include "results/ArcLayout.h"

#include <algorithm>
#include <cmath>

namespace results {
namespace {

// The highest value over a range of points, raised a range at a time, in O(log n) a step.
class TRangeMax {
 public:
  explicit TRangeMax(int points)
      : points_(std::max(points, 1)), max_(4 * points_), all_(4 * points_) {}

  void Raise(int low, int high, int value) { Raise(1, 0, points_ - 1, low, high, value); }
  int Max(int low, int high) const { return Max(1, 0, points_ - 1, low, high); }
  // The points in [low, high] whose value is above `floor`.
  void Above(int low, int high, int floor, std::vector<int>& points) const {
    Above(1, 0, points_ - 1, low, high, floor, points);
  }

 private:
  void Raise(int node, int from, int to, int low, int high, int value) {
    if (high < from || to < low) return;
    max_[node] = std::max(max_[node], value);
    if (low <= from && to <= high) {
      all_[node] = std::max(all_[node], value);
      return;
    }
    const int middle = (from + to) / 2;
    Raise(2 * node, from, middle, low, high, value);
    Raise(2 * node + 1, middle + 1, to, low, high, value);
  }
  int Max(int node, int from, int to, int low, int high) const {
    if (high < from || to < low) return 0;
    if (low <= from && to <= high) return max_[node];
    const int middle = (from + to) / 2;
    return std::max({all_[node], Max(2 * node, from, middle, low, high),
                     Max(2 * node + 1, middle + 1, to, low, high)});
  }
  // Only for values raised one point at a time, so that each point's value is in its leaf.
  void Above(int node, int from, int to, int low, int high, int floor,
             std::vector<int>& points) const {
    if (high < from || to < low || max_[node] <= floor) return;
    if (from == to) {
      points.push_back(from);
      return;
    }
    const int middle = (from + to) / 2;
    Above(2 * node, from, middle, low, high, floor, points);
    Above(2 * node + 1, middle + 1, to, low, high, floor, points);
  }

  int points_;
  std::vector<int> max_, all_;
};

int LowPoint(int slot) { return 3 * slot + 2; }
int RootPoint(int slot) { return 3 * slot + 1; }
int HighPoint(int slot) { return 3 * slot; }

}  // namespace

TArcPlan::TArcPlan(const TSentence& sentence, const std::vector<int>& slotOfWord, int slots,
                   const TMeasure& measure, const TLayoutOptions& options)
    : options_(options),
      endsHalf_(static_cast<std::size_t>(slots)),
      extra_(static_cast<std::size_t>(slots)),
      deepestEnd_(3 * static_cast<std::size_t>(slots)),
      endsAt_(3 * static_cast<std::size_t>(slots)) {
  const auto slotOf = [&](int word) { return slotOfWord[static_cast<std::size_t>(word - 1)]; };
  std::vector<std::size_t> roots;
  for (const TDependency& dependency : sentence.Dependencies) {
    const int dependent = slotOf(dependency.Dependent);
    const int governor = dependency.Governor == 0 ? dependent : slotOf(dependency.Governor);
    if (dependency.Governor != 0 && governor == dependent) continue;  // inside a collapsed phrase
    if (dependency.Governor == 0) roots.push_back(arcs_.size());
    arcs_.push_back({&dependency, std::min(governor, dependent), std::max(governor, dependent)});
    arcs_.back().LabelWidth = measure(dependency.Relation);
  }

  // Narrower arcs first: each goes one level below every arc it overlaps that is already placed,
  // which holds every arc it spans. An arc's ends sit to the sides of its places' centres, so
  // arcs that only meet at a word, one ending there and one leaving, share no point.
  std::vector<std::size_t> order;
  for (std::size_t arc = 0; arc < arcs_.size(); ++arc)
    if (arcs_[arc].Low != arcs_[arc].High) order.push_back(arc);
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const TArc& one = arcs_[a];
    const TArc& other = arcs_[b];
    const int oneWidth = one.High - one.Low, otherWidth = other.High - other.Low;
    return oneWidth != otherWidth ? oneWidth < otherWidth : one.Low < other.Low;
  });
  TRangeMax levels(3 * slots);
  int deepest = 0;
  for (const std::size_t index : order) {
    TArc& arc = arcs_[index];
    const int low = LowPoint(arc.Low), high = HighPoint(arc.High);
    arc.Level = levels.Max(low, high) + 1;
    levels.Raise(low, high, arc.Level);
    deepest = std::max(deepest, arc.Level);
  }
  // The root's arc runs down from its word below all the others.
  for (const std::size_t index : roots) {
    TArc& arc = arcs_[index];
    arc.Level = ++deepest;
  }

  for (std::size_t arc = 0; arc < arcs_.size(); ++arc) {
    const TArc& placed = arcs_[arc];
    if (placed.Low == placed.High) {
      endsAt_[static_cast<std::size_t>(RootPoint(placed.Low))].push_back(static_cast<int>(arc));
    } else {
      endsAt_[static_cast<std::size_t>(LowPoint(placed.Low))].push_back(static_cast<int>(arc));
      endsAt_[static_cast<std::size_t>(HighPoint(placed.High))].push_back(static_cast<int>(arc));
    }
  }
  // At each side of a word, the deeper an arc, the nearer the word's centre it ends, so that a
  // shallower arc's line never runs across a deeper one's.
  for (std::size_t point = 0; point < endsAt_.size(); ++point) {
    std::vector<int>& ends = endsAt_[point];
    std::sort(ends.begin(), ends.end(), [&](int a, int b) {
      return arcs_[static_cast<std::size_t>(a)].Level > arcs_[static_cast<std::size_t>(b)].Level;
    });
    if (!ends.empty()) deepestEnd_[point] = arcs_[static_cast<std::size_t>(ends.front())].Level;
    const int slot = static_cast<int>(point / 3);
    double& half = endsHalf_[static_cast<std::size_t>(slot)];
    for (std::size_t step = 0; step < ends.size(); ++step) {
      TArc& arc = arcs_[static_cast<std::size_t>(ends[step])];
      const int offset = static_cast<int>(step) + 1;
      if (point % 3 == 2) arc.LowEnd = offset;
      if (point % 3 == 0) arc.HighEnd = -offset;
      half = std::max(half, offset * options_.ArcEndStep + 1);
    }
  }
}

bool TArcPlan::Widen(const std::vector<double>& slotX) {
  bool widened = false;
  for (const TArc& arc : arcs_) {
    if (arc.Low == arc.High) continue;  // the root's name is alone on the lowest line
    const double span = slotX[static_cast<std::size_t>(arc.High)] +
                        arc.HighEnd * options_.ArcEndStep -
                        slotX[static_cast<std::size_t>(arc.Low)] - arc.LowEnd * options_.ArcEndStep;
    const double short_ = arc.LabelWidth + 2 * options_.ArcLabelPadding - span;
    if (short_ <= 0) continue;
    extra_[static_cast<std::size_t>(arc.Low)] += short_ / 2 + 1;
    extra_[static_cast<std::size_t>(arc.High)] += short_ / 2 + 1;
    widened = true;
  }
  return widened;
}

void TArcPlan::WidenFully() {
  for (const TArc& arc : arcs_) {
    if (arc.Low == arc.High) continue;
    for (const auto& [slot, offset] : {std::pair{arc.Low, arc.LowEnd}, {arc.High, -arc.HighEnd}}) {
      double& extra = extra_[static_cast<std::size_t>(slot)];
      extra = std::max(
          extra, offset * options_.ArcEndStep + arc.LabelWidth / 2 + options_.ArcLabelPadding);
    }
  }
}

std::vector<TPlacedArc> TArcPlan::Place(const std::vector<double>& slotX, double top) const {
  const double step = options_.ArcEndStep;
  std::vector<TPlacedArc> placed;
  placed.reserve(arcs_.size());
  // The deepest end at each point, to find the lines that would cross a name.
  TRangeMax deepestEnds(static_cast<int>(deepestEnd_.size()));
  for (std::size_t point = 0; point < deepestEnd_.size(); ++point)
    if (deepestEnd_[point] > 0)
      deepestEnds.Raise(static_cast<int>(point), static_cast<int>(point), deepestEnd_[point]);
  const auto endX = [&](int slot, int offset) {
    return slotX[static_cast<std::size_t>(slot)] + offset * step;
  };
  for (const TArc& arc : arcs_) {
    const double low = endX(arc.Low, arc.LowEnd);
    const double high = endX(arc.High, arc.HighEnd);
    double labelX = (low + high) / 2;
    if (arc.Low != arc.High &&
        deepestEnds.Max(LowPoint(arc.Low) + 1, HighPoint(arc.High) - 1) > arc.Level) {
      std::vector<int> points;
      deepestEnds.Above(LowPoint(arc.Low) + 1, HighPoint(arc.High) - 1, arc.Level, points);
      std::vector<double> lines{low};
      for (const int point : points)
        for (const int other : endsAt_[static_cast<std::size_t>(point)]) {
          const TArc& crossing = arcs_[static_cast<std::size_t>(other)];
          if (crossing.Level <= arc.Level) continue;
          const int slot = point / 3;
          lines.push_back(point % 3 == 2   ? endX(slot, crossing.LowEnd)
                          : point % 3 == 0 ? endX(slot, crossing.HighEnd)
                                           : endX(slot, 0));
        }
      lines.push_back(high);
      std::sort(lines.begin(), lines.end());
      // The gap that holds the name nearest the middle; failing that, the widest.
      const double need = arc.LabelWidth + 2 * options_.ArcLabelPadding;
      double best = -1, bestDistance = 0, widest = -1, widestGap = -1;
      for (std::size_t i = 1; i < lines.size(); ++i) {
        const double gap = lines[i] - lines[i - 1];
        const double centre = std::clamp(labelX, lines[i - 1] + need / 2, lines[i] - need / 2);
        if (gap >= need && (best < 0 || std::abs(centre - labelX) < bestDistance)) {
          best = centre;
          bestDistance = std::abs(centre - labelX);
        }
        if (gap > widestGap) {
          widestGap = gap;
          widest = (lines[i - 1] + lines[i]) / 2;
        }
      }
      labelX = best >= 0 ? best : widest;
    }
    const double bottom = top + arc.Level * options_.ArcStep;
    const TDependency& dependency = *arc.Dependency;
    const bool leftward = dependency.Governor > dependency.Dependent;  // in sentence order
    // The name hangs just under its arc's line.
    placed.push_back({dependency.Relation, leftward ? high : low, leftward ? low : high, top,
                      bottom, labelX, bottom + 1, arc.LabelWidth, dependency.Governor == 0});
  }
  return placed;
}

}  // namespace results
