#include "results/Sentence.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>

#include "results/PrintedLines.h"

namespace results {
namespace {

// What the tree reader stops at, byte by byte, looked up rather than compared in turn.
enum : unsigned char { kBlank = 1, kOpen = 2, kClose = 4, kSolid = 8 };
constexpr std::array<unsigned char, 256> kByteKinds = [] {
  std::array<unsigned char, 256> kinds{};
  kinds.fill(kSolid);
  for (const char blank : {' ', '\t', '\r', '\n'})
    kinds[static_cast<unsigned char>(blank)] = kBlank;
  kinds['('] = kOpen | kSolid;
  kinds[')'] = kClose | kSolid;
  return kinds;
}();

bool IsAny(char c, unsigned kinds) {
  return (kByteKinds[static_cast<unsigned char>(c)] & kinds) != 0;
}
bool IsBlank(char c) { return IsAny(c, kBlank); }

// Where `c` first stands in `text` from `from` on. The stretches looked through are a few bytes
// long, where a plain loop is quicker than a call to memchr.
std::size_t FindNear(std::string_view text, char c, std::size_t from = 0) {
  for (std::size_t at = from; at < text.size(); ++at)
    if (text[at] == c) return at;
  return std::string_view::npos;
}

[[noreturn]] void NotOutput(std::size_t offset) {
  throw TFormatError(offset, "This line is not the parser's output.");
}

// A bracketed tree, read with a count of its open nodes rather than by recursion, so that no
// nesting can exhaust the thread's stack. `TSink` hears each node as it opens (`Open(label)`),
// its word (`Word(text)`) and its end (`Close()`): one sink builds the tree, another only looks.
template <class TSink>
class TTreeReader {
 public:
  TTreeReader(std::string_view bytes, TSink& sink) : bytes_(bytes), sink_(sink) {}

  // Reads the tree from the start and returns where it ends.
  std::size_t Read() {
    if (Peek() != '(') Fail("A \"(\" was expected here.");
    for (;;) {
      if (Peek() == '(') {
        if (depth_ > 0 && lastHasWord_) Fail("A word and a phrase share one node here.");
        Open();
      } else if (Peek() == ')' && depth_ > 0) {
        ++at_;
        --depth_;
        lastHasWord_ = false;  // a node with children has no word
        sink_.Close();
        if (depth_ == 0) return at_;
      } else {
        Fail("A \")\" was expected here.");
      }
      SkipBlanks();
    }
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    throw TFormatError(std::min(at_, bytes_.size()),
                       at_ >= bytes_.size() ? "The file ends inside this sentence's tree." : what);
  }
  void SkipBlanks() {
    // A tree's lines are indented two spaces a level: eight at a time first.
    constexpr std::uint64_t kEightSpaces = 0x2020202020202020;
    std::size_t at = at_;
    for (std::uint64_t eight = 0; at + 8 <= bytes_.size(); at += 8) {
      std::memcpy(&eight, bytes_.data() + at, 8);
      if (eight != kEightSpaces) break;
    }
    at_ = Find(at, kSolid);
  }
  // The first place from `at` on with a byte of `kinds`, or the end. Not a loop on at_: a byte
  // read through a char may be any member, so at_ would be written back before every read.
  std::size_t Find(std::size_t at, unsigned kinds) const {
    while (at < bytes_.size() && !IsAny(bytes_[at], kinds)) ++at;
    return at;
  }
  char Peek() const {
    if (at_ >= bytes_.size()) Fail({});
    return bytes_[at_];
  }

  // "(LABEL" and, for a tag, its word. The printer writes a tag's word right after the tag and
  // closes the tag right after the word, so a word is its first byte and what follows up to a
  // blank or ")": Arabic's unescaped "(" and ")" are read as "(JJ ()" and "(DTJJ ))" show them.
  void Open() {
    if (depth_ == kMaxTreeDepth)
      Fail("This tree nests more than " + std::to_string(kMaxTreeDepth) +
           " levels deep, deeper than the parser writes.");
    ++at_;
    const std::size_t start = at_;
    at_ = Find(at_, kBlank | kOpen);
    if (at_ == start) Fail("A label is missing here.");
    sink_.Open(bytes_.substr(start, at_ - start));
    ++depth_;
    lastHasWord_ = false;
    SkipBlanks();
    const bool phrase = Peek() == '(' && at_ + 1 < bytes_.size() && bytes_[at_ + 1] != ')';
    if (phrase || (Peek() == ')' && !IsBlank(bytes_[at_ - 1]))) return;
    const std::size_t word = at_++;
    at_ = Find(at_, kBlank | kClose);
    sink_.Word(bytes_.substr(word, at_ - word));
    lastHasWord_ = true;
    SkipBlanks();
  }

