/*
 * Lays a parsed sentence out as placed labels, lines and dependency arcs, either as a phrase tree
 * standing over its words or as one line of words with their tags under them. LayOut answers an
 * unparsed or empty sentence with a "not parsed" note; otherwise TLayouter::Run finds rows and
 * visible nodes (Depth), numbers the places on the words' line (Slots), builds the arc plan from
 * those places, then repeats Shape and Place until the arc names fit. Shape works bottom-up in
 * positions relative to each node, and Place turns them top-down into absolute x for nodes and
 * words. Drawing is done with the tree's left edge at 0; Frame shifts or mirrors everything into
 * the margins last. NodeAt finds the node under a point of the result.
 */
#include "results/TreeLayout.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "results/ArcLayout.h"

namespace results {
namespace {

// One subtree as laid out under its node, which stands at 0: each child's place relative to it,
// and how far the subtree reaches to either side.
struct TShape {
  // Offsets from the node, one per child; Left is zero or negative.
  std::vector<double> ChildX;
  double Left = 0;
  double Right = 0;
};

class TLayouter {
 public:
  // -1 in slotOfNode_ marks a node with no place on the words' line, and -1 in textWidth_ a width
  // not yet measured; the references must outlive the layouter.
  TLayouter(const TSentence& sentence, const std::vector<bool>& collapsed, const TMarks* marks,
            const TMeasure& measure, const TLayoutOptions& options)
      : sentence_(sentence),
        collapsed_(collapsed),
        marks_(marks),
        measure_(measure),
        options_(options),
        shapes_(sentence.Nodes.size()),
        nodeX_(sentence.Nodes.size()),
        wordX_(sentence.Words.size()),
        visible_(sentence.Nodes.size()),
        rows_(sentence.Nodes.size()),
        slotOfNode_(sentence.Nodes.size(), -1),
        slotOfWord_(sentence.Words.size(), 0),
        textWidth_(sentence.Nodes.size(), -1) {}

  TTreeLayout Run() {
    layout_.LineHeight = options_.LineHeight;
    if (!options_.Tree) return RunWordsOnly();
    const int depth = Depth(0);
    Slots(0);
    // Slots must run first: the arc plan is built from slotOfWord_ and slots_.
    PlanArcs();
    FitArcNames([this] {
      Shape(0);
      // Shifting by -Left puts the subtree's left edge at 0, which is why Width is Right - Left.
      Place(0, -shapes_[0].Left);
    });
    // The words' line is one row below the deepest visible node.
    const double wordsY = RowY(depth + 1);
    for (std::size_t node = 0; node < sentence_.Nodes.size(); ++node)
      if (visible_[node]) AddNode(static_cast<int>(node), wordsY);
    layout_.Width = shapes_[0].Right - shapes_[0].Left;
    layout_.Height = wordsY + options_.LineHeight;
    AddArcs(wordsY + options_.LineHeight + options_.Gap / 2);
    Frame();
    return std::move(layout_);
  }

 private:
  bool IsCollapsed(int node) const {
    // A `collapsed` shorter than the node list leaves the rest open, and a leaf never counts as
    // collapsed.
    return static_cast<std::size_t>(node) < collapsed_.size() && collapsed_[node] &&
           !sentence_.Nodes[node].Children.empty();
  }
  // With LineHeight 20 and RowGap 10, row 2 starts at 60.
  double RowY(int row) const { return row * (options_.LineHeight + options_.RowGap); }

