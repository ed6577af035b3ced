#include "results/Sentence.h"

#include <cstdint>

namespace results {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

class TTreeReader {
 public:
  TTreeReader(std::string_view bytes, TSentence& sentence) : bytes_(bytes), sentence_(sentence) {}

  // Reads the tree from the start and returns where it ends.
  std::size_t Read() {
    Node();
    return at_;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    throw TFormatError(std::min(at_, bytes_.size()),
                       at_ >= bytes_.size() ? "The file ends inside this sentence's tree." : what);
  }
  void SkipBlanks() {
    while (at_ < bytes_.size() && IsBlank(bytes_[at_])) ++at_;
  }
  char Peek() {
    if (at_ >= bytes_.size()) Fail({});
    return bytes_[at_];
  }
  std::string_view Token(bool word) {
    const std::size_t start = at_;
    // A word ends at its bracket; a label at the blank before what it holds.
    while (at_ < bytes_.size() && !IsBlank(bytes_[at_]) && !(word && bytes_[at_] == ')') &&
           bytes_[at_] != '(')
      ++at_;
    if (at_ == start) Fail(word ? "A word is missing here." : "A label is missing here.");
    return bytes_.substr(start, at_ - start);
  }

  int Node() {
    if (Peek() != '(') Fail("A \"(\" was expected here.");
    ++at_;
    const int node = static_cast<int>(sentence_.Nodes.size());
    sentence_.Nodes.push_back({std::string(Token(false)), -1, {}});
    SkipBlanks();
    if (Peek() != '(') {
      sentence_.Nodes[node].Word = static_cast<int>(sentence_.Words.size());
      sentence_.Words.emplace_back(Token(true));
      SkipBlanks();
    }
    while (Peek() == '(') {
      if (sentence_.Nodes[node].Word >= 0) Fail("A word and a phrase share one node here.");
      const int child = Node();
      sentence_.Nodes[node].Children.push_back(child);
      SkipBlanks();
    }
    if (Peek() != ')') Fail("A \")\" was expected here.");
    ++at_;
    return node;
  }

  std::string_view bytes_;
  TSentence& sentence_;
  std::size_t at_ = 0;
};

// "word-12" or a copy "word-12'": the number after the last "-".
bool ReadWordNumber(std::string_view part, int& number) {
  while (!part.empty() && part.back() == '\'') part.remove_suffix(1);
  const std::size_t dash = part.rfind('-');
  if (dash == std::string_view::npos || dash + 1 == part.size() || part.size() - dash > 8)
    return false;
  number = 0;
  for (const char digit : part.substr(dash + 1)) {
    if (digit < '0' || digit > '9') return false;
    number = number * 10 + (digit - '0');
  }
  return true;
}

// Where the governor ends in "governor-i, dependent-j": the first ", " after a word number. Words
// may hold ", " themselves ("punct(sat-3, ,-4)").
std::size_t GovernorEnd(std::string_view pair) {
  for (std::size_t comma = pair.find(", "); comma != std::string_view::npos;
       comma = pair.find(", ", comma + 1)) {
    int number = 0;
    if (ReadWordNumber(pair.substr(0, comma), number)) return comma;
  }
  return std::string_view::npos;
}

void ReadDependency(std::string_view line, std::size_t lineStart, TSentence& sentence) {
  const auto fail = [&] { throw TFormatError(lineStart, "This line is not a typed dependency."); };
  const std::size_t open = line.find('(');
  if (open == 0 || open == std::string_view::npos || line.back() != ')') fail();
  const std::string_view pair = line.substr(open + 1, line.size() - open - 2);
  const std::size_t split = GovernorEnd(pair);
  TDependency dependency{std::string(line.substr(0, open)), 0, 0};
  if (split == std::string_view::npos ||
      !ReadWordNumber(pair.substr(0, split), dependency.Governor) ||
      !ReadWordNumber(pair.substr(split + 2), dependency.Dependent))
    fail();
  const int words = static_cast<int>(sentence.Words.size());
  if (dependency.Governor > words || dependency.Dependent < 1 || dependency.Dependent > words)
    throw TFormatError(lineStart, "This dependency names a word the sentence does not have.");
  sentence.Dependencies.push_back(std::move(dependency));
}

enum class TDirection { None, LeftToRight, RightToLeft };

// The direction of the word's first letter: Hebrew, Arabic, Syriac, Thaana, NKo and their
// presentation forms run right to left; digits and punctuation have none.
TDirection DirectionOf(std::string_view word) {
  for (std::size_t i = 0; i < word.size();) {
    const auto byte = static_cast<unsigned char>(word[i]);
    std::uint32_t code = byte;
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
    for (std::size_t k = 1; k < length && i + k < word.size(); ++k)
      code = (code << 6) | (static_cast<unsigned char>(word[i + k]) & 0x3F);
    i += length;
    if ((code >= 0x0590 && code <= 0x07FF) || (code >= 0xFB1D && code <= 0xFDFF) ||
        (code >= 0xFE70 && code <= 0xFEFF))
      return TDirection::RightToLeft;
    if ((code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z') || code >= 0xC0)
      return TDirection::LeftToRight;
  }
  return TDirection::None;
}

}  // namespace

TSentence ReadSentence(std::string_view bytes) {
  TSentence sentence;
  if (bytes.substr(0, 4) == "(())") {
    sentence.TreeText = "(())";
    return sentence;
  }
  const std::size_t treeEnd = TTreeReader(bytes, sentence).Read();
  sentence.Parsed = true;
  sentence.TreeText = std::string(bytes.substr(0, treeEnd));
  for (std::size_t at = treeEnd; at < bytes.size();) {
    std::size_t end = bytes.find('\n', at);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) ReadDependency(line, at, sentence);
    at = end + 1;
  }
  for (const std::string& word : sentence.Words) {
    const TDirection direction = DirectionOf(word);
    if (direction == TDirection::None) continue;
    sentence.RightToLeft = direction == TDirection::RightToLeft;
    break;
  }
  return sentence;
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