  std::string_view bytes_;
  TSink& sink_;
  std::size_t at_ = 0;
  int depth_ = 0;
  bool lastHasWord_ = false;  // whether the innermost open node holds a word
};

// Builds the tree into a sentence.
class TTreeBuilder {
 public:
  explicit TTreeBuilder(TSentence& sentence) : sentence_(sentence) {}
  void Open(std::string_view label) {
    const int node = static_cast<int>(sentence_.Nodes.size());
    sentence_.Nodes.push_back({std::string(label), -1, {}});
    if (!open_.empty()) sentence_.Nodes[open_.back()].Children.push_back(node);
    open_.push_back(node);
  }
  void Word(std::string_view word) {
    sentence_.Nodes[open_.back()].Word = static_cast<int>(sentence_.Words.size());
    sentence_.Words.emplace_back(word);
  }
  void Close() { open_.pop_back(); }

 private:
  TSentence& sentence_;
  std::vector<int> open_;
};

// Builds nothing: counts the words and tells `seen`, when given, each label and word up to the
// first it looks for.
class TTreeLooker {
 public:
  explicit TTreeLooker(const TTextSeen* seen) : seen_(seen) {}
  // Whether `seen` found what it looks for.
  bool Found() const { return found_; }
  void Open(std::string_view label) { Tell(label, false); }
  void Word(std::string_view word) {
    ++words_;
    Tell(word, true);
  }
  void Close() {}
  std::size_t Words() const { return words_; }

 private:
  void Tell(std::string_view text, bool word) {
    if (seen_ && !found_) found_ = (*seen_)(text, word);
  }
  const TTextSeen* seen_;
  bool found_ = false;
  std::size_t words_ = 0;
};

// "word-12" or a copy "word-12'": the number after the last "-", and the word before it.
bool ReadWordNumber(std::string_view part, int& number, std::string_view& word) {
  while (!part.empty() && part.back() == '\'') part.remove_suffix(1);
  std::size_t dash = part.size();
  while (dash > 0 && part[dash - 1] >= '0' && part[dash - 1] <= '9') --dash;
  if (dash == 0 || dash == part.size() || part[dash - 1] != '-' || part.size() - dash > 7)
    return false;
  number = 0;
  for (const char digit : part.substr(dash)) number = number * 10 + (digit - '0');
  word = part.substr(0, dash - 1);
  return true;
}

// A word as the dependencies or the CoNLL rows number it, before it is placed among the words.
struct TNumberedWord {
  int Number;
  std::string_view Text;
  std::string_view Tag;
};

// A dependency with the parser's word numbers, and where its line begins.
struct TNumberedDependency {
  std::string_view Relation;
  int Governor;
  int Dependent;
  std::size_t Offset;
};

// What the lines of one sentence hold, as views of its bytes. Kept from one sentence to the next
// by a checker, so that its vectors' room is reused.
struct TBlocks {
  bool Tree = false;
  std::string_view TreeText;
  std::vector<TNumberedWord> Tagged;  // wordsAndTags, numbered from 1
  std::vector<TNumberedWord> Rows;    // conll2007
  std::vector<TNumberedDependency> RowDependencies;
  std::vector<TNumberedDependency> Dependencies;  // typedDependencies
  std::vector<TNumberedWord> Named;               // the words the dependencies name

