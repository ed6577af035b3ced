// Reading sentences as the real parser writes them, and bytes that are not its output.
#include <gtest/gtest.h>

#include <string>

#include "ModelOutputs.h"
#include "TempFolder.h"
#include "results/ResultFile.h"
#include "results/ResultSentence.h"
#include "results/Sentence.h"
#include "results/SentenceIndex.h"

using namespace results;

namespace {

// The name is appended straight onto QUILLMARK_RESULTS_DATA, just as ModelOutputs builds its
// "models/" paths.
std::string Data(const std::string& name) { return QUILLMARK_RESULTS_DATA + name; }

// Unlike testdata::ReadSentences, this cuts each sentence's bytes out by the index and parses them
// with ReadSentence rather than ReadSentenceAt, so a bad sentence comes out as a bare TFormatError
// and not as a message naming the file and line.
std::vector<TSentence> ReadAll(const std::string& path) {
  TResultFile file(path);
  // The filter given to BuildIndex accepts every value it is passed, so no sentence is left out of
  // the index.
  const auto index = BuildIndex(file, [](std::uint64_t) { return true; });
  std::vector<TSentence> sentences;
  for (std::size_t i = 0; i < index->Count(); ++i)
    sentences.push_back(ReadSentence(file.Read(index->Begin(i), index->End(i) - index->Begin(i))));
  return sentences;
}

// One expectation per real file: how many sentences it holds, which of them is checked, that
// sentence's words joined by spaces, its dependency count and its direction.
struct TRealOutput {
  const char* File;
  std::size_t Sentences;
  std::size_t Sentence;  // the one looked at
  const char* Words;
  std::size_t Dependencies;
  bool RightToLeft;
};

}  // namespace

// German, French, Spanish and Arabic expect no dependencies, matching the models in kModels that
// give no typed dependencies.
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
    // ASSERT rather than EXPECT, because the next line indexes sentences by test.Sentence and must
    // not run past the end.
    ASSERT_EQ(sentences.size(), test.Sentences);
    const TSentence& sentence = sentences[test.Sentence];
    EXPECT_TRUE(sentence.Parsed);
    EXPECT_EQ(JoinedWords(sentence), test.Words);
    EXPECT_EQ(sentence.Dependencies.size(), test.Dependencies);
    EXPECT_EQ(sentence.RightToLeft, test.RightToLeft);
    EXPECT_EQ(sentence.Nodes[0].Label, "ROOT");
    // Governor may be 0 for ROOT but never more than the word count; Dependent is at least 1. Both
    // are 1-based places in Words, as Named and the checks below index them with "- 1".
    for (const TDependency& dependency : sentence.Dependencies) {
      EXPECT_LE(dependency.Governor, static_cast<int>(sentence.Words.size()));
      EXPECT_GE(dependency.Dependent, 1);
    }
  }
}

// TreeText keeps the parser's own line breaks and indentation: "(ROOT" (5) + "\n" + "  (S" + "\n"
// + "    (NP" is 18 bytes.
TEST(RealOutputs, TheTreeIsTheParsersOwnText) {
  const std::vector<TSentence> sentences = ReadAll(Data("english.par"));
  EXPECT_EQ(sentences[0].TreeText.substr(0, 18), "(ROOT\n  (S\n    (NP");
  EXPECT_EQ(sentences[0].TreeText.back(), ')');
  // The ninth dependency keeps its relation's ":in" part. Governor 3 is "sat" and dependent 11 is
  // "New-York", counting "-LRB-", "quietly" and "-RRB-" as words 7 to 9.
  EXPECT_EQ(sentences[0].Dependencies[8].Relation, "nmod:in");
  EXPECT_EQ(sentences[0].Dependencies[8].Governor, 3);
  EXPECT_EQ(sentences[0].Dependencies[8].Dependent, 11);
}

// A sentence the parser skipped as too long reads as unparsed with no words, and it throws
// nothing.
TEST(RealOutputs, TooLongSentencesAreNotParsedAndNoError) {
  const std::vector<TSentence> sentences = ReadAll(Data("english-too-long.par"));
  ASSERT_EQ(sentences.size(), 2u);
  for (const TSentence& sentence : sentences) {
    EXPECT_FALSE(sentence.Parsed);
    EXPECT_TRUE(sentence.Words.empty());
  }
}

