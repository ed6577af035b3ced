// The viewer's rules over the real parser's results of every model in every output format the
// settings offer, alone and all together: every sentence reads, the formats agree on its words,
// it has a tree and dependencies exactly where they were written, and both searches find a word
// exactly where the reader shows it. The pictures of these sentences are checked in LayoutTest.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "ModelOutputs.h"
#include "results/ResultFile.h"
#include "results/SentenceIndex.h"
#include "results/SentenceSearch.h"

using namespace results;
using testdata::ModelOutputs;
using testdata::ReadSentences;
using testdata::TModelOutput;

namespace {

std::string Trace(const TModelOutput& output) {
  return std::string(output.Model->Name) + "-" + output.Run + ".par";
}

// The model's file of one format alone.
std::vector<TSentence> Alone(const TModelOutput& output, const std::string& format) {
  return ReadSentences(QUILLMARK_RESULTS_DATA "models/" + std::string(output.Model->Name) + "-" +
                       format + ".par");
}

// Each dependency by its words rather than their places.
using TNamedDependency = std::tuple<std::string, std::string, std::string>;

std::vector<TNamedDependency> Named(const TSentence& sentence) {
  std::vector<TNamedDependency> named;
  for (const TDependency& dependency : sentence.Dependencies)
    named.emplace_back(dependency.Relation,
                       dependency.Governor == 0 ? "ROOT" : sentence.Words[dependency.Governor - 1],
                       sentence.Words[dependency.Dependent - 1]);
  return named;
}

// Whether a word of a format without the tree is the tree's leaf: CoNLL rows without typed
// dependencies keep the text's brackets where the tree writes "-LRB-" (in Spanish "=LRB=").
bool SameWord(const std::string& word, const std::string& leaf) {
  if (word == "(") return leaf == "(" || leaf == "-LRB-" || leaf == "=LRB=";
  if (word == ")") return leaf == ")" || leaf == "-RRB-" || leaf == "=RRB=";
  return word == leaf;
}

bool InOrderWithin(const std::vector<std::string>& some, const std::vector<std::string>& leaves) {
  auto at = leaves.begin();
  for (const std::string& word : some) {
    at = std::find_if(at, leaves.end(),
                      [&](const std::string& leaf) { return SameWord(word, leaf); });
    if (at == leaves.end()) return false;
    ++at;
  }
  return true;
}

// The expression that matches exactly `text`.
std::string Exactly(const std::string& text) {
  std::string expression = "^";
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 0x80 && !std::isalnum(static_cast<unsigned char>(c)))
      expression += '\\';
    expression += c;
  }
  return expression + "$";
}

const auto kAlways = [](std::uint64_t) { return true; };

}  // namespace

TEST(ModelOutputs, EveryFileReadsIntoItsSentencesWithWhatWasWritten) {
  for (const TModelOutput& output : ModelOutputs()) {
    SCOPED_TRACE(Trace(output));
    const std::vector<TSentence> sentences = ReadSentences(output.Path);
    EXPECT_EQ(sentences.size(), output.Sentences);
    for (const TSentence& sentence : sentences) {
      SCOPED_TRACE(JoinedWords(sentence));
      EXPECT_TRUE(sentence.Parsed);
      EXPECT_FALSE(sentence.Words.empty());
      EXPECT_EQ(sentence.HasTree, output.Tree);
      EXPECT_EQ(!sentence.Dependencies.empty(), !output.DependenciesFrom.empty());
      if (sentence.HasTree) {
        EXPECT_EQ(sentence.Nodes[0].Label, "ROOT");
      }
      // Each word under its tag wherever the file has tags: the tree's, wordsAndTags' or CoNLL's.
      const bool tags = output.Tree || output.Tags || output.DependenciesFrom == "conll2007";
      for (const TTreeNode& node : sentence.Nodes)
        if (node.Word >= 0) {
          EXPECT_EQ(node.Label.empty(), !tags) << sentence.Words[node.Word];
        }
      EXPECT_EQ(sentence.RightToLeft, output.Model->Name == std::string("arabicFactored"));
    }
  }
}

// The tree's leaves are the tagged words; the CoNLL rows and the dependencies leave out
// punctuation, and name the same words, with the same dependencies, as the format read alone.
TEST(ModelOutputs, EveryFormatAgreesOnTheWords) {
  for (const TModelOutput& output : ModelOutputs()) {
    SCOPED_TRACE(Trace(output));
    const std::vector<TSentence> sentences = ReadSentences(output.Path);
    const std::vector<TSentence> trees = Alone(output, "penn");
    const std::vector<TSentence> dependencies = output.DependenciesFrom.empty()
                                                    ? std::vector<TSentence>{}
                                                    : Alone(output, output.DependenciesFrom);
    if (sentences.size() > trees.size()) {
      ADD_FAILURE() << sentences.size() << " sentences, " << trees.size() << " trees";
      continue;
    }
    for (std::size_t i = 0; i < sentences.size(); ++i) {
      SCOPED_TRACE(i);
      const std::vector<std::string>& words = trees[i].Words;
      if (output.Tree || output.Tags) {
        EXPECT_EQ(sentences[i].Words, words);
      } else {
        EXPECT_TRUE(InOrderWithin(sentences[i].Words, words)) << JoinedWords(sentences[i]);
      }
      if (!dependencies.empty()) {
        EXPECT_EQ(Named(sentences[i]), Named(dependencies[i]));
      }
    }
  }
}

TEST(ModelOutputs, BothSearchesFindAWordExactlyWhereTheReaderShowsIt) {
  for (const TModelOutput& output : ModelOutputs()) {
    SCOPED_TRACE(Trace(output));
    const std::vector<TSentence> sentences = ReadSentences(output.Path);
    TResultFile file(output.Path);
    const auto index = BuildIndex(file, kAlways);
    std::set<std::string> words;
    for (const TSentence& sentence : sentences)
      words.insert(sentence.Words.begin(), sentence.Words.end());
    for (const std::string& word : words) {
      SCOPED_TRACE(word);
      std::vector<std::size_t> asWord, asWordOrLabel;
      for (std::size_t i = 0; i < sentences.size(); ++i) {
        const TSentence& sentence = sentences[i];
        const bool isWord =
            std::find(sentence.Words.begin(), sentence.Words.end(), word) != sentence.Words.end();
        const bool isLabel = std::any_of(sentence.Nodes.begin(), sentence.Nodes.end(),
                                         [&](const TTreeNode& node) { return node.Label == word; });
        if (isWord) asWord.push_back(i);
        if (isWord || isLabel) asWordOrLabel.push_back(i);
      }
      TSentenceSearch exact(word, false);
      EXPECT_EQ(*exact.FindIn(file, *index, kAlways), asWord);
      TSentenceSearch expression(Exactly(word), true);
      EXPECT_EQ(*expression.FindIn(file, *index, kAlways), asWordOrLabel) << Exactly(word);
    }
  }
}
