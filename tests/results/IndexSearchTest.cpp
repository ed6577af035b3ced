// The index of where sentences begin and the search, over files larger than one block, so that
// sentences and finds straddle the blocks' edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "EncodedResults.h"
#include "TempFolder.h"
#include "platform/platform.h"
#include "results/ResultFile.h"
#include "results/ResultSentence.h"
#include "results/SentenceIndex.h"
#include "results/SentenceSearch.h"

using namespace results;

namespace {

const auto kAlways = [](std::uint64_t) { return true; };

// A sentence as the parser writes it; `word` is its third word.
std::string Sentence(const std::string& word, int number) {
  return "(ROOT\n  (S\n    (NP (DT The) (NN cat))\n    (VP (VBD " + word + ")\n      (NP (CD " +
         std::to_string(number) + ")))))\n\ndet(cat-2, The-1)\nnsubj(" + word + "-3, cat-2)\n" +
         "root(ROOT-0, " + word + "-3)\ndobj(" + word + "-3, " + std::to_string(number) + "-4)\n\n";
}

// Sentences past `size` bytes, every seventh with "sat" for its verb, the rest "ran"; and where
// each begins.
struct TCorpus {
  std::string Bytes;
  std::vector<std::uint64_t> Begins;
  std::vector<std::size_t> WithSat;
};

TCorpus MakeCorpus(std::size_t size = 2 * kBlockSize + 5000) {
  TCorpus corpus;
  for (int i = 0; corpus.Bytes.size() < size; ++i) {
    corpus.Begins.push_back(corpus.Bytes.size());
    if (i % 7 == 3) corpus.WithSat.push_back(static_cast<std::size_t>(i));
    corpus.Bytes += Sentence(i % 7 == 3 ? "sat" : "ran", i);
    if (i % 50 == 0) {  // a sentence the parser could not parse
      corpus.Begins.push_back(corpus.Bytes.size());
      corpus.Bytes += "(())\n";
      ++i;
    }
  }
  return corpus;
}

}  // namespace

TEST(Index, FindsEverySentenceAcrossBlocks) {
  TTempFolder folder;
  const TCorpus corpus = MakeCorpus();
  TResultFile file(folder.Write("all.par", corpus.Bytes));
  const auto index = BuildIndex(file, kAlways);
  ASSERT_TRUE(index);
  ASSERT_EQ(index->Count(), corpus.Begins.size());
  for (std::size_t i = 0; i < corpus.Begins.size(); ++i)
    ASSERT_EQ(index->Begin(i), corpus.Begins[i]);
  EXPECT_EQ(index->End(index->Count() - 1), corpus.Bytes.size());
  EXPECT_EQ(index->SentenceAt(corpus.Begins[5] + 3), 5u);
}

TEST(Index, AStartOnTheEdgeOfABlockIsFound) {
  TTempFolder folder;
  // The second sentence's "(" is the first byte of the second block, its newline the last of the
  // first.
  std::string bytes = "(A (B b))\n" + std::string(kBlockSize - 11, ' ') + "\n";
  bytes += "(C (D d))\n";
  TResultFile file(folder.Write("edge.par", bytes));
  const auto index = BuildIndex(file, kAlways);
  ASSERT_EQ(index->Count(), 2u);
  EXPECT_EQ(index->Begin(1), kBlockSize);
}