  void Clear() {
    Tree = false;
    TreeText = {};
    Tagged.clear();
    Rows.clear();
    RowDependencies.clear();
    Dependencies.clear();
    Named.clear();
  }
};

void ReadDependency(std::string_view line, std::size_t lineStart, TBlocks& blocks) {
  const auto fail = [&] { throw TFormatError(lineStart, "This line is not a typed dependency."); };
  const std::size_t open = FindNear(line, '(');
  if (open == 0 || open == std::string_view::npos || line.back() != ')') fail();
  const std::string_view pair = line.substr(open + 1, line.size() - open - 2);
  TNumberedDependency dependency{line.substr(0, open), 0, 0, lineStart};
  std::string_view governor, dependent;
  // The governor ends at the first ", " after a word number: words may hold ", " themselves
  // ("punct(sat-3, ,-4)").
  std::size_t split = FindNear(pair, ',');
  for (; split != std::string_view::npos; split = FindNear(pair, ',', split + 1))
    if (split + 1 < pair.size() && pair[split + 1] == ' ' &&
        ReadWordNumber(pair.substr(0, split), dependency.Governor, governor))
      break;
  if (split == std::string_view::npos ||
      !ReadWordNumber(pair.substr(split + 2), dependency.Dependent, dependent) ||
      dependency.Dependent < 1)
    fail();
  if (dependency.Governor > 0) blocks.Named.push_back({dependency.Governor, governor, {}});
  blocks.Named.push_back({dependency.Dependent, dependent, {}});
  blocks.Dependencies.push_back(dependency);
}

void ReadTaggedWords(std::string_view line, std::size_t lineStart, TBlocks& blocks) {
  int number = 0;
  for (std::size_t at = 0; at < line.size();) {
    std::size_t end = FindNear(line, ' ', at);
    if (end == std::string_view::npos) end = line.size();
    const std::string_view token = line.substr(at, end - at);
    // A word may hold "/" itself ("1/2/CD"); its tag does not.
    const std::size_t slash = token.rfind('/');
    if (slash == 0 || slash == std::string_view::npos || slash + 1 == token.size())
      throw TFormatError(lineStart, "This line is not the sentence's words with their tags.");
    blocks.Tagged.push_back({++number, token.substr(0, slash), token.substr(slash + 1)});
    at = end + 1;
  }
}

// "ID FORM LEMMA CPOSTAG POSTAG FEATS HEAD DEPREL PHEAD PDEPREL", separated by tabs.
void ReadConllRow(std::string_view line, std::size_t lineStart, TBlocks& blocks) {
  std::string_view columns[8];
  std::size_t count = 0;
  for (std::size_t at = 0; count < 8 && at <= line.size(); ++count) {
    std::size_t end = FindNear(line, '\t', at);
    if (end == std::string_view::npos) end = line.size();
    columns[count] = line.substr(at, end - at);
    at = end + 1;
  }
  int id = 0;
  int head = 0;
  const auto number = [](std::string_view text, int& value) {
    value = 0;
    for (const char digit : text) {
      if (digit < '0' || digit > '9') return false;
      value = value * 10 + (digit - '0');
    }
    return !text.empty() && text.size() < 8;
  };
  if (count < 8 || !number(columns[0], id) || id < 1 || !number(columns[6], head) ||
      columns[1].empty() || columns[7].empty())
    throw TFormatError(lineStart, "This line is not a CoNLL row.");
  blocks.Rows.push_back({id, columns[1], columns[4]});
  blocks.RowDependencies.push_back({columns[7], head, id, lineStart});
}

// Each kind of line in its place, into `blocks`; the first tree is told to `firstTree`. Returns
// false where `afterTree`, asked when the first tree is read, said to read no further.
template <class TSink, class TGoOn>
bool ReadBlocks(std::string_view bytes, TBlocks& blocks, TSink& firstTree, TGoOn&& afterTree) {
  // Asked for typedDependencies and typedDependenciesCollapsed, the parser lists a sentence's
  // dependencies twice, a blank line apart: the first listing is the one shown.
  bool listed = false;
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t end = bytes.find('\n', at);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    switch (KindOfLine(line)) {
      case TLineKind::Blank:
        listed = !blocks.Dependencies.empty();
        break;
      case TLineKind::Tree: {
        if (!blocks.Dependencies.empty() || !blocks.Rows.empty()) NotOutput(at);
        // Asked for oneline and penn, the parser prints the same tree twice: it is read once.
        TTreeLooker again(nullptr);
        std::size_t treeEnd = 0;
        try {
          treeEnd = at + (blocks.Tree ? TTreeReader(bytes.substr(at), again).Read()
                                      : TTreeReader(bytes.substr(at), firstTree).Read());
        } catch (const TFormatError& error) {
          throw TFormatError(at + error.Offset, error.what());
        }
        if (!blocks.Tree) {
          blocks.TreeText = bytes.substr(at, treeEnd - at);
          blocks.Tree = true;
          if (!afterTree()) return false;
        }
        end = bytes.find('\n', treeEnd);
        if (end == std::string_view::npos) end = bytes.size();
        if (bytes.substr(treeEnd, end - treeEnd).find_first_not_of(" \r") != std::string_view::npos)
          NotOutput(treeEnd);
        break;
      }
      case TLineKind::WordsAndTags:
        if (!blocks.Tagged.empty() || blocks.Tree || !blocks.Rows.empty() ||
            !blocks.Dependencies.empty())
          NotOutput(at);
        ReadTaggedWords(line, at, blocks);
        break;
      case TLineKind::ConllRow:
        if (!blocks.Dependencies.empty()) NotOutput(at);
        ReadConllRow(line, at, blocks);
        break;
      case TLineKind::Dependency:
        if (!listed) ReadDependency(line, at, blocks);
        break;
      default:
        NotOutput(at);
    }
    at = end + 1;
  }
  return true;
}

// The words of a sentence without its tree, in order: its tagged words where it has them, else
// the words its CoNLL rows or its dependencies number, each once. Sorts the blocks' words.
std::span<const TNumberedWord> UntreedWords(TBlocks& blocks) {
  if (!blocks.Tagged.empty()) return blocks.Tagged;
  std::vector<TNumberedWord>& words = !blocks.Rows.empty() ? blocks.Rows : blocks.Named;
  std::stable_sort(words.begin(), words.end(), [](const TNumberedWord& a, const TNumberedWord& b) {
    return a.Number < b.Number;
  });
  words.erase(std::unique(words.begin(), words.end(),
                          [](const TNumberedWord& a, const TNumberedWord& b) {
                            return a.Number == b.Number;
                          }),
              words.end());
  return words;
}

// Where each number the parser gave a word stands among the words, from 1.
class TWordPlaces {
 public:
  // Numbers 1 to `count` stand where they say.
  explicit TWordPlaces(std::size_t count) : count_(count) {}
  // Only these words' numbers, in order, with gaps where the parser left a word out (the CoNLL
  // rows and the dependencies leave out punctuation).
  explicit TWordPlaces(std::span<const TNumberedWord> words) : words_(words), numbered_(true) {}

