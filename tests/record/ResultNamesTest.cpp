/*
 * Checks how TResultNames derives each text's result path: the last part's extension gives way to
 * ".par", or ".par" is added where there is none, and texts that would share a result get distinct
 * ones. NamesOf builds one TResultNames over the whole list and then asks it for each text, so a
 * text's result can depend on the other texts listed; the tests check that it never depends on
 * their order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

#include "record/ResultNames.h"

namespace {

std::vector<std::string> NamesOf(const std::vector<std::string>& texts, char separator) {
  const record::TResultNames names({texts.begin(), texts.end()}, separator);
  std::vector<std::string> got;
  for (const std::string& text : texts) got.push_back(names.Of(text));
  return got;
}

TEST(ResultNames, ReplaceOnlyTheNamesExtension) {
  const std::tuple<std::string, char, std::string> cases[] = {
      {"/t/a.txt", '/', "/t/a.par"},
      {"/t/A.TXT", '/', "/t/A.par"},
      {"/t/a.b.txt", '/', "/t/a.b.par"},
      {"/t/a.txt/b.txt", '/', "/t/a.txt/b.par"},
      {"/t.d/name", '/', "/t.d/name.par"},
      {"/t/.txt", '/', "/t/.par"},
      {R"(C:\x.txt\y.Txt)", '\\', R"(C:\x.txt\y.par)"},
      {R"(C:\x.y\z)", '\\', R"(C:\x.y\z.par)"},
  };
  // Each path is given alone, so nothing clashes: only the final part's extension, in any letter
  // case, is replaced, and a dot only in a folder name leaves ".par" to be appended.
  for (const auto& [path, separator, output] : cases)
    EXPECT_EQ(NamesOf({path}, separator), std::vector<std::string>{output}) << path;
}

// The listed texts, and the result each gets whatever their order: never one that another has.
TEST(ResultNames, TextsThatWouldShareAResultEachKeepTheirOwnInAnyOrder) {
  const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> folders = {
      {{"/t/a.TXT", "/t/a.Txt", "/t/a.txt"}, {"/t/a.TXT.par", "/t/a.Txt.par", "/t/a.par"}},
      {{"/t/a.TXT", "/t/a.Txt", "/t/b.txt"}, {"/t/a.par", "/t/a.Txt.par", "/t/b.par"}},
      {{"/t/.TXT", "/t/.txt"}, {"/t/.TXT.par", "/t/.par"}},
      // a whole name that is another text's stem
      {{"/t/a.TXT", "/t/a.TXT.txt", "/t/a.txt"}, {"/t/a.TXT.par.par", "/t/a.TXT.par", "/t/a.par"}},
      // the same name in two folders is no clash
      {{"/t/a.txt", "/t/b/a.txt", "/u/a.txt"}, {"/t/a.par", "/t/b/a.par", "/u/a.par"}},
  };
  for (const auto& [sorted, expected] : folders) {
    // Starting from sorted indices, next_permutation walks every order once, and each text carries
    // its expected result along with it: three texts give six orders.
    std::vector<std::size_t> order(sorted.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    do {
      std::vector<std::string> texts, wanted;
      for (const std::size_t i : order) {
        texts.push_back(sorted[i]);
        wanted.push_back(expected[i]);
      }
      EXPECT_EQ(NamesOf(texts, '/'), wanted) << texts.front();
    } while (std::next_permutation(order.begin(), order.end()));
  }
}

// Enough texts that the names seen so far are rehashed several times on the way.
TEST(ResultNames, ManyTextsKeepTheirPlainResultsAndNeverShareOne) {
  std::vector<std::string> texts;
  for (int i = 0; i < 5000; ++i) {
    texts.push_back("/corpus/" + std::to_string(i % 7) + "/text " + std::to_string(i) + ".txt");
    // Every ninth text also gets a ".TXT" twin in the same folder, so i = 0 yields "text 0.txt"
    // and "text 0.TXT": 5000 texts plus 556 twins.
    if (i % 9 == 0) texts.push_back(texts.back().substr(0, texts.back().size() - 3) + "TXT");
  }
  const std::vector<std::string> results = NamesOf(texts, '/');
  std::set<std::string> seen;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::string& text = texts[i];
    const bool variant = text.ends_with(".TXT");
    // The ".txt" text keeps the plain result even though its twin is listed right after it; the
    // twin keeps its whole name with ".par" added.
    EXPECT_EQ(results[i], variant ? text + ".par" : text.substr(0, text.size() - 4) + ".par");
    EXPECT_TRUE(seen.insert(results[i]).second) << results[i];
  }
}

}  // namespace
