#include <gtest/gtest.h>

#include "FakePrompts.h"
#include "TempFolder.h"
#include "platform/platform.h"
#include "selection/DroppedItems.h"

namespace {

// Each kind of item a drop may bring, and what the list makes of it: the question comes once,
// before anything is added, and only for a folder dropped onto a list that holds texts.
TEST(AddDroppedItems, AsksOnceForFoldersAndCountsWhatItLeavesOutByReason) {
  TTempFolder temp;
  const char separator = platform::PathSeparator();
  const std::string text = temp.Write("loose/A.Txt"), picture = temp.Write("loose/a.png");
  const std::string folder = temp.MakeFolder("folder"), textLikeFolder = temp.MakeFolder("x.txt");
  temp.Write("folder/b.txt");
  temp.Write("x.txt/c.txt");

  selection::TTextList list;
  TFakePrompts prompts;
  const std::string message = selection::AddDroppedItems(list, {{text, picture}, 0, 0}, prompts);
  EXPECT_EQ(message, "Left out 1 of the 2 dropped item(s):\n1 not a folder or a \"*.txt\" text");
  EXPECT_TRUE(prompts.questions.empty());

  prompts.answers = {false};
  const selection::TDroppedItems items{{folder, picture, textLikeFolder, picture}, 2, 3};
  EXPECT_EQ(selection::AddDroppedItems(list, items, prompts),
            "Left out 7 of the 9 dropped item(s):\n"
            "2 not a folder or a \"*.txt\" text\n"
            "2 not a file on this computer\n"
            "3 a name that cannot be passed on unchanged");
  EXPECT_EQ(prompts.questions, std::vector<std::string>{"Clear the file list?"});
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Entry(1).Path, folder + separator + "b.txt");
  EXPECT_EQ(list.Entry(2).Path, textLikeFolder + separator + "c.txt");
  EXPECT_EQ(list.CurrentFolder(), textLikeFolder);
}

}  // namespace