// Asked for both kinds of typed dependencies, the parser lists each sentence's twice: listings in
// equal pairs are one sentence's. A text that says a sentence twice is still two sentences.
TEST(Index, DependenciesListedTwiceAreOneSentence) {
  TTempFolder folder;
  struct TCase {
    const char* Bytes;
    std::vector<std::string> Words;
  };
  const TCase cases[] = {
      {"root(ROOT-0, Yes-1)\n\nroot(ROOT-0, Yes-1)\n\n"
       "nsubj(ran-2, It-1)\nroot(ROOT-0, ran-2)\n\nnsubj(ran-2, It-1)\nroot(ROOT-0, ran-2)\n\n",
       {"Yes", "It ran"}},
      {"root(ROOT-0, Yes-1)\n\nroot(ROOT-0, Yes-1)\n\nnsubj(ran-2, It-1)\nroot(ROOT-0, ran-2)\n\n",
       {"Yes", "Yes", "It ran"}},
      {"root(ROOT-0, Yes-1)\n\n(())\n\nroot(ROOT-0, No-1)\n\n", {"Yes", "", "No"}},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Bytes);
    TResultFile file(folder.Write("dependencies.par", test.Bytes));
    const auto index = BuildIndex(file, kAlways);
    std::vector<std::string> words;
    for (std::size_t i = 0; i < index->Count(); ++i)
      words.push_back(JoinedWords(ReadSentenceAt(file, *index, i)));
    EXPECT_EQ(words, test.Words);
  }
}

TEST(Index, StopsWhenAsked) {
  TTempFolder folder;
  TResultFile file(folder.Write("all.par", MakeCorpus().Bytes));
  std::uint64_t seen = 0;
  EXPECT_FALSE(BuildIndex(file, [&](std::uint64_t done) {
    seen = done;
    return false;
  }));
  EXPECT_EQ(seen, kBlockSize);
}

TEST(Search, AWordAndAnExpressionFindTheSameSentences) {
  TTempFolder folder;
  const TCorpus corpus = MakeCorpus();
  TResultFile file(folder.Write("all.par", corpus.Bytes));
  const auto index = BuildIndex(file, kAlways);
  struct TCase {
    const char* Text;
    bool Expression;
  };
  for (const TCase test : {TCase{"sat", false}, TCase{"^s.t$", true}}) {
    SCOPED_TRACE(test.Text);
    TSentenceSearch search(test.Text, test.Expression);
    const auto found = search.FindIn(file, *index, kAlways);
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, corpus.WithSat);
  }
}

TEST(Search, WordsAreWholeAndTagsAreForExpressions) {
  TTempFolder folder;
  TResultFile file(folder.Write("few.par", Sentence("sat", 1) + Sentence("sated", 2) +
                                               Sentence("A-3", 3) + Sentence("ran", 3)));
  const auto index = BuildIndex(file, kAlways);
  struct TCase {
    const char* Text;
    bool Expression;
    std::vector<std::size_t> Found;
  };
  const TCase cases[] = {
      {"sat", false, {0}},          {"sa", false, {}},
      {"cat-2", false, {}},  // only in the dependencies
      {"A-3", false, {2}},          {"3", false, {2, 3}},
      {"VBD", false, {}},           {"^VB", true, {0, 1, 2, 3}},
      {"sat|ran", true, {0, 1, 3}},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Text);
    TSentenceSearch search(test.Text, test.Expression);
    EXPECT_EQ(*search.FindIn(file, *index, kAlways), test.Found);
  }
}

TEST(Search, MarksWhatMatched) {
  TSentenceSearch search("^(NN|cat)$", true);
  const TSentence sentence = ReadSentence(Sentence("sat", 1));
  const TMarks marks = search.Mark(sentence);
  EXPECT_EQ(marks.Words, (std::vector<bool>{false, true, false, false}));
  for (std::size_t node = 0; node < sentence.Nodes.size(); ++node)
    EXPECT_EQ(marks.Nodes[node], sentence.Nodes[node].Label == "NN") << node;
}

TEST(Search, BadSearchesAreRefusedWithAReason) {
  EXPECT_THROW(TSentenceSearch("(unclosed", true), std::runtime_error);
  EXPECT_THROW(TSentenceSearch("", false), std::runtime_error);
  EXPECT_THROW(TSentenceSearch("two words", false), std::runtime_error);
}

