// The picture's geometry for real sentences: nothing overlaps, parents stand over their children,
// the words keep their order, and every arc ends at its words, and can be followed: no two names
// overlap, no line crosses a name, no two arcs share a stretch of line. And its SVG.
#include <gtest/gtest.h>

#include <QString>
#include <QXmlStreamReader>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "ModelOutputs.h"
#include "results/ResultFile.h"
#include "results/SentenceIndex.h"
#include "results/SvgWriter.h"
#include "results/TreeLayout.h"

using namespace results;

namespace {

// Seven units a character, counted in UTF-8 lead bytes.
double Measure(std::string_view text) {
  // Counts every byte except UTF-8 continuation bytes (top bits 10), so a character of several
  // bytes counts once: "Tür" is four bytes, three characters, 21 units.
  return 7.0 * static_cast<double>(std::count_if(text.begin(), text.end(), [](char c) {
           return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
         }));
}

// Cuts every sentence of the listed sample files out by the index's begin and end offsets, then
// adds the model outputs' sentences; tests below pick entries 0 and 1 by position, so this order
// fixes which sentences they get.
std::vector<TSentence> RealSentences() {
  std::vector<TSentence> sentences;
  for (const char* name : {"english.par", "german.par", "chinese.par", "arabic.par", "french.par",
                           "spanish.par", "arabic-brackets.par", "formats/english-wordsAndTags.par",
                           "formats/english-typedDependencies.par", "formats/english-conll2007.par",
                           "formats/english-every-format-one-unparsed.par"}) {
    TResultFile file(std::string(QUILLMARK_RESULTS_DATA) + name);
    const auto index = BuildIndex(file, [](std::uint64_t) { return true; });
    for (std::size_t i = 0; i < index->Count(); ++i)
      sentences.push_back(
          ReadSentence(file.Read(index->Begin(i), index->End(i) - index->Begin(i))));
  }
  // Every model's, in every output format.
  for (const testdata::TModelOutput& output : testdata::ModelOutputs())
    for (TSentence& sentence : testdata::ReadSentences(output.Path))
      sentences.push_back(std::move(sentence));
  return sentences;
}

// The first label of that kind for that node, or null when the layout placed none.
const TPlacedLabel* LabelOf(const TTreeLayout& layout, TLabelKind kind, int node) {
  for (const TPlacedLabel& label : layout.Labels)
    if (label.Kind == kind && label.Node == node) return &label;
  return nullptr;
}

// An empty `collapsed` means no node is collapsed; a collapsed node is skipped in the parent
// check, since its words are drawn under one CollapsedWords label instead of their own labels.
void ExpectSound(const TSentence& sentence, const TTreeLayout& layout,
                 const std::vector<bool>& collapsed) {
  const TLayoutOptions options;
  // No two labels overlap.
  for (std::size_t a = 0; a < layout.Labels.size(); ++a)
    for (std::size_t b = a + 1; b < layout.Labels.size(); ++b) {
      const TPlacedLabel& one = layout.Labels[a];
      const TPlacedLabel& other = layout.Labels[b];
      // Labels are centred on X with Y at their top, so two meet when their rows are under a line
      // apart and their centres are closer than half their summed widths: widths 21 and 35 need
      // centres at least 28 apart.
      const bool rowsMeet = std::abs(one.Y - other.Y) < layout.LineHeight;
      const bool columnsMeet = std::abs(one.X - other.X) < (one.Width + other.Width) / 2;
      EXPECT_FALSE(rowsMeet && columnsMeet) << one.Text << " and " << other.Text;
    }
  // Each parent stands midway over its outer children, above them.
  for (std::size_t node = 0; node < sentence.Nodes.size(); ++node) {
    const TTreeNode& tree = sentence.Nodes[node];
    const TPlacedLabel* parent = LabelOf(layout, TLabelKind::Phrase, static_cast<int>(node));
    if (!parent || tree.Children.empty() || (node < collapsed.size() && collapsed[node])) continue;
    const auto child = [&](int index) {
      const TTreeNode& of = sentence.Nodes[index];
      // A child that has a word (Word >= 0) is looked up as a Tag label, and any other child as a
      // Phrase label.
      return LabelOf(layout, of.Word >= 0 ? TLabelKind::Tag : TLabelKind::Phrase, index);
    };
    const TPlacedLabel* first = child(tree.Children.front());
    const TPlacedLabel* last = child(tree.Children.back());
    ASSERT_TRUE(first && last);
    EXPECT_NEAR(parent->X, (first->X + last->X) / 2, 1e-9) << tree.Label;
    EXPECT_LT(parent->Y, first->Y);
  }
  // The words on one line, in sentence order (right to left for such a sentence).
  std::vector<const TPlacedLabel*> words;
  for (const TPlacedLabel& label : layout.Labels)
    if (label.Kind == TLabelKind::Word || label.Kind == TLabelKind::CollapsedWords)
      words.push_back(&label);
  // Sorted by word index, each word must sit on the first word's row and lie to the right of the
  // one before it exactly when the sentence is not right to left.
  std::sort(words.begin(), words.end(),
            [](const TPlacedLabel* a, const TPlacedLabel* b) { return a->Word < b->Word; });
  for (std::size_t i = 1; i < words.size(); ++i) {
    EXPECT_EQ(words[i]->Y, words[0]->Y);
    EXPECT_EQ(words[i]->X > words[i - 1]->X, !sentence.RightToLeft) << words[i]->Text;
  }
  // Every arc hangs below its words: its bottom has a larger Y than its top.
  for (const TPlacedArc& placed : layout.Arcs) EXPECT_GT(placed.Bottom, placed.Top);
  // Everything inside the picture.
  for (const TPlacedLabel& label : layout.Labels) {
    // Each label's edges, found from its centre and half its width, must lie between 0 and the
    // picture's width, and one line below its top must not pass the height.
    EXPECT_GE(label.X - label.Width / 2, 0);
    EXPECT_LE(label.X + label.Width / 2, layout.Width);
    EXPECT_LE(label.Y + layout.LineHeight, layout.Height);
  }
}

// A label's or arc name's rectangle in picture coordinates, kept with its text for failure
// messages.
struct TBox {
  double Left, Top, Right, Bottom;
  std::string Text;
};

// Tree labels and arc names alike, each one line high and centred on its X.
std::vector<TBox> Boxes(const TTreeLayout& layout) {
  std::vector<TBox> boxes;
  for (const TPlacedLabel& label : layout.Labels)
    boxes.push_back({label.X - label.Width / 2, label.Y, label.X + label.Width / 2,
                     label.Y + layout.LineHeight, label.Text});
  for (const TPlacedArc& arc : layout.Arcs)
    boxes.push_back({arc.LabelX - arc.LabelWidth / 2, arc.LabelY, arc.LabelX + arc.LabelWidth / 2,
                     arc.LabelY + layout.LineHeight, arc.Relation});
  return boxes;
}

// An arc's lines: down from one word, across, and up to the other.
std::vector<TSegment> ArcLines(const TPlacedArc& arc) {
  // An arc from the root has no governor word, so it is only the one line down at FromX.
  if (arc.Root) return {{arc.FromX, arc.Top, arc.FromX, arc.Bottom}};
  return {{arc.FromX, arc.Top, arc.FromX, arc.Bottom},
          {arc.FromX, arc.Bottom, arc.ToX, arc.Bottom},
          {arc.ToX, arc.Bottom, arc.ToX, arc.Top}};
}

// Whether a line runs through the inside of a box (Liang and Barsky's clipping).
bool Crosses(const TSegment& line, const TBox& box) {
  const double inset = 0.5;  // a line may end on a box's edge, as a tree's lines do
  const double dx = line.X2 - line.X1, dy = line.Y2 - line.Y1;
  double from = 0, to = 1;
  // The line is X1 + t·dx, Y1 + t·dy for t in [0, 1], clipped against the box shrunk by the inset;
  // p and q give each edge's direction and distance. A horizontal line from x 0 to 10 at y 5
  // against a box x 2 to 8, y 0 to 10 ends with from 0.25 and to 0.75, so it crosses.
  const double p[] = {-dx, dx, -dy, dy};
  const double q[] = {line.X1 - (box.Left + inset), (box.Right - inset) - line.X1,
                      line.Y1 - (box.Top + inset), (box.Bottom - inset) - line.Y1};
  for (int i = 0; i < 4; ++i) {
    // Parallel to this edge: outside it means no crossing at all, while inside leaves the interval
    // as it is.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
    } else if (p[i] < 0) {
      // Entering through this edge raises the first t inside the box; leaving through one, below,
      // lowers the last.
      from = std::max(from, q[i] / p[i]);
    } else {
      to = std::min(to, q[i] / p[i]);
    }
  }
  // A non-empty interval means some stretch of the line lies strictly inside the box.
  return from < to;
}