  // Without the tree: each word with its tag under it, side by side, and the arcs below. Long
  // sentences fit in a window's height this way.
  TTreeLayout RunWordsOnly() {
    for (std::size_t word = 0; word < slotOfWord_.size(); ++word)
      slotOfWord_[word] = static_cast<int>(word);
    slots_ = static_cast<int>(sentence_.Words.size());
    PlanArcs();
    // A result without tags (dependencies alone) gives its words nodes without labels.
    std::vector<int> tagOf(sentence_.Words.size(), -1);
    bool anyTag = false;
    for (std::size_t node = 0; node < sentence_.Nodes.size(); ++node)
      if (sentence_.Nodes[node].Word >= 0 && !sentence_.Nodes[node].Label.empty()) {
        // When several labelled nodes point at one word, the last one is its tag.
        tagOf[static_cast<std::size_t>(sentence_.Nodes[node].Word)] = static_cast<int>(node);
        anyTag = true;
      }
    const auto tagText = [&](std::size_t word) {
      return tagOf[word] >= 0 ? sentence_.Nodes[static_cast<std::size_t>(tagOf[word])].Label
                              : std::string();
    };
    std::vector<double> textHalf(sentence_.Words.size());
    for (std::size_t word = 0; word < textHalf.size(); ++word)
      textHalf[word] = std::max(measure_(sentence_.Words[word]), measure_(tagText(word))) / 2;
    double right = 0;
    FitArcNames([&] {
      // Reset on each try, since FitArcNames may call this more than once.
      right = 0;
      for (std::size_t word = 0; word < sentence_.Words.size(); ++word) {
        const double half = SlotHalfWidth(static_cast<int>(word), textHalf[word]);
        // With Gap 10, halves 15 and 20 give x 15 (right 30) and then x 60 (right 80).
        wordX_[word] = (word == 0 ? 0 : right + options_.Gap) + half;
        right = wordX_[word] + half;
      }
    });
    for (std::size_t word = 0; word < sentence_.Words.size(); ++word) {
      const double x = wordX_[word];
      AddLabel(sentence_.Words[word], TLabelKind::Word, tagOf[word], static_cast<int>(word), x, 0);
      layout_.Labels.back().Marked = WordMarked(static_cast<int>(word));
      if (tagOf[word] >= 0) {
        AddLabel(tagText(word), TLabelKind::Tag, tagOf[word], -1, x, options_.LineHeight);
        layout_.Labels.back().Marked = NodeMarked(tagOf[word]);
      }
    }
    layout_.Width = right;
    // The tag row is left out when no word has a tag.
    const double rows = anyTag ? 2 : 1;
    layout_.Height = rows * options_.LineHeight;
    AddArcs(rows * options_.LineHeight + options_.Gap / 2);
    Frame();
    return std::move(layout_);
  }

  // The places on the words' line, in sentence order: a word, or a collapsed phrase's words.
  void Slots(int node) {
    const TTreeNode& tree = sentence_.Nodes[node];
    // A childless node without a word spans no words ({0, -1}) but still takes a place.
    if (IsCollapsed(node) || tree.Word >= 0 || tree.Children.empty()) {
      const auto [first, last] = Span(node);
      for (int word = first; word <= last; ++word) slotOfWord_[word] = slots_;
      slotOfNode_[node] = slots_++;
      return;
    }
    for (const int child : tree.Children) Slots(child);
  }

  void PlanArcs() {
    // Without dependencies arcs_ stays empty, and FitArcNames places the words once.
    if (options_.Dependencies) arcs_.emplace(sentence_, slotOfWord_, slots_, measure_, options_);
  }
  // Places the words with `placeWords`, again with wider places where an arc's name did not fit
  // between its ends; after a few tries, with room for every name.
  void FitArcNames(const std::function<void()>& placeWords) {
    // At most four calls to Widen and five placements: after the fourth Widen that still asks for
    // room, WidenFully and one last placement end it.
    for (int tries = 0;; ++tries) {
      placeWords();
      if (!arcs_ || !arcs_->Widen(SlotX())) return;
      if (tries == 3) {
        arcs_->WidenFully();
        placeWords();
        return;
      }
    }
  }
  std::vector<double> SlotX() const {
    std::vector<double> slotX(static_cast<std::size_t>(slots_));
    // The words of a collapsed phrase share a place and all stand at the phrase's x, so the order
    // of writing does not matter; a place with no words stays at 0.
    for (std::size_t word = 0; word < slotOfWord_.size(); ++word)
      slotX[static_cast<std::size_t>(slotOfWord_[word])] = wordX_[word];
    return slotX;
  }
  double SlotHalfWidth(int slot, double textHalf) const {
    // Slot -1, an inner phrase, keeps its text's own half width.
    return arcs_ && slot >= 0 ? arcs_->HalfWidth(slot, textHalf) : textHalf;
  }

  // The deepest row a visible node takes; marks the visible nodes. A node without a label (the
  // root of a sentence whose file holds no tree, or a word's missing tag) is not drawn and takes
  // no row.
  int Depth(int node, int row = 0) {
    // Nodes under a collapsed one are never reached and stay invisible.
    visible_[node] = true;
    rows_[node] = row;
    const bool drawn = !sentence_.Nodes[node].Label.empty();
    // An unlabelled node keeps its children on its own row; starting at row - 1 lets a subtree
    // with nothing drawn add no row.
    int deepest = drawn ? row : row - 1;
    if (!IsCollapsed(node))
      for (const int child : sentence_.Nodes[node].Children)
        deepest = std::max(deepest, Depth(child, drawn ? row + 1 : row));
    return deepest;
  }

  // The words under a node, first and last.
  std::pair<int, int> Span(int node) const {
    const TTreeNode& tree = sentence_.Nodes[node];
    if (tree.Word >= 0) return {tree.Word, tree.Word};
    // An empty range, so loops over it do nothing.
    if (tree.Children.empty()) return {0, -1};
    return {Span(tree.Children.front()).first, Span(tree.Children.back()).second};
  }

