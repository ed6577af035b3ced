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

// How many bytes of a line KindOfLine needs at most.
inline constexpr std::size_t kLineHeadBytes = 64;

// The kind of a line that begins with `head`: the line without its end, or at least its first
// 64 bytes. Inline: the index asks it of every line of a result without trees.
inline TLineKind KindOfLine(std::string_view head) {
  if (head.empty() || head[0] == '\r' || head[0] == '\n') return TLineKind::Blank;
  if (head[0] == ' ') return TLineKind::Continued;
  if (head[0] == '(') {
    if (head.substr(0, 4) == "(())" &&
        (head.size() == 4 || head[4] == '\r' || head[4] == '\n' || head[4] == ' '))
      return TLineKind::Unparsed;
    // Arabic writes the word "(" unescaped: "(/PUNC" begins a line of tagged words.
    return head.size() > 1 && head[1] == '/' ? TLineKind::WordsAndTags : TLineKind::Tree;
  }
  std::size_t digits = 0;
  while (digits < head.size() && head[digits] >= '0' && head[digits] <= '9') ++digits;
  if (digits > 0 && digits < head.size() && head[digits] == '\t') return TLineKind::ConllRow;
  // A relation's name holds no blank and no "/", which every tagged word holds.
  for (std::size_t at = 0; at < head.size(); ++at) {
    const char c = head[at];
    if (c == '(') return TLineKind::Dependency;
    if (c == ' ' || c == '\t' || c == '/') break;
  }
  return TLineKind::WordsAndTags;
}

}  // namespace results