// Whether two straight lines, each across or down, lie on one another for a stretch.
bool Share(const TSegment& one, const TSegment& other) {
  const double near = 1;  // closer than a pixel reads as one line
  // The length of the part two ranges have in common, negative when they are apart; only more than
  // a pixel counts, so lines that merely meet at an end do not share.
  const auto overlap = [&](double a1, double a2, double b1, double b2) {
    return std::min(std::max(a1, a2), std::max(b1, b2)) -
               std::max(std::min(a1, a2), std::min(b1, b2)) >
           near;
  };
  // Only lines of the same direction can share a stretch, and exact equality tells the direction
  // because ArcLines yields only lines straight down or across. Down lines at x 10 spanning y 0 to
  // 20 and y 15 to 40 overlap by 5, so they share.
  const bool down = one.X1 == one.X2, otherDown = other.X1 == other.X2;
  if (down != otherDown) return false;
  if (down)
    return std::abs(one.X1 - other.X1) < near && overlap(one.Y1, one.Y2, other.Y1, other.Y2);
  return std::abs(one.Y1 - other.Y1) < near && overlap(one.X1, one.X2, other.X1, other.X2);
}

// What makes arcs readable, on the whole picture.
void ExpectReadable(const TTreeLayout& layout) {
  const std::vector<TBox> boxes = Boxes(layout);
  for (std::size_t a = 0; a < boxes.size(); ++a)
    for (std::size_t b = a + 1; b < boxes.size(); ++b) {
      const TBox& one = boxes[a];
      const TBox& other = boxes[b];
      // The strict comparisons let two boxes touch at an edge without counting as overlapping.
      const bool meet = one.Left < other.Right && other.Left < one.Right &&
                        one.Top < other.Bottom && other.Top < one.Bottom;
      EXPECT_FALSE(meet) << "the names " << one.Text << " and " << other.Text << " overlap";
    }
  // The tree's own lines and every arc's lines are each tested against every box, including the
  // arc's own name.
  std::vector<TSegment> lines = layout.Lines;
  for (const TPlacedArc& arc : layout.Arcs)
    for (const TSegment& line : ArcLines(arc)) lines.push_back(line);
  for (const TSegment& line : lines)
    for (const TBox& box : boxes)
      EXPECT_FALSE(Crosses(line, box)) << "a line crosses " << box.Text << " at x " << line.X1;
  // All segments of each pair of distinct arcs are compared, so two arcs may cross at a point but
  // may not run along one line.
  for (std::size_t a = 0; a < layout.Arcs.size(); ++a)
    for (std::size_t b = a + 1; b < layout.Arcs.size(); ++b)
      for (const TSegment& one : ArcLines(layout.Arcs[a]))
        for (const TSegment& other : ArcLines(layout.Arcs[b]))
          EXPECT_FALSE(Share(one, other))
              << layout.Arcs[a].Relation << " and " << layout.Arcs[b].Relation << " share a line";
}