  std::string CollapsedText(int node) const {
    const auto [first, last] = Span(node);
    std::string text;
    for (int word = first; word <= last; ++word)
      text += (text.empty() ? "" : " ") + sentence_.Words[word];
    return text;
  }

  // The widest text a node shows, measured once for all the tries at placing the words.
  double TextWidth(int node) {
    // A reference into the cache, so the assignments below store the result.
    double& width = textWidth_[static_cast<std::size_t>(node)];
    if (width >= 0) return width;
    const TTreeNode& tree = sentence_.Nodes[node];
    width = measure_(tree.Label);
    if (tree.Word >= 0) width = std::max(width, measure_(sentence_.Words[tree.Word]));
    if (IsCollapsed(node)) width = std::max(width, measure_(CollapsedText(node)));
    return width;
  }

  void Shape(int node) {
    const TTreeNode& tree = sentence_.Nodes[node];
    TShape& shape = shapes_[node];
    shape.ChildX.clear();
    // The node's text, widened by the arc plan when the node has a place on the words' line.
    const double width = 2 * SlotHalfWidth(slotOfNode_[node], TextWidth(node) / 2);
    if (tree.Children.empty() || IsCollapsed(node)) {
      shape.Left = -width / 2;
      shape.Right = width / 2;
      return;
    }
    double x = 0;
    for (std::size_t i = 0; i < tree.Children.size(); ++i) {
      const int child = tree.Children[i];
      Shape(child);
      // Each child starts a gap past its neighbour's right edge: previous at 0 with Right 20, Gap
      // 10, this child's Left -15 give x 45.
      if (i > 0) x += shapes_[tree.Children[i - 1]].Right + options_.Gap - shapes_[child].Left;
      shape.ChildX.push_back(x);
    }
    // The node stands midway between its outer children, and its subtree takes in its label.
    const double centre = (shape.ChildX.front() + shape.ChildX.back()) / 2;
    // Children at 0 and 90 give centre 45, so offsets -45 and 45.
    for (double& childX : shape.ChildX) childX -= centre;
    // The subtree reaches as far as its outer children's subtrees or the node's own text,
    // whichever is further.
    shape.Left = std::min(shape.ChildX.front() + shapes_[tree.Children.front()].Left, -width / 2);
    shape.Right = std::max(shape.ChildX.back() + shapes_[tree.Children.back()].Right, width / 2);
  }

  void Place(int node, double x) {
    nodeX_[node] = x;
    if (IsCollapsed(node)) {
      const auto [first, last] = Span(node);
      // Every word of a collapsed phrase stands under the phrase; its hidden children are not
      // placed.
      for (int word = first; word <= last; ++word) wordX_[word] = x;
      return;
    }
    const TTreeNode& tree = sentence_.Nodes[node];
    if (tree.Word >= 0) wordX_[tree.Word] = x;
    for (std::size_t i = 0; i < tree.Children.size(); ++i)
      Place(tree.Children[i], x + shapes_[node].ChildX[i]);
  }

  bool NodeMarked(int node) const {
    return marks_ && static_cast<std::size_t>(node) < marks_->Nodes.size() && marks_->Nodes[node];
  }
  bool WordMarked(int word) const {
    return marks_ && static_cast<std::size_t>(word) < marks_->Words.size() && marks_->Words[word];
  }

  void AddLabel(std::string text, TLabelKind kind, int node, int word, double x, double y) {
    const double width = measure_(text);
    layout_.Labels.push_back({std::move(text), kind, node, word, x, y, width, false});
  }

  void AddNode(int node, double wordsY) {
    const TTreeNode& tree = sentence_.Nodes[node];
    const double x = nodeX_[node];
    const double y = RowY(rows_[node]);
    const bool collapsed = IsCollapsed(node);
    // An unlabelled node shows only its word, on the words' line, with no line to it.
    if (tree.Label.empty()) {
      if (tree.Word >= 0) {
        AddLabel(sentence_.Words[tree.Word], TLabelKind::Word, node, tree.Word, x, wordsY);
        layout_.Labels.back().Marked = WordMarked(tree.Word);
      }
      return;
    }
    AddLabel(tree.Label, tree.Word >= 0 ? TLabelKind::Tag : TLabelKind::Phrase, node, -1, x, y);
    layout_.Labels.back().Marked = NodeMarked(node);
    const double below = y + options_.LineHeight;
    if (tree.Word >= 0) {
      AddLabel(sentence_.Words[tree.Word], TLabelKind::Word, node, tree.Word, x, wordsY);
      layout_.Labels.back().Marked = WordMarked(tree.Word);
      // From under the tag down to the top of the words' line.
      layout_.Lines.push_back({x, below, x, wordsY});
    } else if (collapsed) {
      const auto [first, last] = Span(node);
      AddLabel(CollapsedText(node), TLabelKind::CollapsedWords, node, first, x, wordsY);
      TPlacedLabel& words = layout_.Labels.back();
      for (int word = first; word <= last; ++word) words.Marked = words.Marked || WordMarked(word);
      const double half = words.Width / 2;
      // A triangle from under the phrase to both ends of its words' text, closed by a base on the
      // words' line.
      layout_.Lines.push_back({x, below, x - half, wordsY});
      layout_.Lines.push_back({x, below, x + half, wordsY});
      layout_.Lines.push_back({x - half, wordsY, x + half, wordsY});
    } else {
      for (const int child : tree.Children)
        layout_.Lines.push_back({x, below, nodeX_[child], RowY(rows_[child])});
    }
  }

