// The kinds of line the parser prints for a sentence, told apart by how each begins. It prints
// the formats it was asked for in an order of its own, each sentence's the same way:
// wordsAndTags, oneline, penn, conll2007, then typedDependencies (or the collapsed ones); a
// sentence it could not parse is one line "(())" whatever the formats.
#pragma once

#include <string_view>

namespace results {

enum class TLineKind {
  Blank,
  Unparsed,      // "(())"
  Tree,          // the first line of a tree, "(ROOT ..."
  Continued,     // an indented line of a tree
  ConllRow,      // "3\tfisherman\t_\tNN ..."
  Dependency,    // "nsubj(walked-4, fisherman-3)"
  WordsAndTags,  // "The/DT old/JJ ..."
};

// The kind of a line that begins with `head`: the line without its end, or at least its first
// 64 bytes.
TLineKind KindOfLine(std::string_view head);

// How many bytes of a line KindOfLine needs at most.
inline constexpr std::size_t kLineHeadBytes = 64;

}  // namespace results