// The word nearest `x` on the words' line.
int WordAt(const TTreeLayout& layout, double x) {
  // Scans word and collapsed-word labels for the one whose centre is closest to x, keeping the
  // earlier on a tie; -1 when the layout has none.
  const TPlacedLabel* nearest = nullptr;
  for (const TPlacedLabel& label : layout.Labels)
    if ((label.Kind == TLabelKind::Word || label.Kind == TLabelKind::CollapsedWords) &&
        (!nearest || std::abs(label.X - x) < std::abs(nearest->X - x)))
      nearest = &label;
  return nearest ? nearest->Word : -1;
}

}  // namespace

TEST(Layout, RealSentencesAreDrawnSoundly) {
  for (const TSentence& sentence : RealSentences()) {
    SCOPED_TRACE(JoinedWords(sentence));
    // No collapsed phrases, no search marks, default options.
    const TTreeLayout layout = LayOut(sentence, {}, nullptr, Measure, {});
    ExpectSound(sentence, layout, {});
    ExpectReadable(layout);
    // With nothing collapsed, each dependency is drawn as exactly one arc.
    EXPECT_EQ(layout.Arcs.size(), sentence.Dependencies.size());
  }
}

TEST(Layout, ArcsStayReadableWithAnyPhraseCollapsedAndWithoutTheTree) {
  for (const TSentence& sentence : RealSentences()) {
    SCOPED_TRACE(JoinedWords(sentence));
    // Collapses one phrase at a time, trying each node from 1 that has children; node 0 is never
    // collapsed here.
    for (std::size_t node = 1; node < sentence.Nodes.size(); ++node) {
      if (sentence.Nodes[node].Children.empty()) continue;
      std::vector<bool> collapsed(sentence.Nodes.size());
      collapsed[node] = true;
      const TTreeLayout layout = LayOut(sentence, collapsed, nullptr, Measure, {});
      ExpectSound(sentence, layout, collapsed);
      ExpectReadable(layout);
      // The arcs between the phrase's own words are left out; the others reach its label.
      const TPlacedLabel* words =
          LabelOf(layout, TLabelKind::CollapsedWords, static_cast<int>(node));
      ASSERT_TRUE(words);
      // The label's Word is the index of its first word, and each space in its text adds one more,
      // so "John and Mary" at word 0 spans words 0 to 2.
      const int first = words->Word;
      const int last =
          first + static_cast<int>(std::count(words->Text.begin(), words->Text.end(), ' '));
      // Dependencies number words from 1, with governor 0 for the root, hence the -1: in that span
      // an arc from word 2 to word 1 falls inside the phrase and is left out.
      const auto inside = [&](int word) { return word - 1 >= first && word - 1 <= last; };
      const auto within = std::count_if(sentence.Dependencies.begin(), sentence.Dependencies.end(),
                                        [&](const TDependency& dependency) {
                                          return dependency.Governor != 0 &&
                                                 inside(dependency.Governor) &&
                                                 inside(dependency.Dependent);
                                        });
      EXPECT_EQ(layout.Arcs.size(), sentence.Dependencies.size() - within)
          << sentence.Nodes[node].Label;
    }
    // Laid out again without the tree, every dependency keeps its arc, and the arcs must stay
    // readable with no phrase labels around them.
    TLayoutOptions wordsOnly;
    wordsOnly.Tree = false;
    const TTreeLayout flat = LayOut(sentence, {}, nullptr, Measure, wordsOnly);
    ExpectReadable(flat);
    EXPECT_EQ(flat.Arcs.size(), sentence.Dependencies.size());
  }
}