  void AddArcs(double top) {
    if (!arcs_) return;
    layout_.Arcs = arcs_->Place(SlotX(), top);
    for (const TPlacedArc& arc : layout_.Arcs)
      layout_.Height = std::max(layout_.Height, arc.LabelY + options_.LineHeight);
  }

  // Mirrors a right-to-left sentence and moves everything inside the margins.
  void Frame() {
    // The extent starts as the drawn width and widens for arc names that stick out on either side.
    double left = 0;
    double right = layout_.Width;
    for (const TPlacedArc& arc : layout_.Arcs) {
      left = std::min(left, arc.LabelX - arc.LabelWidth / 2);
      right = std::max(right, arc.LabelX + arc.LabelWidth / 2);
    }
    const bool mirror = sentence_.RightToLeft;
    const auto x = [&](double value) {
      // Unmirrored, the leftmost point lands at the margin; mirrored, the rightmost does: left -8,
      // right 100, Margin 5 map 0 to 13, or to 105 when mirrored.
      return options_.Margin + (mirror ? right - value : value - left);
    };
    for (TPlacedLabel& label : layout_.Labels) {
      label.X = x(label.X);
      label.Y += options_.Margin;
    }
    for (TSegment& line : layout_.Lines) {
      line = {x(line.X1), line.Y1 + options_.Margin, x(line.X2), line.Y2 + options_.Margin};
    }
    for (TPlacedArc& arc : layout_.Arcs) {
      arc.FromX = x(arc.FromX);
      arc.ToX = x(arc.ToX);
      arc.LabelX = x(arc.LabelX);
      arc.Top += options_.Margin;
      arc.Bottom += options_.Margin;
      arc.LabelY += options_.Margin;
    }
    // Width covers the widened extent, not just the tree, so arc names stay inside.
    layout_.Width = right - left + 2 * options_.Margin;
    layout_.Height += 2 * options_.Margin;
  }

  const TSentence& sentence_;
  const std::vector<bool>& collapsed_;
  const TMarks* marks_;
  const TMeasure& measure_;
  const TLayoutOptions& options_;
  std::vector<TShape> shapes_;
  std::vector<double> nodeX_;
  std::vector<double> wordX_;
  std::vector<bool> visible_;
  std::vector<int> rows_;
  std::vector<int> slotOfNode_;
  std::vector<int> slotOfWord_;
  std::vector<double> textWidth_;
  int slots_ = 0;
  std::optional<TArcPlan> arcs_;
  TTreeLayout layout_;
};

}  // namespace

TTreeLayout LayOut(const TSentence& sentence, const std::vector<bool>& collapsed,
                   const TMarks* marks, const TMeasure& measure, const TLayoutOptions& options) {
  if (!sentence.Parsed || sentence.Nodes.empty()) {
    const std::string note = "not parsed";
    const double width = measure(note);
    TTreeLayout layout;
    layout.LineHeight = options.LineHeight;
    layout.Labels.push_back(
        {note, TLabelKind::Note, -1, -1, options.Margin + width / 2, options.Margin, width, false});
    layout.Width = width + 2 * options.Margin;
    layout.Height = options.LineHeight + 2 * options.Margin;
    return layout;
  }
  return TLayouter(sentence, collapsed, marks, measure, options).Run();
}

// The first label, in drawing order, whose box holds the point, or -1; word labels are skipped,
// but a collapsed phrase's words give the phrase.
int NodeAt(const TTreeLayout& layout, double x, double y) {
  for (const TPlacedLabel& label : layout.Labels)
    if (label.Node >= 0 && label.Kind != TLabelKind::Word &&
        std::abs(x - label.X) <= label.Width / 2 && y >= label.Y &&
        y <= label.Y + layout.LineHeight)
      return label.Node;
  return -1;
}

}  // namespace results