// Words hold dashes and digits of their own, so a dependency's place is taken after its last dash.
// "New-York-3-1" is word 1 and ",-2" is word 2. The copy mark in "is-3'" is dropped, giving (3,
// 4), and the closing "\r\n" is accepted.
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

// Offset points into the bytes. 33 is the end of the cut tree; 53 and 35 are the starts of the bad
// dependency lines (33 for the tree, 2 for the blank line, 17 for "det(cat-2, The-1)", 1 for its
// newline); 19 is the "x"; 31 is the start of the plain text.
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
       "This line is not the parser's output."},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Bytes);
    // Should ReadSentence succeed, ADD_FAILURE records it. An exception of any other type escapes
    // the catch and fails the test.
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
              "\"" + path +
                  "\" is not the parser's output: it begins with no sentence of any of its output "
                  "formats.");
  }
  // A missing file throws as soon as TResultFile is built, before any indexing.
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

// The real parser's output in each of its formats, alone and together, for "The old fisherman
// walked slowly to the sea. Mary saw John (her friend)." The CoNLL rows and the dependencies
// leave out punctuation; a file without a tree shows the words it holds under their tags.
TEST(RealOutputs, EveryOutputFormatAndEveryCombination) {
  struct TCase {
    const char* File;
    std::size_t Sentences;
    const char* LastWords;
    bool Tree;
    const char* FirstTag;
    std::size_t Dependencies;
  };
  // kAll keeps the brackets as the tree writes them. kNamed is only the words the dependencies
  // name, with punctuation and brackets gone.
  const char* const kAll = "Mary saw John -LRB- her friend -RRB- .";
  const char* const kNamed = "Mary saw John her friend";
  const TCase cases[] = {
      {"penn", 2, kAll, true, "NNP", 0},
      {"oneline", 2, kAll, true, "NNP", 0},
      {"wordsAndTags", 2, kAll, false, "NNP", 0},
      {"typedDependencies", 2, kNamed, false, "", 5},
      {"typedDependenciesCollapsed", 2, kNamed, false, "", 5},
      {"conll2007", 2, kNamed, false, "NNP", 5},
      {"oneline-penn", 2, kAll, true, "NNP", 0},
      {"penn-conll2007", 2, kAll, true, "NNP", 5},
      {"oneline-conll2007", 2, kAll, true, "NNP", 5},
      {"conll2007-typedDependencies", 2, kNamed, false, "NNP", 5},
      {"wordsAndTags-conll2007", 2, kAll, false, "NNP", 5},
      {"wordsAndTags-penn-typedDependencies", 2, kAll, true, "NNP", 5},
      {"every-format-one-unparsed", 2, kAll, true, "NNP", 5},
      {"oneline-one-unparsed", 2, kAll, true, "NNP", 0},
      {"conll2007-typedDependencies-one-unparsed", 2, kNamed, false, "NNP", 5},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.File);
    const std::vector<TSentence> sentences =
        ReadAll(Data("formats/english-" + std::string(test.File) + ".par"));
    ASSERT_EQ(sentences.size(), test.Sentences);
    const TSentence& last = sentences.back();
    ASSERT_TRUE(last.Parsed);
    EXPECT_EQ(JoinedWords(last), test.LastWords);
    EXPECT_EQ(last.HasTree, test.Tree);
    // Nodes[0] is ROOT. With a tree its first child is "S"; without one it is the first word's tag
    // node, whose label is empty in a typedDependencies-only file.
    EXPECT_EQ(last.Nodes[last.Nodes[0].Children[0]].Label, test.Tree ? "S" : test.FirstTag);
    ASSERT_EQ(last.Dependencies.size(), test.Dependencies);
    if (test.Dependencies > 0) {
      // "dep(John-3, friend-6)": John and friend wherever the file places them.
      const TDependency& dep = last.Dependencies[4];
      // With kAll, John and friend are words 3 and 6. With kNamed they are 3 and 5, so the check
      // goes through Words rather than fixed numbers.
      EXPECT_EQ(dep.Relation, "dep");
      EXPECT_EQ(last.Words[dep.Governor - 1], "John");
      EXPECT_EQ(last.Words[dep.Dependent - 1], "friend");
    }
    // Files named with "unparsed" hold a first sentence the parser left unparsed; every other file
    // has both sentences parsed.
    const bool unparsed = std::string(test.File).find("unparsed") != std::string::npos;
    EXPECT_EQ(sentences.front().Parsed, !unparsed);
  }
}