  // 0 stays the root; -1 for a number no word has.
  int Place(int number) const {
    if (number == 0) return 0;
    if (!numbered_) return number <= static_cast<int>(count_) ? number : -1;
    const auto found =
        std::lower_bound(words_.begin(), words_.end(), number,
                         [](const TNumberedWord& word, int value) { return word.Number < value; });
    return found != words_.end() && found->Number == number
               ? static_cast<int>(found - words_.begin()) + 1
               : -1;
  }

 private:
  std::size_t count_ = 0;
  std::span<const TNumberedWord> words_;
  bool numbered_ = false;
};

// The sentence's words without a tree, and where its numbers stand among them.
TWordPlaces Places(const TBlocks& blocks, std::span<const TNumberedWord> untreed,
                   std::size_t treeWords) {
  if (blocks.Tree) return TWordPlaces(treeWords);
  return blocks.Tagged.empty() ? TWordPlaces(untreed) : TWordPlaces(untreed.size());
}

// Calls `placed` with each dependency and its words' places; throws for a word not there.
template <class TPlaced>
void PlaceDependencies(const TBlocks& blocks, const TWordPlaces& places, TPlaced&& placed) {
  for (const TNumberedDependency& each :
       blocks.Dependencies.empty() ? blocks.RowDependencies : blocks.Dependencies) {
    const int governor = places.Place(each.Governor);
    const int dependent = places.Place(each.Dependent);
    if (governor < 0 || dependent < 1)
      throw TFormatError(each.Offset, "This dependency names a word the sentence does not have.");
    placed(each, governor, dependent);
  }
}

// Whether the sentence is "(())", one the parser could not parse; throws when more follows it.
bool Unparsed(std::string_view bytes) {
  const std::size_t first = bytes.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) throw TFormatError(0, "This sentence is empty.");
  if (KindOfLine(bytes.substr(first, kLineHeadBytes)) != TLineKind::Unparsed) return false;
  if (bytes.find_first_not_of(" \t\r\n", first + 4) != std::string_view::npos)
    NotOutput(bytes.find('\n', first) + 1);
  return true;
}

