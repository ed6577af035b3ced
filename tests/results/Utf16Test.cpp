// Results in UTF-16, as Java writes them and as they may come otherwise: every unit that decodes
// is its letter, wherever the sentence and the word are, and what does not decode is no crash.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempFolder.h"
#include "results/ResultFile.h"
#include "results/ResultSentence.h"
#include "results/SentenceIndex.h"
#include "results/SentenceSearch.h"

using namespace results;

namespace {

const auto kAlways = [](std::uint64_t) { return true; };

constexpr std::string_view kBigEndianMark = "\xFE\xFF";

// `text`'s units, big-endian unless asked otherwise.
std::string Units(std::u16string_view text, bool bigEndian = true) {
  std::string bytes;
  for (const char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}

// Each sentence's words, joined; "?" for a sentence that is not the parser's output.
std::vector<std::string> SentencesOf(TResultFile& file, const TSentenceIndex& index) {
  std::vector<std::string> sentences;
  for (std::size_t i = 0; i < index.Count(); ++i) {
    try {
      sentences.push_back(JoinedWords(ReadSentenceAt(file, index, i)));
    } catch (const std::runtime_error&) {
      sentences.push_back("?");
    }
  }
  return sentences;
}

const std::u16string kTwo =
    u"(ROOT\n  (NP (NN café)))\n\nroot(ROOT-0, café-1)\n\n(ROOT\n  (NP (NN 书)))\n\n";

}  // namespace

TEST(Utf16, EveryUnitThatDecodesIsItsLetter) {
  struct TCase {
    const char* Name;
    std::string Bytes;
    std::vector<std::string> Sentences;
    const char* Word;
    std::vector<std::size_t> Found;
  };
  const TCase cases[] = {
      {"Java's own: a byte order mark, then big-endian",
       std::string(kBigEndianMark) + Units(kTwo),
       {"café", "书"},
       "书",
       {1}},
      {"no byte order mark: big-endian", Units(kTwo), {"café", "书"}, "café", {0}},
      {"a little-endian byte order mark",
       "\xFF\xFE" + Units(kTwo, false),
       {"café", "书"},
       "书",
       {1}},
      {"a letter beyond the first plane, a surrogate pair",
       Units(u"(ROOT\n  (NP (NN 𠀋) (NN 𝑥)))\n\n"),
       {"𠀋 𝑥"},
       "𝑥",
       {0}},
      {"half a surrogate pair is the one unit that does not decode",
       Units(u"(ROOT\n  (NP (NN ca\xD800"
             u"fé) (NN \xDC00)))\n\n(ROOT\n  (NP (NN 书)))\n"),
       {"ca\uFFFDfé \uFFFD", "书"},
       "书",
       {1}},
      {"each start of the parser writing into one result begins with a byte order mark",
       std::string(kBigEndianMark) + Units(u"(ROOT\n  (NP (NN café)))\n\n") +
           std::string(kBigEndianMark) + Units(u"(ROOT\n  (NP (NN 书)))\n\n"),
       {"café", "书"},
       "书",
       {1}},
      {"a byte order mark inside a line is a letter",
       Units(u"(ROOT\n  (NP (NN ca\xFEFF"
             u"fé)))\n\n(ROOT\n  (NP (NN \xFEFF"
             u"书)))\n"),
       {"ca\uFEFFfé", "\uFEFF书"},
       "\uFEFF书",
       {1}},
      {"an odd number of bytes: the last is no unit",
       std::string(kBigEndianMark) + Units(kTwo) + "\x00",
       {"café", "书"},
       "书",
       {1}},
  };
  TTempFolder folder;
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    TResultFile file(folder.Write("case.par", test.Bytes), "UTF-16");
    const auto index = BuildIndex(file, kAlways);
    ASSERT_TRUE(index);
    EXPECT_EQ(SentencesOf(file, *index), test.Sentences);
    TSentenceSearch word(test.Word, false);
    EXPECT_EQ(*word.FindIn(file, *index, kAlways), test.Found);
    TSentenceSearch expression(std::string("^").append(test.Word).append("$"), true);
    EXPECT_EQ(*expression.FindIn(file, *index, kAlways), test.Found);
  }
}