// The Arabic model writes the words "(" and ")" as they are: "(DTJJ ())" and "(NN ))".
TEST(RealOutputs, ArabicBracketsAreWords) {
  const std::vector<TSentence> sentences = ReadAll(Data("arabic-brackets.par"));
  ASSERT_EQ(sentences.size(), 1u);
  // The first token is "“", which has no direction, so the Arabic word after it decides
  // right-to-left.
  EXPECT_EQ(JoinedWords(sentences[0]), "“ ذهب الولد ( الى ) المدرسة .");
  EXPECT_TRUE(sentences[0].RightToLeft);
}

// 50,000 levels is far past kMaxTreeDepth, so the reader must stop at the limit instead of
// descending.
TEST(EdgeCases, ATreeDeeperThanTheParserWritesIsRefusedNotRecursedInto) {
  const int depth = 50'000;
  std::string tree;
  for (int i = 0; i < depth; ++i) tree += "(X ";
  tree += "(NN deep)";
  tree += std::string(depth, ')');
  try {
    ReadSentence(tree);
    ADD_FAILURE() << "read";
  } catch (const TFormatError& error) {
    // Each "(X " is 3 bytes, so the refusal points at the start of the opening bracket one level
    // past the limit. With the 1000 of the message, that is offset 3000.
    EXPECT_EQ(error.Offset, 3u * kMaxTreeDepth);
    EXPECT_STREQ(error.what(),
                 "This tree nests more than 1000 levels deep, deeper than the parser writes.");
  }
  // kMaxTreeDepth - 1 wrappers plus "(NN deep)" nest exactly kMaxTreeDepth levels, the deepest
  // tree that must still be read.
  std::string deepest;
  for (int i = 1; i < kMaxTreeDepth; ++i) deepest += "(X ";
  EXPECT_NO_THROW(ReadSentence(deepest + "(NN deep)" + std::string(kMaxTreeDepth - 1, ')')));
}

// A paragraph's direction is its first strong letter's; digits, punctuation and symbols have none.
TEST(EdgeCases, DirectionIsTheFirstStrongLetters) {
  struct TCase {
    const char* Text;
    bool RightToLeft;
  };
  // Chinese letters are strong left-to-right, so "中文 ذهب" is false, while Hebrew counts as
  // right-to-left like Arabic.
  const TCase cases[] = {
      {"ذهب الولد", true},    {"“ ذهب", true},  // a quotation mark before Arabic
      {"— ذهب", true},                          // a dash
      {"€ 5 ذهب", true},                        // a currency sign and a digit
      {"١٢٣ Latin", false},                     // Arabic-Indic digits are weak
      {"۱۲ word", false},                       // Eastern Arabic-Indic digits too
      {"\xD9\x8E ذهب", true},                   // a combining mark before Arabic
      {"שלום world", true},                     // Hebrew
      {"hello שלום", false},  {"« Übung »", false},
      {"( 3 ) ...", false},                                  // nothing strong at all
      {"中文 ذهب", false},    {"\xEF\xBB\xB5 Latin", true},  // an Arabic presentation form
  };
  for (const TCase& test : cases)
    EXPECT_EQ(RunsRightToLeft(test.Text), test.RightToLeft) << test.Text;
}