TEST(Search, StopsWhenAsked) {
  TTempFolder folder;
  // The larger is searched by several threads where there are several cores.
  for (const std::size_t size : {2 * kBlockSize + 5000, 40 * kBlockSize}) {
    TResultFile file(folder.Write("all.par", MakeCorpus(size).Bytes));
    const auto index = BuildIndex(file, kAlways);
    for (const bool expression : {false, true}) {
      SCOPED_TRACE(std::to_string(size) + (expression ? " expression" : " word"));
      TSentenceSearch search(expression ? "^sat$" : "sat", expression);
      std::uint64_t asked = 0;
      EXPECT_FALSE(search.FindIn(file, *index, [&](std::uint64_t) {
        ++asked;
        return false;
      }));
      EXPECT_EQ(asked, 1u);
    }
  }
}

// A word longer than a block of the search is still found, and the search ends.
TEST(Search, AWordLongerThanABlockIsFound) {
  TTempFolder folder;
  const std::string huge(kBlockSize + kBlockSize / 2, 'z');
  TResultFile file(folder.Write(
      "huge.par", Sentence("ran", 1) + Sentence(huge, 2) + Sentence("ran", 3) + Sentence(huge, 4)));
  const auto index = BuildIndex(file, kAlways);
  TSentenceSearch search(huge, false);
  EXPECT_EQ(*search.FindIn(file, *index, kAlways), (std::vector<std::size_t>{1, 3}));
}

// A file large enough to be searched by several threads at once: each finds its stretch's
// sentences, in order, the sentences on the stretches' edges too; an expression that fails on a
// word of a later stretch fails the search with its message.
TEST(Search, ALargeFileIsSearchedInStretchesThatMissNothing) {
  TTempFolder folder;
  TCorpus corpus = MakeCorpus(40 * kBlockSize);
  TResultFile file(folder.Write("large.par", corpus.Bytes));
  const auto index = BuildIndex(file, kAlways);
  for (const bool expression : {false, true}) {
    SCOPED_TRACE(expression ? "expression" : "word");
    TSentenceSearch search(expression ? "^s.t$" : "sat", expression);
    std::uint64_t searched = 0;
    const auto found = search.FindIn(file, *index, [&](std::uint64_t bytes) {
      EXPECT_LE(bytes, corpus.Bytes.size());
      searched = std::max(searched, bytes);
      return true;
    });
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, corpus.WithSat);
    EXPECT_GT(searched, corpus.Bytes.size() / 4);
  }
  const std::string huge = "(ROOT (NN " + std::string(1 << 20, 'b') + "x))\n";
  TResultFile costly(folder.Write("costly.par", corpus.Bytes + huge));
  const auto costlyIndex = BuildIndex(costly, kAlways);
  TSentenceSearch search("^(b|bb)*$", true);
  EXPECT_THROW(search.FindIn(costly, *costlyIndex, kAlways), std::runtime_error);
}

// Expressions read letters as Unicode does: \w takes "ü", "中" and Arabic letters, and \D, \W
// and \S do not split a letter of several bytes.
TEST(Search, ExpressionsKnowLettersOfEveryScript) {
  const TSentence sentence =
      ReadSentence("(ROOT (S (NN Tür) (NN 中文) (NN الولد) (CD 42) (NN x/y)))");
  struct TCase {
    const char* Expression;
    std::vector<bool> Words;
  };
  const TCase cases[] = {
      {"^T\\D\\D$", {true, false, false, false, false}},
      {"^\\w+$", {true, true, true, true, false}},
      {"^\\W", {false, false, false, false, false}},
      {"^\\S\\S$", {false, true, false, true, false}},
      {"^\\d+$", {false, false, false, true, false}},
  };
  for (const TCase& test : cases) {
    TSentenceSearch search(test.Expression, true);
    EXPECT_EQ(search.Mark(sentence).Words, test.Words) << test.Expression;
  }
}

