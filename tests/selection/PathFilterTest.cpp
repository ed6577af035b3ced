#include <gtest/gtest.h>

#include "FakePrompts.h"
#include "TempFolder.h"
#include "platform/platform.h"
#include "selection/PathFilter.h"

namespace {

// Whether `expression` matches anywhere in `path`, in a pass of its own.
bool MatchesFilter(const std::string& expression, std::string_view path) {
  return selection::TPathFilter(expression).Matches(path);
}

// The engine's message when a search runs away.
constexpr const char* kRunaway = "match limit exceeded";

struct TMatchCase {
  std::string expression;
  std::string path;
  bool matches;
};

TEST(MatchesFilter, SearchesAnywhereInThePathWithPerlSyntax) {
  const std::string e = "\xC3\xA9";
  const TMatchCase cases[] = {
      {"news", "/corpus/news/2010/a.txt", true},  // a substring, not the whole path
      {"^/corpus", "/corpus/news/a.txt", true},   // anchors hold at the path's ends
      {"^corpus", "/corpus/news/a.txt", false},
      {"a\\.txt$", "/corpus/news/a.txt", true},
      {"news$", "/corpus/news/a.txt", false},
      {"NEWS", "/corpus/news/a.txt", false},  // case counts
      {"(?i)NEWS", "/corpus/news/a.txt", true},
      {"sport|news", "/corpus/news/a.txt", true},
      {"20[0-9]{2}/", "/corpus/2010/a.txt", true},
      {"\\d+\\.txt", "/corpus/chapter12.txt", true},
      {"\\s", "/corpus/my texts/a.txt", true},
      {"\\w+-\\w+", "/corpus/a_b/c.txt", false},
      {"/(.+?)/", "/corpus/a.txt", true},                  // lazy repetition
      {"news(?=/2010)", "/corpus/news/2010/a.txt", true},  // look-ahead
      {"news(?=/2011)", "/corpus/news/2010/a.txt", false},
      {"/caf./", "/corpus/caf" + e + "/a.txt", true},  // . is one whole letter
      {"caf" + e, "/corpus/caf" + e + "/a.txt", true},
      {"txt$", "/corpus/a.txt\n", false},  // the end anchor is the end, even after a line feed
      {"txt\n$", "/corpus/a.txt\n", true},
  };
  for (const TMatchCase& c : cases) {
    EXPECT_EQ(MatchesFilter(c.expression, c.path), c.matches) << c.expression << " in " << c.path;
  }
}

// Names need not be UTF-8 where paths are read as UTF-8.
TEST(MatchesFilter, BytesThatAreNotUtf8RaiseNoError) {
  const TMatchCase cases[] = {
      {"name\\.txt$",
       "/corpus/bad\xFF"
       "name.txt",
       true},  // invalid bytes raise no error,
      {"bad.name",
       "/corpus/bad\xFF"
       "name.txt",
       false},  // though nothing matches them
      {"^/corpus/bad", "/corpus/bad\xFF\xFE.txt", true},
  };
  for (const TMatchCase& c : cases) {
    EXPECT_EQ(MatchesFilter(c.expression, c.path), c.matches) << c.expression << " in " << c.path;
  }
}

// Without Unicode properties \w, \d and \s are ASCII, so every letter beyond ASCII is \W, \D and
// \S, whether it takes two, three or four bytes; and a path that is not UTF-8 changes none of it.
TEST(MatchesFilter, ClassesCountLettersOfSeveralBytesAsOneCharacter) {
  const std::string two =
      "/home/j\xC3\xB6rg/B\xC3\xBC"
      "cher/stra\xC3\x9F"
      "e.txt";                                                    // ö ü ß
  const std::string cafe = "/tmp/caf\xC3\xA9.txt";                // é
  const std::string three = "/tmp/\xE6\x96\x87\xE6\x9B\xB8.txt";  // 文書
  const std::string four = "/tmp/\xF0\x9F\x98\x80.txt";           // 😀
  const std::string invalid = "/x\xFF/caf\xC3\xA9.txt";  // a folder whose name is not UTF-8
  const TMatchCase cases[] = {
      {"\\S+\\.txt$", two, true},
      {"^/home/j\\Wrg/B\\Wcher/stra\\We\\.txt$", two, true},
      {"j\\wrg", two, false},
      {"caf\\W\\.", cafe, true},
      {"\\D\\.txt$", cafe, true},
      {"caf\\S\\.txt$", cafe, true},
      {"caf\\w", cafe, false},
      {"caf\\d", cafe, false},
      {"caf\\s", cafe, false},
      {"f\\b", cafe, true},  // a word letter next to one that is not
      {"\\b\xC3\xA9", cafe, true},
      {"\xC3\xA9\\b", cafe, false},
      {"\xC3\xA9\\B\\.", cafe, true},
      {"caf[^a-z]\\.", cafe, true},
      {"caf[^\xC3\xA9]", cafe, false},
      {"\\S*+\xC3\xA9", cafe, false},  // possessive: \S took the é and gives nothing back
      {"\\S*\xC3\xA9", cafe, true},
      {"/\\W\\W\\.txt$", three, true},
      {"/\\D{2}\\.txt$", three, true},
      {"/\\S{2}\\.txt$", three, true},
      {"/\\W{3}\\.txt$", three, false},  // two letters, not six bytes
      {"/[^\\w/.]+\\.txt$", three, true},
      {"/\\W\\.txt$", four, true},
      {"/\\D\\.txt$", four, true},
      {"/\\S\\.txt$", four, true},
      {"/.\\.txt$", four, true},
      {"/\\w\\.txt$", four, false},
      {"/\\W++t", four, true},
      {"/\\W{2}\\.", four, false},
      {"caf\\W\\.", invalid, true},
      {"\\D\\.txt$", invalid, true},
      {"\\S*+\xC3\xA9", invalid, false},
      {"x\\W", invalid, false},  // nothing matches the invalid byte
      {"x$", invalid, false},
  };
  for (const TMatchCase& c : cases) {
    EXPECT_EQ(MatchesFilter(c.expression, c.path), c.matches) << c.expression << " in " << c.path;
  }
}

// The engine's two ways of matching such paths disagree on \z and \Z before an invalid byte; the
// filter takes the interpreter's, which gets the classes above right.
TEST(MatchesFilter, OnAPathThatIsNotUtf8TheEndAssertionsAlsoHoldBeforeAnInvalidByte) {
  const std::string path = "/x\xFF/a.txt";
  EXPECT_TRUE(MatchesFilter("x\\z", path));
  EXPECT_TRUE(MatchesFilter("x\\Z", path));
  EXPECT_FALSE(MatchesFilter("x$", path));
  EXPECT_TRUE(MatchesFilter("txt$", path));
}

TEST(MatchesFilter, InvalidExpressionThrowsTheEnginesMessage) {
  try {
    MatchesFilter("(unclosed", "/a.txt");
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("missing closing parenthesis"), std::string::npos)
        << error.what();
  }
}

