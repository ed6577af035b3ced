// One sentence of a parser's result: its constituency tree, its words and its typed
// dependencies, read from the bytes the parser wrote for it in whichever of its output formats.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace results {

struct TTreeNode {
  std::string Label;  // a phrase label, or a part-of-speech tag; empty where none was written
  int Word = -1;      // for a part-of-speech tag, the word under it, from 0
  std::vector<int> Children;  // nodes, in sentence order
};

// `reln(governor-i, dependent-j)`; words count from 1 and 0 is the root. A copy node the parser
// made (`word-5'`) points at the word it copies.
struct TDependency {
  std::string Relation;
  int Governor = 0;
  int Dependent = 0;
};

// The deepest a tree may nest. The parser's trees nest a few dozen levels; this bound keeps the
// reader and the layout within a thread's stack on every system, Windows' 1 MB included.
inline constexpr int kMaxTreeDepth = 1000;

struct TSentence {
  // False for "(())", a sentence the parser could not parse (too long, out of memory).
  bool Parsed = false;
  // Whether the file holds the sentence's tree. Without one, node 0 is a root with no label over
  // one node a word: its tag where the file holds tags, else no label.
  bool HasTree = false;
  std::vector<TTreeNode> Nodes;  // node 0 is the root, when the sentence was parsed
  std::vector<std::string> Words;
  std::vector<TDependency> Dependencies;
  // The bracketed tree as the parser wrote it; without a tree, the sentence's first lines.
  std::string TreeText;
  // Whether the words run right to left, as Arabic and Hebrew do.
  bool RightToLeft = false;
};

// Bytes that are not what the parser writes; `Offset` counts from the start of the bytes given.
class TFormatError : public std::runtime_error {
 public:
  TFormatError(std::size_t offset, const std::string& what)
      : std::runtime_error(what), Offset(offset) {}
  std::size_t Offset;
};

// Reads one sentence's bytes, in UTF-8, as far as the next sentence; throws TFormatError.
TSentence ReadSentence(std::string_view bytes);

// Told each word (`word` true) and each label a sentence shows as it is read; returns whether
// it is what is looked for.
using TTextSeen = std::function<bool(std::string_view text, bool word)>;

// Checks sentences as ReadSentence reads them, by the same code, without building them: a search
// checks a million sentences this way, its room kept from one to the next.
class TSentenceChecker {
 public:
  TSentenceChecker();
  ~TSentenceChecker();
  TSentenceChecker(const TSentenceChecker&) = delete;
  TSentenceChecker& operator=(const TSentenceChecker&) = delete;

  // Whether ReadSentence reads `bytes` and one of the words or labels it shows is what `seen`
  // looks for. `seen` is told them in order up to the first it looks for, perhaps before the
  // bytes turn out not to be the parser's output. A sentence whose tree holds nothing looked for
  // is not read further.
  bool Matches(std::string_view bytes, const TTextSeen& seen);

 private:
  struct TRoom;
  std::unique_ptr<TRoom> room_;
};

// Whether text starting with `text` runs right to left: its first strong letter's direction, as
// Unicode's bidirectional algorithm decides a paragraph's (rules P2 and P3).
bool RunsRightToLeft(std::string_view text);

// The words joined by blanks, as the sentence list shows them.
std::string JoinedWords(const TSentence& sentence);

}  // namespace results