// A file without trees shows what it holds: the tags on one row over the words, or the words
// alone at the top, with their dependencies under them.
TEST(Layout, ASentenceWithoutATreeShowsItsTagsOrItsWordsAlone) {
  struct TCase {
    const char* File;
    bool Tags;
  };
  for (const TCase test :
       {TCase{"wordsAndTags", true}, TCase{"conll2007", true}, TCase{"typedDependencies", false}}) {
    SCOPED_TRACE(test.File);
    TResultFile file(std::string(QUILLMARK_RESULTS_DATA) + "formats/english-" + test.File + ".par");
    const auto index = BuildIndex(file, [](std::uint64_t) { return true; });
    const TSentence sentence = ReadSentence(file.Read(0, index->End(0)));
    const TTreeLayout layout = LayOut(sentence, {}, nullptr, Measure, {});
    std::size_t tags = 0, words = 0;
    for (const TPlacedLabel& label : layout.Labels) {
      // With no tree in the file, no phrase label is drawn, and every label shows some text.
      EXPECT_NE(label.Kind, TLabelKind::Phrase);
      EXPECT_FALSE(label.Text.empty());
      tags += label.Kind == TLabelKind::Tag;
      words += label.Kind == TLabelKind::Word;
    }
    EXPECT_EQ(words, sentence.Words.size());
    // The tag row holds one tag per word where the file has tags, and none otherwise.
    EXPECT_EQ(tags, test.Tags ? sentence.Words.size() : 0u);
    // There are as many lines as tags, so the tag row is the only source of lines.
    EXPECT_EQ(layout.Lines.size(), tags);
    const TLayoutOptions options;
    // Words start one margin down, or, under a tag row, one line and one row gap further down.
    const double wordsY = options.Margin + (test.Tags ? options.LineHeight + options.RowGap : 0);
    for (const TPlacedLabel& label : layout.Labels)
      if (label.Kind == TLabelKind::Word) {
        EXPECT_EQ(label.Y, wordsY) << label.Text;
      }
    // Without the tree the same: a tag under each word where the file has them, nothing else.
    TLayoutOptions wordsOnly;
    wordsOnly.Tree = false;
    const TTreeLayout flat = LayOut(sentence, {}, nullptr, Measure, wordsOnly);
    std::size_t flatTags = 0;
    for (const TPlacedLabel& label : flat.Labels) {
      EXPECT_FALSE(label.Text.empty());
      flatTags += label.Kind == TLabelKind::Tag;
    }
    EXPECT_EQ(flatTags, tags);
    EXPECT_EQ(flat.Arcs.size(), sentence.Dependencies.size());
  }
}