// As the real parser wrote them: the second start of the parser appended its output, byte order
// mark and all, as one-file mode does when the texts do not fit one command line.
TEST(Utf16, AResultOfSeveralStartsOfTheParserReadsAsOne) {
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"english-utf16-two-starts.par",
       {"The café near the naïve artist is open .", "The old fisherman walked to the sea ."}},
      // The dependencies leave out the full stop.
      {"english-utf16-dependencies-two-starts.par",
       {"The café near the naïve artist is open", "The old fisherman walked to the sea"}},
  };
  for (const auto& [name, sentences] : cases) {
    SCOPED_TRACE(name);
    TResultFile file(QUILLMARK_RESULTS_DATA + std::string(name), "UTF-16");
    const auto index = BuildIndex(file, kAlways);
    EXPECT_EQ(SentencesOf(file, *index), sentences);
    TSentenceSearch word("fisherman", false);
    EXPECT_EQ(*word.FindIn(file, *index, kAlways), std::vector<std::size_t>{1});
  }
}

// The second start's mark is the first unit of the index's second block of the file, the newline
// before it the last of the first.
TEST(Utf16, AStartOfTheParserOnTheEdgeOfABlockIsFound) {
  const std::size_t bees = kBlockSize / 2 - 1 - 9;  // the first start's units fill the first block
  const std::u16string first = u"(A (B " + std::u16string(bees, u'b') + u"))\n";
  TTempFolder folder;
  TResultFile file(
      folder.Write("edge.par", std::string(kBigEndianMark) + Units(first) +
                                   std::string(kBigEndianMark) + Units(u"(C (D d))\n")),
      "UTF-16");
  const auto index = BuildIndex(file, kAlways);
  ASSERT_EQ(index->Count(), 2u);
  EXPECT_EQ(index->Begin(1), kBlockSize + 2);
  EXPECT_EQ(SentencesOf(file, *index), (std::vector<std::string>{std::string(bees, 'b'), "d"}));
  TSentenceSearch word("d", false);
  EXPECT_EQ(*word.FindIn(file, *index, kAlways), std::vector<std::size_t>{1});
}

TEST(Utf16, MessagesNameTheLineAsAnEditorShowsIt) {
  TTempFolder folder;
  const std::string path =
      folder.Write("cut.par", std::string(kBigEndianMark) +
                                  Units(u"(ROOT\n  (NP (NN café)))\n\nroot(ROOT-0, café-1)\n\n") +
                                  std::string(kBigEndianMark) + Units(u"(ROOT\n  (NP (NN"));
  TResultFile file(path, "UTF-16");
  const auto index = BuildIndex(file, kAlways);
  ASSERT_EQ(index->Count(), 2u);
  try {
    ReadSentenceAt(file, *index, 1);
    ADD_FAILURE() << "read";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()),
              "\"" + path + "\", line 7: The file ends inside this sentence's tree.");
  }
}

// A result read in the other encoding than its own is no result, and says so.
TEST(Utf16, AResultInAnotherEncodingIsNamed) {
  TTempFolder folder;
  const std::string utf8 = folder.Write("utf8.par", "(ROOT\n  (NP (NN café)))\n\n");
  const std::string utf16 = folder.Write("utf16.par", std::string(kBigEndianMark) + Units(kTwo));
  for (const auto& [path, encoding] :
       {std::pair{utf8, "UTF-16"}, std::pair{utf16, "UTF-8"}, std::pair{utf16, "ISO-8859-1"}}) {
    SCOPED_TRACE(encoding);
    TResultFile file(path, encoding);
    try {
      BuildIndex(file, kAlways);
      ADD_FAILURE() << "indexed";
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(std::string(error.what()).rfind("\"" + path + "\" is not the parser's output", 0),
                0u)
          << error.what();
      // Told what the bytes are, where the mark shows it.
      EXPECT_EQ(std::string(error.what()).find("byte order mark of UTF-16") != std::string::npos,
                path == utf16)
          << error.what();
    }
  }
}