// Unicode's bidirectional classes, as far as rules P2 and P3 ask: strong left to right, strong
// right to left (R and AL), or neither. Letters of scripts not listed are left to right.
enum class TStrong { None, Left, Right };

struct TClassRange {
  char32_t First, Last;
  TStrong Class;
};

// Sorted, and holding every range of code points at or above U+0080 that is not strong left to
// right; neither Arabic's own digits (AN) nor marks (NSM) nor punctuation decide a direction.
constexpr TClassRange kClassRanges[] = {
    {0x0080, 0x00A9, TStrong::None},    {0x00AB, 0x00B4, TStrong::None},
    {0x00B6, 0x00B9, TStrong::None},    {0x00BB, 0x00BF, TStrong::None},
    {0x00D7, 0x00D7, TStrong::None},    {0x00F7, 0x00F7, TStrong::None},
    {0x02B9, 0x02BA, TStrong::None},    {0x02C2, 0x02CF, TStrong::None},
    {0x02D2, 0x02DF, TStrong::None},    {0x02E5, 0x02ED, TStrong::None},
    {0x02EF, 0x036F, TStrong::None},    {0x0374, 0x0375, TStrong::None},
    {0x037E, 0x037E, TStrong::None},    {0x0384, 0x0385, TStrong::None},
    {0x0387, 0x0387, TStrong::None},    {0x03F6, 0x03F6, TStrong::None},
    {0x0483, 0x0489, TStrong::None},    {0x058A, 0x058A, TStrong::None},
    {0x058D, 0x058F, TStrong::None},    {0x0590, 0x0590, TStrong::Right},
    {0x0591, 0x05BD, TStrong::None},    {0x05BE, 0x05BE, TStrong::Right},
    {0x05BF, 0x05BF, TStrong::None},    {0x05C0, 0x05C0, TStrong::Right},
    {0x05C1, 0x05C2, TStrong::None},    {0x05C3, 0x05C3, TStrong::Right},
    {0x05C4, 0x05C5, TStrong::None},    {0x05C6, 0x05C6, TStrong::Right},
    {0x05C7, 0x05C7, TStrong::None},    {0x05C8, 0x05FF, TStrong::Right},
    {0x0600, 0x0607, TStrong::None},    {0x0608, 0x0608, TStrong::Right},
    {0x0609, 0x060A, TStrong::None},    {0x060B, 0x060B, TStrong::Right},
    {0x060C, 0x060C, TStrong::None},    {0x060D, 0x060D, TStrong::Right},
    {0x060E, 0x061A, TStrong::None},    {0x061B, 0x064A, TStrong::Right},
    {0x064B, 0x066C, TStrong::None},    {0x066D, 0x066F, TStrong::Right},
    {0x0670, 0x0670, TStrong::None},    {0x0671, 0x06D5, TStrong::Right},
    {0x06D6, 0x06E4, TStrong::None},    {0x06E5, 0x06E6, TStrong::Right},
    {0x06E7, 0x06ED, TStrong::None},    {0x06EE, 0x06EF, TStrong::Right},
    {0x06F0, 0x06F9, TStrong::None},    {0x06FA, 0x0710, TStrong::Right},
    {0x0711, 0x0711, TStrong::None},    {0x0712, 0x072F, TStrong::Right},
    {0x0730, 0x074A, TStrong::None},    {0x074B, 0x07A5, TStrong::Right},
    {0x07A6, 0x07B0, TStrong::None},    {0x07B1, 0x07EA, TStrong::Right},
    {0x07EB, 0x07F3, TStrong::None},    {0x07F4, 0x07F5, TStrong::Right},
    {0x07F6, 0x07F9, TStrong::None},    {0x07FA, 0x07FC, TStrong::Right},
    {0x07FD, 0x07FD, TStrong::None},    {0x07FE, 0x0815, TStrong::Right},
    {0x0816, 0x082D, TStrong::None},    {0x082E, 0x0858, TStrong::Right},
    {0x0859, 0x085B, TStrong::None},    {0x085C, 0x0897, TStrong::Right},
    {0x0898, 0x089F, TStrong::None},    {0x08A0, 0x08C9, TStrong::Right},
    {0x08CA, 0x08FF, TStrong::None},    {0x2000, 0x200D, TStrong::None},
    {0x200F, 0x200F, TStrong::Right},   {0x2010, 0x2070, TStrong::None},
    {0x2072, 0x207E, TStrong::None},    {0x2080, 0x208F, TStrong::None},
    {0x20A0, 0x2101, TStrong::None},    {0x2103, 0x2106, TStrong::None},
    {0x2108, 0x2109, TStrong::None},    {0x2114, 0x2114, TStrong::None},
    {0x2116, 0x2118, TStrong::None},    {0x211E, 0x2123, TStrong::None},
    {0x2125, 0x2125, TStrong::None},    {0x2127, 0x2127, TStrong::None},
    {0x2129, 0x2129, TStrong::None},    {0x212E, 0x212E, TStrong::None},
    {0x213A, 0x213B, TStrong::None},    {0x2140, 0x2144, TStrong::None},
    {0x214A, 0x214D, TStrong::None},    {0x2150, 0x215F, TStrong::None},
    {0x2189, 0x2335, TStrong::None},    {0x237B, 0x2394, TStrong::None},
    {0x2396, 0x249B, TStrong::None},    {0x24EA, 0x26AB, TStrong::None},
    {0x26AD, 0x27FF, TStrong::None},    {0x2900, 0x2BFF, TStrong::None},
    {0x2CE5, 0x2CEA, TStrong::None},    {0x2CEF, 0x2CF1, TStrong::None},
    {0x2CF9, 0x2CFF, TStrong::None},    {0x2D7F, 0x2D7F, TStrong::None},
    {0x2DE0, 0x2E7F, TStrong::None},    {0x2E80, 0x2FFF, TStrong::None},
    {0x3000, 0x3004, TStrong::None},    {0x3008, 0x3020, TStrong::None},
    {0x302A, 0x3030, TStrong::None},    {0x3036, 0x3037, TStrong::None},
    {0x303D, 0x303F, TStrong::None},    {0x3099, 0x309C, TStrong::None},
    {0x30A0, 0x30A0, TStrong::None},    {0x30FB, 0x30FB, TStrong::None},
    {0xA490, 0xA4C6, TStrong::None},    {0xA60D, 0xA60F, TStrong::None},
    {0xA66F, 0xA67F, TStrong::None},    {0xA69E, 0xA69F, TStrong::None},
    {0xA6F0, 0xA6F1, TStrong::None},    {0xA700, 0xA721, TStrong::None},
    {0xA788, 0xA788, TStrong::None},    {0xFB1D, 0xFB1D, TStrong::Right},
    {0xFB1E, 0xFB1E, TStrong::None},    {0xFB1F, 0xFB28, TStrong::Right},
    {0xFB29, 0xFB29, TStrong::None},    {0xFB2A, 0xFD3D, TStrong::Right},
    {0xFD3E, 0xFD4F, TStrong::None},    {0xFD50, 0xFDCE, TStrong::Right},
    {0xFDCF, 0xFDCF, TStrong::None},    {0xFDF0, 0xFDFC, TStrong::Right},
    {0xFDFD, 0xFE6F, TStrong::None},    {0xFE70, 0xFEFE, TStrong::Right},
    {0xFEFF, 0xFF20, TStrong::None},    {0xFF3B, 0xFF40, TStrong::None},
    {0xFF5B, 0xFF65, TStrong::None},    {0xFFE0, 0xFFFF, TStrong::None},
    {0x10800, 0x10FFF, TStrong::Right}, {0x1E800, 0x1EFFF, TStrong::Right},
    {0x1F000, 0x1FAFF, TStrong::None},  {0xE0000, 0xE0FFF, TStrong::None},
};