TEST(Layout, EachArcGoesFromItsGovernorToItsDependent) {
  for (const TSentence& sentence : RealSentences()) {
    SCOPED_TRACE(JoinedWords(sentence));
    const TTreeLayout layout = LayOut(sentence, {}, nullptr, Measure, {});
    ASSERT_EQ(layout.Arcs.size(), sentence.Dependencies.size());
    for (std::size_t i = 0; i < layout.Arcs.size(); ++i) {
      const TDependency& dependency = sentence.Dependencies[i];
      const TPlacedArc& arc = layout.Arcs[i];
      EXPECT_EQ(arc.Relation, dependency.Relation);
      EXPECT_EQ(arc.Root, dependency.Governor == 0);
      // ToX must lie nearest the dependent's word label; dependents count from 1 and labels from
      // 0, hence the -1.
      EXPECT_EQ(WordAt(layout, arc.ToX), dependency.Dependent - 1) << dependency.Relation;
      if (!arc.Root) {
        // FromX likewise lands on the governor, which a root arc lacks.
        EXPECT_EQ(WordAt(layout, arc.FromX), dependency.Governor - 1);
      }
    }
  }
}

TEST(Layout, ACollapsedPhraseShowsItsWordsUnderOneLabel) {
  // The sentence is picked by position in RealSentences, so reordering its files changes which
  // sentence this is.
  const TSentence sentence = RealSentences()[1];  // John and Mary bought 3 apples, ...
  std::vector<bool> collapsed(sentence.Nodes.size());
  collapsed[2] = true;  // NP: John and Mary
  const TTreeLayout layout = LayOut(sentence, collapsed, nullptr, Measure, {});
  const TPlacedLabel* words = LabelOf(layout, TLabelKind::CollapsedWords, 2);
  ASSERT_TRUE(words);
  EXPECT_EQ(words->Text, "John and Mary");
  EXPECT_FALSE(LabelOf(layout, TLabelKind::Word, 3));  // John's own label is gone
  ExpectSound(sentence, layout, collapsed);
  // Hit-testing a point just below the phrase label's top finds that phrase's node, 2.
  EXPECT_EQ(NodeAt(layout, LabelOf(layout, TLabelKind::Phrase, 2)->X,
                   LabelOf(layout, TLabelKind::Phrase, 2)->Y + 1),
            2);
}

TEST(Layout, WithoutDependenciesThereAreNoArcs) {
  TLayoutOptions options;
  options.Dependencies = false;
  const TSentence sentence = RealSentences()[0];
  const TTreeLayout with = LayOut(sentence, {}, nullptr, Measure, {});
  const TTreeLayout without = LayOut(sentence, {}, nullptr, Measure, options);
  EXPECT_TRUE(without.Arcs.empty());
  // Dropping the arcs also drops the room they took under the words, so the picture is shorter.
  EXPECT_LT(without.Height, with.Height);
}

TEST(Layout, ALongSentenceIsSoundToo) {
  std::string tree = "(ROOT (S";
  std::string words;
  // Each third slot opens an NP of a determiner and a noun, the next slots add a VBZ inside it,
  // and the slot with i % 3 == 2 closes it: slots 0 to 2 give (NP (DT the) (NN w0) (VBZ x) (VBZ
  // x)).
  for (int i = 0; i < 150; ++i) {
    tree += i % 3 == 0 ? " (NP (DT the) (NN w" + std::to_string(i) + ")" : " (VBZ x)";
    if (i % 3 == 2) tree += ")";
  }
  tree += ")))";
  // Since 150 is a multiple of 3, every NP is closed; of the three closing brackets appended, one
  // is cut off, leaving those of S and ROOT.
  const TSentence sentence = ReadSentence(tree.substr(0, tree.size() - 1));
  ExpectSound(sentence, LayOut(sentence, {}, nullptr, Measure, {}), {});
}

