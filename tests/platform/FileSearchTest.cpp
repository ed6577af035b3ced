#include <gtest/gtest.h>

#include <algorithm>

#include "TempFolder.h"
#include "platform.h"

namespace {

std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FindEntries, MatchesNamesOfEveryKindIgnoringCase) {
  TTempFolder temp;
  for (const char* name : {"a.txt", "NOTES.TXT", ".hidden.txt", "b.Txt", "c.txt.bak", "d.md", "txt"}) temp.Write(name);
  temp.MakeFolder("folder.txt");

  EXPECT_EQ(Sorted(platform::FindEntries(temp.Path() + "/*.txt")),
            (std::vector<std::string>{".hidden.txt", "NOTES.TXT", "a.txt", "b.Txt", "folder.txt"}));
}

TEST(FindEntries, FolderThatCannotBeSearchedYieldsNothing) {
  TTempFolder temp;
  temp.Write("file.txt");
  EXPECT_TRUE(platform::FindEntries(temp.Path() + "/missing/*.txt").empty());
  EXPECT_TRUE(platform::FindEntries(temp.Path() + "/file.txt/*.txt").empty());
}

TEST(ProgramFolder, IsTheExecutablesFolderWithATrailingSeparator) {
  const std::string folder = platform::ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  EXPECT_TRUE(FileExists(folder + "platform_tests"));
}

TEST(DeleteFile, RemovesAFileAndReportsAMissingOne) {
  TTempFolder temp;
  const std::string path = temp.Write("result.sh", "x");
  EXPECT_TRUE(platform::DeleteFile(path));
  EXPECT_FALSE(FileExists(path));
  EXPECT_FALSE(platform::DeleteFile(path));
}

}  // namespace