TStrong ClassOf(char32_t code) {
  if (code < 0x80)
    return (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z') ? TStrong::Left
                                                                        : TStrong::None;
  const auto after = std::upper_bound(
      std::begin(kClassRanges), std::end(kClassRanges), code,
      [](char32_t value, const TClassRange& range) { return value < range.First; });
  if (after == std::begin(kClassRanges)) return TStrong::Left;
  const TClassRange& range = *(after - 1);
  return code <= range.Last ? range.Class : TStrong::Left;
}

}  // namespace

bool RunsRightToLeft(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    char32_t code = byte;
    std::size_t length = 1;
    if (byte >= 0xF0) {
      code = byte & 0x07;
      length = 4;
    } else if (byte >= 0xE0) {
      code = byte & 0x0F;
      length = 3;
    } else if (byte >= 0xC0) {
      code = byte & 0x1F;
      length = 2;
    }
    for (std::size_t k = 1; k < length && i + k < text.size(); ++k)
      code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    i += length;
    const TStrong strong = ClassOf(code);
    if (strong != TStrong::None) return strong == TStrong::Right;
  }
  return false;
}

TSentence ReadSentence(std::string_view bytes) {
  TSentence sentence;
  if (Unparsed(bytes)) {
    sentence.TreeText = "(())";
    return sentence;
  }
  TBlocks blocks;
  TTreeBuilder tree(sentence);
  ReadBlocks(bytes, blocks, tree, [] { return true; });
  sentence.Parsed = true;
  sentence.HasTree = blocks.Tree;
  const std::span<const TNumberedWord> untreed =
      blocks.Tree ? std::span<const TNumberedWord>() : UntreedWords(blocks);
  if (blocks.Tree) {
    sentence.TreeText = std::string(blocks.TreeText);
  } else {
    const std::size_t first = bytes.find_first_not_of(" \t\r\n");
    const std::size_t last = bytes.find_last_not_of(" \t\r\n");
    sentence.TreeText = std::string(bytes.substr(first, last + 1 - first));
    // A root with no label over the words, each under its tag where the file holds tags.
    sentence.Nodes.push_back({});
    for (const TNumberedWord& word : untreed) {
      sentence.Nodes[0].Children.push_back(static_cast<int>(sentence.Nodes.size()));
      sentence.Nodes.push_back(
          {std::string(word.Tag), static_cast<int>(sentence.Words.size()), {}});
      sentence.Words.emplace_back(word.Text);
    }
  }
  PlaceDependencies(
      blocks, Places(blocks, untreed, sentence.Words.size()),
      [&](const TNumberedDependency& each, int governor, int dependent) {
        sentence.Dependencies.push_back({std::string(each.Relation), governor, dependent});
      });
  sentence.RightToLeft = RunsRightToLeft(JoinedWords(sentence));
  return sentence;
}