TEST(MatchesFilter, RunawayBacktrackingEndsWithAnError) {
  for (const std::string& path :
       {"/" + std::string(60, 'a') + "b", "/" + std::string(60, 'a') + "b\xFF"}) {  // not UTF-8
    try {
      MatchesFilter("^/(a+)+$", path);
      ADD_FAILURE() << "no error on " << path;
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), kRunaway);
    }
  }
}

// Paths of several kilobytes are legal; ordinary expressions must not fail on them.
TEST(MatchesFilter, LongPathsNeedNoMoreThanAValidExpression) {
  std::string deep = "/";
  while (deep.size() < 4096) deep += "ab/";
  deep += "x.txt";
  const std::string wide = "/" + std::string(4000, 'a') + "/c.txt";
  struct TCase {
    std::string expression;
    const std::string& path;
    bool matches;
  };
  const TCase cases[] = {
      {"(a|b)*\\.txt$", deep, true},
      {"(a|b)*\\.txt$", wide, true},
      {"^(/|\\w)*\\.txt$", deep, true},
      {"^(/|\\w)*\\.txt$", wide, true},
      {"(.)*x", deep, true},
      {"(.)*y", deep, false},
      {"^((((((((((((((((((((.))))))))))))))))))))*\\.txt$", deep, true},  // beyond the JIT's stack
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(MatchesFilter(c.expression, c.path), c.matches)
        << c.expression << " on " << c.path.size() << " bytes";
  }
}

