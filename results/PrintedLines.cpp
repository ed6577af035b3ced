#include "results/PrintedLines.h"

namespace results {

TLineKind KindOfLine(std::string_view head) {
  if (head.empty() || head[0] == '\r' || head[0] == '\n') return TLineKind::Blank;
  if (head[0] == ' ') return TLineKind::Continued;
  if (head.substr(0, 4) == "(())" &&
      (head.size() == 4 || head[4] == '\r' || head[4] == '\n' || head[4] == ' '))
    return TLineKind::Unparsed;
  // Arabic writes the word "(" unescaped: "(/PUNC" begins a line of tagged words.
  if (head[0] == '(')
    return head.size() > 1 && head[1] == '/' ? TLineKind::WordsAndTags : TLineKind::Tree;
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