struct TSentenceChecker::TRoom {
  TBlocks Blocks;
};

TSentenceChecker::TSentenceChecker() : room_(std::make_unique<TRoom>()) {}
TSentenceChecker::~TSentenceChecker() = default;

bool TSentenceChecker::Matches(std::string_view bytes, const TTextSeen& seen) {
  try {
    if (Unparsed(bytes)) return false;
    TBlocks& blocks = room_->Blocks;
    blocks.Clear();
    TTreeLooker tree(&seen);
    // A tree shows all the words and labels: without a find in it, the rest cannot make one.
    if (!ReadBlocks(bytes, blocks, tree, [&] { return tree.Found(); })) return false;
    const std::span<const TNumberedWord> untreed =
        blocks.Tree ? std::span<const TNumberedWord>() : UntreedWords(blocks);
    PlaceDependencies(blocks, Places(blocks, untreed, tree.Words()),
                      [](const TNumberedDependency&, int, int) {});
    if (blocks.Tree) return tree.Found();
    for (const TNumberedWord& word : untreed)
      if (seen(word.Text, true) || (!word.Tag.empty() && seen(word.Tag, false))) return true;
    return false;
  } catch (const TFormatError&) {
    return false;
  }
}

std::string JoinedWords(const TSentence& sentence) {
  std::string joined;
  for (const std::string& word : sentence.Words) {
    if (!joined.empty()) joined += ' ';
    joined += word;
  }
  return joined;
}

}  // namespace results