TEST(Layout, ASentenceNotParsedIsANote) {
  // The unparsed-sentence marker yields a single Note label and nothing else.
  const TTreeLayout layout = LayOut(ReadSentence("(())\n"), {}, nullptr, Measure, {});
  ASSERT_EQ(layout.Labels.size(), 1u);
  EXPECT_EQ(layout.Labels[0].Text, "not parsed");
  EXPECT_EQ(layout.Labels[0].Kind, TLabelKind::Note);
}

TEST(Svg, ParsesAsXmlAndHoldsEveryWord) {
  for (const TSentence& sentence : RealSentences()) {
    TSentenceSearch search("^NN", true);
    const TMarks marks = search.Mark(sentence);
    const std::string svg =
        WriteSvg(LayOut(sentence, {}, &marks, Measure, {}), {"DejaVu Sans \"&<", 12});
    // Read as bytes, so that the reader decodes them as the document declares.
    const QByteArray bytes = QByteArray::fromStdString(svg);
    QXmlStreamReader xml(bytes);
    std::vector<std::string> texts;
    QString encoding;
    while (!xml.atEnd()) {
      const QXmlStreamReader::TokenType token = xml.readNext();
      // The encoding named in the XML declaration, read at the document's start.
      if (token == QXmlStreamReader::StartDocument) encoding = xml.documentEncoding().toString();
      if (token == QXmlStreamReader::StartElement && xml.name() == QStringLiteral("text"))
        texts.push_back(xml.readElementText().toStdString());
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString() << "\n" << svg;
    EXPECT_EQ(encoding, QStringLiteral("UTF-8"));
    // Decoding and re-encoding gives back the same bytes only when they were valid UTF-8, since
    // bad sequences would be replaced.
    EXPECT_EQ(QString::fromUtf8(bytes).toUtf8(), bytes) << "not UTF-8";
    // Every word and every relation name must appear as the whole content of some text element.
    for (const std::string& word : sentence.Words)
      EXPECT_NE(std::find(texts.begin(), texts.end(), word), texts.end()) << word;
    for (const TDependency& dependency : sentence.Dependencies)
      EXPECT_NE(std::find(texts.begin(), texts.end(), dependency.Relation), texts.end());
  }
}

// Bytes that are not UTF-8 (a Latin-1 result read as UTF-8) still give an SVG of UTF-8 that an
// XML reader takes, with U+FFFD where such a byte was.
TEST(Svg, IsUtf8WhateverTheWordsBytes) {
  const TSentence sentence = ReadSentence("(ROOT (NP (DT the) (NN caf\xE9) (NN \xCE\xD2)))");
  const std::string svg = WriteSvg(LayOut(sentence, {}, nullptr, Measure, {}), {"Sans", 12});
  const QByteArray bytes = QByteArray::fromStdString(svg);
  EXPECT_EQ(QString::fromUtf8(bytes).toUtf8(), bytes);
  QXmlStreamReader xml(bytes);
  while (!xml.atEnd()) xml.readNext();
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  // The '<' right after the replacement shows that it ends the word's text; the second word gives
  // one replacement per byte.
  EXPECT_NE(svg.find("caf\xEF\xBF\xBD<"), std::string::npos);
  EXPECT_NE(svg.find("\xEF\xBF\xBD\xEF\xBF\xBD<"), std::string::npos);
}

// The deepest tree the reader takes is laid out and written within a thread's stack, Windows'
// included (this runs on the main thread there too).
TEST(Layout, TheDeepestTreeTheReaderTakesIsLaidOut) {
  std::string tree;
  // kMaxTreeDepth - 1 nested X phrases around one NN, so the X phrases, the NN and the word
  // together make kMaxTreeDepth + 1 labels.
  for (int i = 1; i < kMaxTreeDepth; ++i) tree += "(X ";
  tree += "(NN deep)" + std::string(kMaxTreeDepth - 1, ')');
  const TSentence sentence = ReadSentence(tree);
  const TTreeLayout layout = LayOut(sentence, {}, nullptr, Measure, {});
  EXPECT_EQ(layout.Labels.size(), static_cast<std::size_t>(kMaxTreeDepth) + 1);
  EXPECT_FALSE(WriteSvg(layout, {"Sans", 12}).empty());
}