// A search checks sentences without building them; it must find only in what the reader takes,
// and see exactly the words and the labels the reader shows.
TEST(Checker, TakesAndSeesWhatTheReaderDoes) {
  // The first five samples are the bad bytes from BytesThatAreNotTheParsersOutputSayWhere. The
  // rest add two trees with no blank line, a CoNLL row numbered past the words, dependencies
  // followed by a tree, empty brackets and empty input.
  std::vector<std::string> samples = {
      "(ROOT\n  (S (NP (DT The) (NN cat))",
      "(ROOT (S (NP (DT The) (NN cat))))\n\ndet(cat-2, The-1)\nnsubj(sat-3, ca",
      "(ROOT (S (NP (DT The) (NN cat))))\n\ndet(cat-7, The-1)\n",
      "(ROOT (NP (DT The) x))",
      "(ROOT (NP (DT The) (NN cat)))\n\nThis is a plain text.\n",
      "(ROOT (NP (DT The) (NN cat)))\n(ROOT (NP (DT The) (NN cat)))\n",
      "(ROOT (NP (DT The) (NN "
      "cat)))\n\n1\tThe\t_\tDT\tDT\t_\t2\tdet\t_\t_\n9\tcat\t_\tNN\tNN\t_\t0\troot\n",
      "The/DT cat/NN\n\n1\tThe\t_\tDT\tDT\t_\t2\tdet\t_\t_\n2\tcat\t_\tNN\tNN\t_\t0\troot\t_\t_\n",
      "det(cat-2, The-1)\nroot(ROOT-0, cat-2)\n",
      "det(cat-2, The-1)\nroot(ROOT-0, cat-2)\ndet(cat-2, The-1)\n(ROOT (NN cat))\n",
      "(())\n",
      "(())\n(ROOT (NN cat))\n",
      "",
  };
  // Reads up to 1 << 20 bytes from the start, so a file holding several sentences is also given to
  // the checker as one input.
  for (const char* name : {"english.par", "german.par", "chinese.par", "french.par", "spanish.par",
                           "arabic.par", "arabic-brackets.par", "english-too-long.par"})
    samples.push_back(TResultFile(Data(name)).Read(0, 1 << 20));
  std::vector<std::string> results;
  for (const char* format :
       {"penn", "oneline", "wordsAndTags", "typedDependencies", "typedDependenciesCollapsed",
        "conll2007", "oneline-penn", "penn-conll2007", "oneline-conll2007",
        "conll2007-typedDependencies", "wordsAndTags-conll2007",
        "wordsAndTags-penn-typedDependencies", "every-format-one-unparsed"})
    results.push_back(Data("formats/english-" + std::string(format) + ".par"));
  for (const testdata::TModelOutput& output : testdata::ModelOutputs())
    results.push_back(output.Path);
  // Each indexed sentence is added whole and cut in half, to mimic a file cut short in the middle.
  for (const std::string& result : results) {
    TResultFile file(result);
    const auto index = BuildIndex(file, [](std::uint64_t) { return true; });
    for (std::size_t i = 0; i < index->Count(); ++i) {
      const std::string bytes = file.Read(index->Begin(i), index->End(i) - index->Begin(i));
      samples.push_back(bytes);
      samples.push_back(bytes.substr(0, bytes.size() / 2));  // a file cut short
    }
  }
  TSentenceChecker checker;
  for (const std::string& bytes : samples) {
    SCOPED_TRACE(bytes);
    std::vector<std::string> words, labels;
    // A callback that always returns false makes Matches report no match while recording, in
    // order, every word and label the checker sees.
    EXPECT_FALSE(checker.Matches(bytes, [&](std::string_view text, bool word) {
      (word ? words : labels).emplace_back(text);
      return false;
    }));
    // A callback that accepts anything makes Matches true only if the checker sees at least one
    // word or label.
    const bool any = checker.Matches(bytes, [](std::string_view, bool) { return true; });
    try {
      const TSentence sentence = ReadSentence(bytes);
      std::vector<std::string> shown;
      for (const TTreeNode& node : sentence.Nodes)
        if (!node.Label.empty()) shown.push_back(node.Label);
      // The checker must see the same words and the same non-empty labels, in the same order, as
      // the sentence the reader builds.
      EXPECT_EQ(words, sentence.Words);
      EXPECT_EQ(labels, shown);
      EXPECT_EQ(any, !shown.empty() || !words.empty());
    } catch (const TFormatError&) {
      // Whatever the reader refuses, the checker must match nothing, so a search never finds a
      // sentence the reader cannot show.
      EXPECT_FALSE(any);
    }
  }
}
