#include "results/TreeLayout.h"

#include <algorithm>
#include <cmath>

namespace results {
namespace {

// One subtree as laid out under its node, which stands at 0: each child's place relative to it,
// and how far the subtree reaches to either side.
struct TShape {
  std::vector<double> ChildX;
  double Left = 0;
  double Right = 0;
};

class TLayouter {
 public:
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
        rows_(sentence.Nodes.size()) {}

  TTreeLayout Run() {
    layout_.LineHeight = options_.LineHeight;
    const int depth = Depth(0);
    Shape(0);
    Place(0, -shapes_[0].Left);
    const double wordsY = RowY(depth + 1);
    for (std::size_t node = 0; node < sentence_.Nodes.size(); ++node)
      if (visible_[node]) AddNode(static_cast<int>(node), wordsY);
    layout_.Width = shapes_[0].Right - shapes_[0].Left;
    layout_.Height = wordsY + options_.LineHeight;
    if (options_.Dependencies) AddArcs(wordsY + options_.LineHeight + options_.Gap / 2);
    Frame();
    return std::move(layout_);
  }

 private:
  bool IsCollapsed(int node) const {
    return static_cast<std::size_t>(node) < collapsed_.size() && collapsed_[node] &&
           !sentence_.Nodes[node].Children.empty();
  }
  double RowY(int row) const { return row * (options_.LineHeight + options_.RowGap); }

  // The deepest row a visible node takes; marks the visible nodes. A node without a label (the
  // root of a sentence whose file holds no tree, or a word's missing tag) is not drawn and takes
  // no row.
  int Depth(int node, int row = 0) {
    visible_[node] = true;
    rows_[node] = row;
    const bool drawn = !sentence_.Nodes[node].Label.empty();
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

  void Shape(int node) {
    const TTreeNode& tree = sentence_.Nodes[node];
    TShape& shape = shapes_[node];
    double width = measure_(tree.Label);
    if (tree.Word >= 0) width = std::max(width, measure_(sentence_.Words[tree.Word]));
    if (IsCollapsed(node)) width = std::max(width, measure_(CollapsedText(node)));
    if (tree.Children.empty() || IsCollapsed(node)) {
      shape.Left = -width / 2;
      shape.Right = width / 2;
      return;
    }
    double x = 0;
    for (std::size_t i = 0; i < tree.Children.size(); ++i) {
      const int child = tree.Children[i];
      Shape(child);
      if (i > 0) x += shapes_[tree.Children[i - 1]].Right + options_.Gap - shapes_[child].Left;
      shape.ChildX.push_back(x);
    }
    // The node stands midway between its outer children, and its subtree takes in its label.
    const double centre = (shape.ChildX.front() + shape.ChildX.back()) / 2;
    for (double& childX : shape.ChildX) childX -= centre;
    shape.Left = std::min(shape.ChildX.front() + shapes_[tree.Children.front()].Left, -width / 2);
    shape.Right = std::max(shape.ChildX.back() + shapes_[tree.Children.back()].Right, width / 2);
  }

  void Place(int node, double x) {
    nodeX_[node] = x;
    if (IsCollapsed(node)) return;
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
      layout_.Lines.push_back({x, below, x, wordsY});
    } else if (collapsed) {
      const auto [first, last] = Span(node);
      AddLabel(CollapsedText(node), TLabelKind::CollapsedWords, node, first, x, wordsY);
      TPlacedLabel& words = layout_.Labels.back();
      for (int word = first; word <= last; ++word) {
        words.Marked = words.Marked || WordMarked(word);
        wordX_[word] = x;
      }
      const double half = words.Width / 2;
      layout_.Lines.push_back({x, below, x - half, wordsY});
      layout_.Lines.push_back({x, below, x + half, wordsY});
      layout_.Lines.push_back({x - half, wordsY, x + half, wordsY});
    } else {
      for (const int child : tree.Children)
        layout_.Lines.push_back({x, below, nodeX_[child], RowY(rows_[child])});
    }
  }

  void AddArcs(double top) {
    struct TSpan {
      int Low, High;
      std::size_t Dependency;
    };
    std::vector<TSpan> spans;
    for (std::size_t i = 0; i < sentence_.Dependencies.size(); ++i) {
      const TDependency& dependency = sentence_.Dependencies[i];
      if (dependency.Governor == 0) continue;
      spans.push_back({std::min(dependency.Governor, dependency.Dependent),
                       std::max(dependency.Governor, dependency.Dependent), i});
    }
    // An arc goes below every arc it spans.
    std::sort(spans.begin(), spans.end(),
              [](const TSpan& a, const TSpan& b) { return a.High - a.Low < b.High - b.Low; });
    std::vector<int> levels(spans.size(), 1);
    int deepest = 0;
    for (std::size_t i = 0; i < spans.size(); ++i) {
      for (std::size_t inner = 0; inner < i; ++inner)
        if (spans[inner].Low >= spans[i].Low && spans[inner].High <= spans[i].High)
          levels[i] = std::max(levels[i], levels[inner] + 1);
      deepest = std::max(deepest, levels[i]);
    }
    const auto bottom = [&](int level) { return top + level * options_.ArcStep; };
    for (std::size_t i = 0; i < spans.size(); ++i) {
      const TDependency& dependency = sentence_.Dependencies[spans[i].Dependency];
      layout_.Arcs.push_back({dependency.Relation, wordX_[dependency.Governor - 1],
                              wordX_[dependency.Dependent - 1], top, bottom(levels[i]), false});
    }
    for (const TDependency& dependency : sentence_.Dependencies) {
      if (dependency.Governor != 0) continue;
      const double x = wordX_[dependency.Dependent - 1];
      layout_.Arcs.push_back({dependency.Relation, x, x, top, bottom(deepest + 1), true});
    }
    for (const TPlacedArc& arc : layout_.Arcs)
      layout_.Height = std::max(layout_.Height, arc.Bottom + options_.LineHeight);
  }

  // Mirrors a right-to-left sentence and moves everything inside the margins.
  void Frame() {
    double left = 0;
    double right = layout_.Width;
    for (const TPlacedArc& arc : layout_.Arcs) {
      const double half = measure_(arc.Relation) / 2;
      left = std::min(left, (arc.FromX + arc.ToX) / 2 - half);
      right = std::max(right, (arc.FromX + arc.ToX) / 2 + half);
    }
    const bool mirror = sentence_.RightToLeft;
    const auto x = [&](double value) {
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
      arc.Top += options_.Margin;
      arc.Bottom += options_.Margin;
    }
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

int NodeAt(const TTreeLayout& layout, double x, double y) {
  for (const TPlacedLabel& label : layout.Labels)
    if (label.Node >= 0 && label.Kind != TLabelKind::Word &&
        std::abs(x - label.X) <= label.Width / 2 && y >= label.Y &&
        y <= label.Y + layout.LineHeight)
      return label.Node;
  return -1;
}

}  // namespace results