// Each of these paths alone is far within what one pass may spend; hundreds of them in one pass
// are not, and the pass ends as a runaway search does instead of freezing the window.
TEST(TPathFilter, APassEndsOnceItsWorkBudgetIsSpent) {
  const std::string expression = "/(a+)+\\.x";
  const std::string path = "/texts/" + std::string(19, 'a') + ".txt";
  selection::TPathFilter single(expression);
  EXPECT_FALSE(single.Matches(path));
  EXPECT_LT(single.WorkSpent(), selection::kFilterWorkBudget / 100);

  selection::TPathFilter pass(expression);
  int matched = 0;
  try {
    for (; matched < 1000; ++matched) pass.Matches(path);
    FAIL() << "the pass did not end";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), kRunaway);
  }
  EXPECT_GT(matched, 100);
  EXPECT_EQ(pass.WorkSpent(), selection::kFilterWorkBudget);
}

TEST(TrimFilterText, DropsBlanksAndControlCharactersAtTheEndsOnly) {
  EXPECT_EQ(selection::TrimFilterText("  \t news  sport \r\n"), "news  sport");
  EXPECT_EQ(selection::TrimFilterText(" \t\x01 "), "");
  EXPECT_EQ(selection::TrimFilterText("x"), "x");
}

class ApplyFilterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    temp.Write("news/a.txt");
    temp.Write("news/b.txt");
    temp.Write("sport/c.txt");
    TFakePrompts prompts;
    for (const char* folder : {"news", "sport"})
      list.AddFolderTexts(temp.Path() + platform::PathSeparator() + folder, prompts);
    list.SelectEntry(0);
  }
  TTempFolder temp;
  selection::TTextList list;
};

TEST_F(ApplyFilterTest, ChecksExactlyTheMatchesAndMakesTheLastCurrent) {
  list.SetCurrentFolder("elsewhere");
  const char separator = platform::PathSeparator();
  selection::ApplyFilter(list, "[/\\\\]news[/\\\\]");  // either separator
  EXPECT_EQ(list.CountChecked(), 2);
  int lastMatch = -1;
  for (int i = 0; i < list.Count(); ++i) {
    const bool matches =
        list.Entry(i).Path.find(separator + std::string("news") + separator) != std::string::npos;
    EXPECT_EQ(list.Entry(i).Checked, matches);
    if (matches) lastMatch = i;
  }
  EXPECT_EQ(list.Current(), lastMatch);
  EXPECT_EQ(list.CurrentFolder(), temp.Path() + separator + "news");
}

TEST_F(ApplyFilterTest, NoMatchUnchecksEverythingAndKeepsTheCurrentItem) {
  selection::ApplyFilter(list, "nowhere");
  EXPECT_EQ(list.CountChecked(), 0);
  EXPECT_EQ(list.Current(), 0);
}

TEST_F(ApplyFilterTest, ErrorsLeaveEverythingUncheckedAndTheCurrentItemAlone) {
  for (const std::string expression : {"[unclosed", "^(.+)+\\d$"}) {
    list.SetAllChecked(true);
    EXPECT_THROW(selection::ApplyFilter(list, expression), std::runtime_error) << expression;
    EXPECT_EQ(list.CountChecked(), 0) << expression;
    EXPECT_EQ(list.Current(), 0) << expression;
  }
}

TEST(ApplyFilter, EmptyListIsLeftAlone) {
  selection::TTextList list;
  EXPECT_NO_THROW(selection::ApplyFilter(list, "[unclosed"));
  EXPECT_EQ(list.Count(), 0);
}

}  // namespace