// A long token needs more of the JIT's stack than its default; the interpreter takes over past
// 1 MB. A message about a huge word shows its start only.
TEST(Search, LongWordsAreSearchedAndNamedShort) {
  const std::string token(2019, 'a');
  TSentenceSearch search("^(?:\\w|[/:.])+$", true);
  EXPECT_TRUE(search.Matches(ReadSentence("(ROOT (NN " + token + "))")));
  const std::string huge = std::string(1 << 20, 'b') + "x";
  TSentenceSearch costly("^(b|bb)*$", true);
  try {
    costly.Matches(ReadSentence("(ROOT (NN " + huge + "))"));
    ADD_FAILURE() << "searched";
  } catch (const std::runtime_error& error) {
    EXPECT_LT(std::string(error.what()).size(), 300u);
    EXPECT_NE(std::string(error.what()).find("bbb...\""), std::string::npos) << error.what();
  }
}

// The word search finds what the expression search finds, in every output format, and the words
// "(" and ")" too; a sentence that is not the parser's output matches neither.
TEST(Search, WordsAreFoundInEveryFormatAndOnlyInReadableSentences) {
  TTempFolder folder;
  const std::string cut = Sentence("sat", 1) + "(ROOT\n  (S (NP (NN sat)\n\n" + Sentence("ran", 2) +
                          Sentence("sat", 3) + "bad line\n\n";
  struct TCase {
    std::string Path;
    const char* Word;
    const char* Expression;
    std::vector<std::size_t> Found;
  };
  const std::string formats = QUILLMARK_RESULTS_DATA "formats/english-";
  const TCase cases[] = {
      {folder.Write("cut.par", cut), "sat", "^sat$", {0}},
      {QUILLMARK_RESULTS_DATA "arabic-brackets.par", "(", "^\\($", {0}},
      {QUILLMARK_RESULTS_DATA "arabic-brackets.par", ")", "^\\)$", {0}},
      {formats + "wordsAndTags.par", "friend", "^friend$", {1}},
      {formats + "conll2007.par", "friend", "^friend$", {1}},
      {formats + "typedDependencies.par", "walked", "^walked$", {0}},
      {formats + "oneline-penn.par", "sea", "^sea$", {0}},
      {formats + "penn-conll2007.par", "Mary", "^Mary$", {1}},
      {formats + "wordsAndTags-conll2007.par", "NN", "^NN$", {}},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Path + " " + test.Word);
    TResultFile file(test.Path);
    const auto index = BuildIndex(file, kAlways);
    TSentenceSearch word(test.Word, false);
    EXPECT_EQ(*word.FindIn(file, *index, kAlways), test.Found);
    if (test.Found.empty()) continue;
    TSentenceSearch expression(test.Expression, true);
    EXPECT_EQ(*expression.FindIn(file, *index, kAlways), test.Found);
  }
}

// The real parser's results for texts in other encodings, told to it: read in the file's encoding,
// every letter is itself, and both searches find words the file writes in it.
TEST(Search, ResultsInOtherEncodingsAreReadAndSearched) {
  for (const TEncodedResult& test : kEncodedResults) {
    SCOPED_TRACE(test.File);
    if (!SystemReads(test.Encoding)) continue;
    TResultFile file(QUILLMARK_RESULTS_DATA + std::string(test.File), test.Encoding);
    const auto index = BuildIndex(file, kAlways);
    ASSERT_EQ(index->Count(), 1u);
    const TSentence sentence = ReadSentenceAt(file, *index, 0);
    EXPECT_EQ(JoinedWords(sentence), test.Words);
    EXPECT_FALSE(sentence.Dependencies.empty());
    for (const bool expression : {false, true}) {
      TSentenceSearch search(expression ? test.Expression : test.Word, expression);
      EXPECT_EQ(*search.FindIn(file, *index, kAlways), std::vector<std::size_t>{0})
          << (expression ? test.Expression : test.Word);
    }
    TSentenceSearch absent("中文", false);
    EXPECT_TRUE(absent.FindIn(file, *index, kAlways)->empty());
  }
}
