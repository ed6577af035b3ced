/*
 * These tests check FindEntries, which hands each name in a folder that matches a wildcard pattern
 * to a callback, and ProgramFolder. Found gathers the names and sorts them, so the checks do not
 * depend on the order of the folder listing. The cases show that `*` and `?` match against whole
 * names, that letter case is ignored, that names starting with a dot, folders and names that are
 * not UTF-8 all match, and that a folder that cannot be listed yields nothing rather than an
 * error.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "TempFolder.h"
#include "platform/platform.h"

namespace {

// The names a search yields, sorted.
std::vector<std::string> Found(const std::string& pattern) {
  std::vector<std::string> names;
  platform::FindEntries(pattern, [&](std::string_view name) { names.emplace_back(name); });
  std::sort(names.begin(), names.end());
  return names;
}

// A name that is not valid UTF-8 is still a legal name of a text.
TEST(FindEntries, MatchesNamesOfEveryKindIgnoringAsciiCase) {
  TTempFolder temp;
  for (const char* name : {"a.txt", "NOTES.TXT", ".hidden.txt", "b.Txt", "c.txt.bak", "d.md", "txt",
                           "bad\xFF.txt", "caf\xC3\xA9.TXT", "x.txtx"}) {
    temp.Write(name);
  }
  temp.MakeFolder("folder.txt");

  EXPECT_EQ(Found(temp.Path() + "/*.txt"),
            (std::vector<std::string>{".hidden.txt", "NOTES.TXT", "a.txt", "b.Txt", "bad\xFF.txt",
                                      "caf\xC3\xA9.TXT", "folder.txt"}));
  // `?` stands for exactly one character before ".TXT", so "a.txt" and "b.Txt" match and the
  // longer names do not.
  EXPECT_EQ(Found(temp.Path() + "/?.TXT"), (std::vector<std::string>{"a.txt", "b.Txt"}));
  // "*a*.t*t" needs an "a" somewhere before a dot-t...t ending: "NOTES.TXT" and ".hidden.txt" have
  // no "a", while the name with upper-case ".TXT" still matches.
  EXPECT_EQ(Found(temp.Path() + "/*a*.t*t"),
            (std::vector<std::string>{"a.txt", "bad\xFF.txt", "caf\xC3\xA9.TXT"}));
}

TEST(FindEntries, FolderThatCannotBeSearchedYieldsNothing) {
  TTempFolder temp;
  temp.Write("file.txt");
  EXPECT_TRUE(Found(temp.Path() + "/missing/*.txt").empty());
  // A path that is a file, not a folder, is searched like a missing folder: nothing is yielded.
  EXPECT_TRUE(Found(temp.Path() + "/file.txt/*.txt").empty());
}

TEST(ProgramFolder, IsTheExecutablesFolderWithATrailingSeparator) {
  const std::string folder = platform::ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  // The test binary itself, named platform_tests, must be found in the folder that ProgramFolder
  // returns.
  EXPECT_TRUE(FileExists(folder + "platform_tests"));
}

}  // namespace
