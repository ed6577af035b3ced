// Reading sentences as the real parser writes them, and bytes that are not its output.
#include <gtest/gtest.h>

#include <string>

#include "TempFolder.h"
#include "results/ResultFile.h"
#include "results/ResultSentence.h"
#include "results/Sentence.h"
#include "results/SentenceIndex.h"

using namespace results;

namespace {

std::string Data(const std::string& name) { return QUILLMARK_RESULTS_DATA + name; }

std::vector<TSentence> ReadAll(const std::string& path) {
  TResultFile file(path);
  const auto index = BuildIndex(file, [](std::uint64_t) { return true; });
  std::vector<TSentence> sentences;
  for (std::size_t i = 0; i < index->Count(); ++i)
    sentences.push_back(ReadSentence(file.Read(index->Begin(i), index->End(i) - index->Begin(i))));
  return sentences;
}

struct TRealOutput {
  const char* File;
  std::size_t Sentences;
  std::size_t Sentence;  // the one looked at
  const char* Words;
  std::size_t Dependencies;
  bool RightToLeft;
};

}  // namespace

TEST(RealOutputs, ReadEverySentence) {
  const TRealOutput cases[] = {
      {"english.par", 2, 0, "The cat sat on the mat -LRB- quietly -RRB- in New-York .", 9, false},
      {"english.par", 2, 1, "John and Mary bought 3 apples , which they ate .", 11, false},
      {"german.par", 1, 0, "Der Hund -LRB- ein Pudel -RRB- läuft schnell .", 0, false},
      {"chinese.par", 1, 0, "我们喜欢这本书。", 1, false},
      {"french.par", 1, 0, "L' enfant mange une pomme rouge .", 0, false},
      {"spanish.par", 1, 0, "Juan comió manzanas rojas .", 0, false},
      {"arabic.par", 1, 0, "ذهب الولد الى المدرسة .", 0, true},
  };
  for (const TRealOutput& test : cases) {
    SCOPED_TRACE(test.File);
    const std::vector<TSentence> sentences = ReadAll(Data(test.File));
    ASSERT_EQ(sentences.size(), test.Sentences);
    const TSentence& sentence = sentences[test.Sentence];
    EXPECT_TRUE(sentence.Parsed);
    EXPECT_EQ(JoinedWords(sentence), test.Words);
    EXPECT_EQ(sentence.Dependencies.size(), test.Dependencies);
    EXPECT_EQ(sentence.RightToLeft, test.RightToLeft);
    EXPECT_EQ(sentence.Nodes[0].Label, "ROOT");
    for (const TDependency& dependency : sentence.Dependencies) {
      EXPECT_LE(dependency.Governor, static_cast<int>(sentence.Words.size()));
      EXPECT_GE(dependency.Dependent, 1);
    }
  }
}

TEST(RealOutputs, TheTreeIsTheParsersOwnText) {
  const std::vector<TSentence> sentences = ReadAll(Data("english.par"));
  EXPECT_EQ(sentences[0].TreeText.substr(0, 18), "(ROOT\n  (S\n    (NP");
  EXPECT_EQ(sentences[0].TreeText.back(), ')');
  EXPECT_EQ(sentences[0].Dependencies[8].Relation, "nmod:in");
  EXPECT_EQ(sentences[0].Dependencies[8].Governor, 3);
  EXPECT_EQ(sentences[0].Dependencies[8].Dependent, 11);
}

TEST(RealOutputs, TooLongSentencesAreNotParsedAndNoError) {
  const std::vector<TSentence> sentences = ReadAll(Data("english-too-long.par"));
  ASSERT_EQ(sentences.size(), 2u);
  for (const TSentence& sentence : sentences) {
    EXPECT_FALSE(sentence.Parsed);
    EXPECT_TRUE(sentence.Words.empty());
  }
}

