/*
 * Tests TTextList, the list of texts found by a folder's "*.txt" search, along with StatusLine and
 * FolderOf. Each fixture builds real folders inside a temporary folder and passes them to
 * AddFolderTexts with TFakePrompts. The fake's scripted answers give the user's reply to the clear
 * question, and its recorded questions and messages show what was asked and reported. Expected
 * lists come from the system's own search order through SearchOrder, so the tests hold whatever
 * order the platform yields. The parameterized scenarios run several additions against one list in
 * turn, so each step starts from the state the previous step left.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "FakePrompts.h"
#include "TempFolder.h"
#include "platform/platform.h"
#include "selection/TextList.h"

namespace {

using selection::TTextList;

// Collects each entry's path in list order, so a whole list can be compared with one EXPECT_EQ.
std::vector<std::string> Paths(const TTextList& list) {
  std::vector<std::string> paths;
  for (int i = 0; i < list.Count(); ++i) paths.push_back(list.Entry(i).Path);
  return paths;
}

// Paths of a folder's texts in the order the system's search yields them.
std::vector<std::string> SearchOrder(const std::string& folder) {
  std::vector<std::string> paths;
  const char separator = platform::PathSeparator();
  // FindEntries gives bare names, so each one is joined to the folder with the platform's
  // separator to form the full paths the list holds.
  platform::FindEntries(folder + separator + "*.txt", [&](std::string_view name) {
    paths.push_back(folder + separator + std::string(name));
  });
  return paths;
}

// Takes the first vector by value, so the caller's copy is untouched while the expected list is
// built up folder by folder.
std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class TextListTest : public ::testing::Test {
 protected:
  // The next test counts four matches in "first": an upper-case extension, a hidden name and a
  // sub-folder all match, and notes.md is the only entry left out; "second" has one text and
  // "empty" has none.
  void SetUp() override {
    first = temp.MakeFolder("first");
    temp.Write("first/a.txt", "A.");
    temp.Write("first/B.TXT", "B.");
    temp.Write("first/.hidden.txt", "H.");
    temp.Write("first/notes.md", "not a text");
    temp.MakeFolder("first/folder.txt");  // a sub-folder whose name matches is listed too
    second = temp.MakeFolder("second");
    temp.Write("second/c.txt", "C.");
    empty = temp.MakeFolder("empty");
  }

  TTempFolder temp;
  std::string first, second, empty;
  TTextList list;
  TFakePrompts prompts;
};

// No question is asked because the list starts empty, and Current stays -1 because adding texts
// selects nothing.
TEST_F(TextListTest, FirstFolderAddsEveryMatchingEntryCheckedWithoutAsking) {
  list.AddFolderTexts(first, prompts);

  const auto expected = SearchOrder(first);
  ASSERT_EQ(expected.size(), 4u);  // a.txt, B.TXT, .hidden.txt, folder.txt
  EXPECT_EQ(Paths(list), expected);
  EXPECT_EQ(list.CountChecked(), 4);
  EXPECT_TRUE(prompts.questions.empty());
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_EQ(list.CurrentFolder(), first);
  EXPECT_EQ(list.Current(), -1);
}

// Each step adds one folder with one answer to the clear question, and checks what followed.
struct TAddStep {
  std::string folder;  // "first", "second" or "empty"
  // What Confirm returns if the clear question is asked; it goes unused when the step expects no
  // question.
  bool answer;
  bool asked;
  // How many NameMessage calls are expected, one per path already in the list; the fake's silences
  // queue stays empty, so every report is shown.
  int duplicates;
  std::vector<std::string> listFolders;  // the list is these folders' texts, in this order
  std::string currentFolder;             // "" when still unset
};

struct TAddScenario {
  std::string name;
  std::vector<TAddStep> steps;
};

class AddFolderScenarios : public TextListTest,
                           public ::testing::WithParamInterface<TAddScenario> {};

TEST_P(AddFolderScenarios, ListQuestionMessagesAndCurrentFolderFollowEachStep) {
  // Maps the scenario keys to the fixture's paths; any other key, including "", gives an empty
  // string, which is what CurrentFolder holds before any folder has added texts.
  const auto folderPath = [&](const std::string& key) {
    return key == "first"    ? first
           : key == "second" ? second
           : key == "empty"  ? empty
                             : std::string();
  };
  for (const TAddStep& step : GetParam().steps) {
    SCOPED_TRACE("adding " + step.folder);
    // Both records are cleared and one reply is queued on each step, so the expectations count
    // only this step's prompts.
    prompts.questions.clear();
    prompts.messages.clear();
    prompts.answers = {step.answer};

    list.AddFolderTexts(folderPath(step.folder), prompts);

    EXPECT_EQ(prompts.questions, step.asked ? std::vector<std::string>{"Clear the file list?"}
                                            : std::vector<std::string>{});
    EXPECT_EQ(static_cast<int>(prompts.messages.size()), step.duplicates);
    std::vector<std::string> expected;
    for (const std::string& folder : step.listFolders)
      expected = Concat(expected, SearchOrder(folderPath(folder)));
    EXPECT_EQ(Paths(list), expected);
    EXPECT_EQ(list.CurrentFolder(), folderPath(step.currentFolder));
  }
}

// In SameFolderKept, the third step adds "first" again: all four of its texts are reported as
// duplicates, the list is unchanged, and the current folder stays "second". In
// EmptyFolderClearsList, answering Yes empties the list, but the current folder stays "second"
// because "empty" added nothing.
INSTANTIATE_TEST_SUITE_P(
    TextList, AddFolderScenarios,
    ::testing::Values(TAddScenario{"SameFolderKept",
                                   {{"first", false, false, 0, {"first"}, "first"},
                                    {"second", false, true, 0, {"first", "second"}, "second"},
                                    {"first", false, true, 4, {"first", "second"}, "second"}}},
                      TAddScenario{"SameFolderCleared",
                                   {{"first", false, false, 0, {"first"}, "first"},
                                    {"first", true, true, 0, {"first"}, "first"}}},
                      TAddScenario{"EmptyFolderOnEmptyList", {{"empty", true, false, 0, {}, ""}}},
                      TAddScenario{"EmptyFolderKeepsList",
                                   {{"second", false, false, 0, {"second"}, "second"},
                                    {"empty", false, true, 0, {"second"}, "second"}}},
                      TAddScenario{"EmptyFolderClearsList",
                                   {{"second", false, false, 0, {"second"}, "second"},
                                    {"empty", true, true, 0, {}, "second"}}}),
    [](const auto& info) { return info.param.name; });

// Entry 0 is unchecked before re-adding. It is still unchecked afterwards, and three entries are
// checked, so re-adding a listed path leaves its check as it was. Each of the four paths is
// reported once, and Current ends on the last one reported, index 3.
TEST_F(TextListTest, DuplicateIsReportedMadeCurrentAndKeepsItsCheck) {
  list.AddFolderTexts(first, prompts);
  const auto paths = Paths(list);
  list.SetChecked(0, false);
  prompts.answers = {false};

  list.AddFolderTexts(first, prompts);

  std::vector<std::string> expectedMessages;
  for (const auto& path : paths)
    expectedMessages.push_back("The file \"" + path + "\" has already in the list!");
  EXPECT_EQ(prompts.messages, expectedMessages);
  EXPECT_EQ(list.Current(), list.Count() - 1);  // the last one reported
  EXPECT_FALSE(list.Entry(0).Checked);
  EXPECT_EQ(list.CountChecked(), 3);
}

// Letter case tells files apart here, so each of these can be parsed; the same name again is
// still a duplicate.
TEST_F(TextListTest, NamesDifferingOnlyInCaseAreDifferentTexts) {
  // All seven files are written into one folder and seven entries come back, so this file system
  // keeps each spelling apart. The duplicate reports are sorted before comparing because this test
  // does not check search order.
  const std::string folder = temp.MakeFolder("cases");
  const std::vector<std::string> names = {"Report.txt",
                                          "report.txt",
                                          "REPORT.TXT",
                                          "\xC3\x89tude.txt",  // Étude
                                          "\xC3\xA9tude.txt",  // étude
                                          "\xC4\xB0.txt",      // İ
                                          "i.txt"};
  for (const std::string& name : names) temp.Write("cases/" + name);

  list.AddFolderTexts(folder, prompts);

  EXPECT_EQ(list.Count(), static_cast<int>(names.size()));
  EXPECT_TRUE(prompts.messages.empty());

  prompts.answers = {false};
  list.AddFolderTexts(folder, prompts);

  EXPECT_EQ(list.Count(), static_cast<int>(names.size()));
  std::vector<std::string> reported = prompts.messages, expected;
  for (const std::string& path : Paths(list))
    expected.push_back("The file \"" + path + "\" has already in the list!");
  std::sort(reported.begin(), reported.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(reported, expected);
}

// Paths are sorted, so the comparison depends only on the exact bytes of each name, not on the
// order the search returns them.
TEST_F(TextListTest, NamesKeepTheirExactBytes) {
  const std::string folder = temp.MakeFolder("bytes");
  const std::string invalid = "bad\xFF\xFE name.txt";  // not UTF-8, still a legal file name
  const std::string accented = "caf\xC3\xA9 \xC3\xBC.txt";
  temp.Write("bytes/" + invalid);
  temp.Write("bytes/" + accented);

  list.AddFolderTexts(folder, prompts);

  auto paths = Paths(list);
  std::sort(paths.begin(), paths.end());
  EXPECT_EQ(paths, (std::vector<std::string>{folder + "/" + invalid, folder + "/" + accented}));
}

// A search that fails adds nothing and leaves the current folder empty.
TEST_F(TextListTest, FolderThatCannotBeSearchedAddsNothing) {
  list.AddFolderTexts(temp.Path() + platform::PathSeparator() + "missing", prompts);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.CurrentFolder(), "");
}

// Row 2 is selected first; bulk and single check changes leave it current.
TEST_F(TextListTest, CheckAllAndCountLeaveTheCurrentItemAlone) {
  list.AddFolderTexts(first, prompts);
  list.SelectEntry(2);
  list.SetAllChecked(false);
  EXPECT_EQ(list.CountChecked(), 0);
  list.SetChecked(1, true);
  EXPECT_EQ(list.CountChecked(), 1);
  list.SetAllChecked(true);
  EXPECT_EQ(list.CountChecked(), list.Count());
  EXPECT_EQ(list.Current(), 2);
}

// The million-sized counts show the numbers are written plainly, with no grouping marks or
// padding.
TEST(StatusLine, ReadsCountsWithoutPadding) {
  EXPECT_EQ(selection::StatusLine(2, 5), "2 file(s) selected, 5 file(s) in the list.");
  EXPECT_EQ(selection::StatusLine(0, 0), "0 file(s) selected, 0 file(s) in the list.");
  EXPECT_EQ(selection::StatusLine(1000000, 1234567),
            "1000000 file(s) selected, 1234567 file(s) in the list.");
}

// The separator is passed explicitly, so both forms are tested on any platform. A root keeps its
// separator ("/a.txt" gives "/", "C:\a.txt" gives "C:\"), a bare name gives "", and a dot in a
// folder name is not taken for an extension.
TEST(FolderOf, BothSeparators) {
  struct TCase {
    std::string path;
    char separator;
    std::string folder;
  };
  const TCase cases[] = {
      {"/home/ann/texts/a.txt", '/', "/home/ann/texts"},
      {"/a.txt", '/', "/"},
      {"/home/a.b/c.txt", '/', "/home/a.b"},
      {"a.txt", '/', ""},
      {"C:\\Texts\\Old\\a.txt", '\\', "C:\\Texts\\Old"},
      {"C:\\a.txt", '\\', "C:\\"},
      {"D:\\Texts\\a.txt", '\\', "D:\\Texts"},
      {"\\\\server\\share\\a.txt", '\\', "\\\\server\\share"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(selection::FolderOf(c.path, c.separator), c.folder) << c.path;
}

}  // namespace
