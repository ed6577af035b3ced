// Where each part of a sentence's picture goes: its tree, with the words in sentence order on one
// line at the bottom, and its dependencies as arcs under the words. Pure geometry, in the units
// of the text measure it is given, so that the window and the SVG writer draw the same picture.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "results/Sentence.h"
#include "results/SentenceSearch.h"

namespace results {

enum class TLabelKind { Phrase, Tag, Word, CollapsedWords, Note };

// A text on the picture; X is its centre, Y the top of its line.
struct TPlacedLabel {
  std::string Text;
  TLabelKind Kind = TLabelKind::Phrase;
  int Node = -1;  // the tree node it shows, if any
  int Word = -1;  // the word it shows, if any
  double X = 0;
  double Y = 0;
  double Width = 0;
  bool Marked = false;  // a search matched it
};

struct TSegment {
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

// A dependency: down from the governor's word to `Bottom`, across, and up to the dependent's word,
// where the arrow points. The root's arc has no governor and runs straight down from its word.
// Its name is centred at `LabelX`, its line's top at `LabelY`.
struct TPlacedArc {
  std::string Relation;
  double FromX = 0;
  double ToX = 0;
  double Top = 0;  // where it leaves and reaches the words
  double Bottom = 0;
  double LabelX = 0;
  double LabelY = 0;
  double LabelWidth = 0;
  bool Root = false;
};

struct TTreeLayout {
  std::vector<TPlacedLabel> Labels;
  std::vector<TSegment> Lines;
  std::vector<TPlacedArc> Arcs;
  double Width = 0;
  double Height = 0;
  double LineHeight = 0;
};

struct TLayoutOptions {
  double LineHeight = 16;      // of one line of text
  double RowGap = 20;          // between the rows of the tree
  double Gap = 12;             // between neighbouring labels
  double ArcStep = 20;         // between the levels of arcs: a line of text and a little more
  double ArcEndStep = 5;       // between the ends of arcs under one word
  double ArcLabelPadding = 3;  // at least this much room on either side of an arc's name
  double Margin = 12;
  bool Dependencies = true;
  bool Tree = true;  // without it, each word has its tag under it and the arcs below
};

// The width of a text, in the units of the layout.
using TMeasure = std::function<double(std::string_view)>;

// `collapsed` holds, for some nodes, whether the phrase is drawn as one label over its words;
// `marks` what a search found, when there is one. A sentence that was not parsed gets one note.
TTreeLayout LayOut(const TSentence& sentence, const std::vector<bool>& collapsed,
                   const TMarks* marks, const TMeasure& measure, const TLayoutOptions& options);

// The node whose label is at (x, y), or -1.
int NodeAt(const TTreeLayout& layout, double x, double y);

}  // namespace results