TEST(EdgeCases, WordsWithDashesDigitsCommasAndCopies) {
  const TSentence sentence = ReadSentence(
      "(ROOT\n  (S (NP (NNP New-York-3)) (, ,) (VP (VBZ is) (NP (CD 42)))))\n\n"
      "nsubj(is-3, New-York-3-1)\npunct(New-York-3-1, ,-2)\ndep(,-2, 42-4)\n"
      "root(ROOT-0, is-3)\nconj(is-3', 42-4')\r\n\n");
  ASSERT_EQ(sentence.Words.size(), 4u);
  EXPECT_EQ(sentence.Words[0], "New-York-3");
  const std::pair<int, int> expected[] = {{3, 1}, {1, 2}, {2, 4}, {0, 3}, {3, 4}};
  ASSERT_EQ(sentence.Dependencies.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(sentence.Dependencies[i].Governor, expected[i].first) << i;
    EXPECT_EQ(sentence.Dependencies[i].Dependent, expected[i].second) << i;
  }
}

TEST(EdgeCases, BytesThatAreNotTheParsersOutputSayWhere) {
  struct TCase {
    const char* Bytes;
    std::size_t Offset;
    const char* Message;
  };
  const TCase cases[] = {
      {"(ROOT\n  (S (NP (DT The) (NN cat))", 33, "The file ends inside this sentence's tree."},
      {"(ROOT (S (NP (DT The) (NN cat))))\n\ndet(cat-2, The-1)\nnsubj(sat-3, ca", 53,
       "This line is not a typed dependency."},
      {"(ROOT (S (NP (DT The) (NN cat))))\n\ndet(cat-7, The-1)\n", 35,
       "This dependency names a word the sentence does not have."},
      {"(ROOT (NP (DT The) x))", 19, "A \")\" was expected here."},
      {"(ROOT (NP (DT The) (NN cat)))\n\nThis is a plain text.\n", 31,
       "This line is not a typed dependency."},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Bytes);
    try {
      ReadSentence(test.Bytes);
      ADD_FAILURE() << "read";
    } catch (const TFormatError& error) {
      EXPECT_EQ(error.Offset, test.Offset);
      EXPECT_STREQ(error.what(), test.Message);
    }
  }
}

TEST(EdgeCases, AFileThatIsNotAResultIsNamedWithItsLine) {
  TTempFolder folder;
  const std::string path = folder.Write("notes.txt", "The cat sat on the mat.\n");
  TResultFile file(path);
  try {
    BuildIndex(file, [](std::uint64_t) { return true; });
    ADD_FAILURE() << "indexed";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()),
              "\"" + path + "\" is not the parser's output: line 1 does not start a tree.");
  }
  EXPECT_THROW(TResultFile(folder.Path() + "/missing.par"), std::runtime_error);
}

TEST(EdgeCases, LineOfAnOffset) {
  TTempFolder folder;
  TResultFile file(folder.Write("a.par", "(A\n  (B b))\n\n(C\n  (D d))\n"));
  EXPECT_EQ(file.LineOf(0), 1u);
  EXPECT_EQ(file.LineOf(13), 4u);
  EXPECT_EQ(file.LineOf(16), 5u);
}

TEST(EdgeCases, AFileCutInTheMiddleNamesTheFileAndTheLine) {
  TTempFolder folder;
  const std::string path =
      folder.Write("cut.par", "(ROOT\n  (NP (NN cat)))\n\nroot(ROOT-0, cat-1)\n\n(ROOT\n  (NP (NN");
  TResultFile file(path);
  const auto index = BuildIndex(file, [](std::uint64_t) { return true; });
  ASSERT_EQ(index->Count(), 2u);
  EXPECT_EQ(ReadSentenceAt(file, *index, 0).Words, std::vector<std::string>{"cat"});
  try {
    ReadSentenceAt(file, *index, 1);
    ADD_FAILURE() << "read";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()),
              "\"" + path + "\", line 7: The file ends inside this sentence's tree.");
  }
}

TEST(EdgeCases, ASentenceTooLongForTheParserIsNotReadWhole) {
  TTempFolder folder;
  const std::string path =
      folder.Write("huge.par", "(ROOT\n" + std::string(kMaxSentenceBytes, 'x') + ")\n");
  TResultFile file(path);
  const auto index = BuildIndex(file, [](std::uint64_t) { return true; });
  ASSERT_EQ(index->Count(), 1u);
  try {
    ReadSentenceAt(file, *index, 0);
    ADD_FAILURE() << "read";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()),
              "\"" + path + "\", line 1: This sentence is too long to be the parser's output.");
  }
}
