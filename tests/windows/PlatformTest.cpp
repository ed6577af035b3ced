#include <gtest/gtest.h>

#include <algorithm>

#include "WindowsFiles.h"
#include "jobs/ParseScript.h"
#include "platform/platform.h"
#include "platform/windows/AnsiText.h"
#include "selection/TextList.h"

namespace {

std::vector<std::string> SortedEntries(const std::string& pattern) {
  std::vector<std::string> names;
  platform::FindEntries(pattern, [&](std::string_view name) { names.emplace_back(name); });
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FindEntries, MatchesNamesOfEveryKindIgnoringCase) {
  TWindowsFolder temp;
  for (const char* name : {"a.txt", "NOTES.TXT", "b.Txt", "c.txt.bak", "d.md"}) temp.Write(name);
  ::SetFileAttributesA(temp.Write("hidden.txt").c_str(), FILE_ATTRIBUTE_HIDDEN);
  ::SetFileAttributesA(temp.Write("locked.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  temp.MakeFolder("folder.txt");

  EXPECT_EQ(SortedEntries(temp.Path() + "\\*.txt"),
            (std::vector<std::string>{"NOTES.TXT", "a.txt", "b.Txt", "folder.txt", "hidden.txt",
                                      "locked.txt"}));
  EXPECT_TRUE(SortedEntries(temp.Path() + "\\missing\\*.txt").empty());
}

TEST(ProgramFolder, IsTheExecutablesFolderWithABackslash) {
  const std::string folder = platform::ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '\\');
  EXPECT_TRUE(Exists(folder + "windows_platform_tests.exe"));
}

TEST(PathKey, IgnoresLetterCaseAsTheAnsiCodePageKnowsIt) {
  std::string bufferA = "left over from an earlier, longer path", bufferB;
  EXPECT_EQ(platform::PathKey("C:\\Corpus\\NOTES.TXT", bufferA),
            platform::PathKey("c:\\corpus\\notes.txt", bufferB));
  EXPECT_NE(platform::PathKey("C:\\a.txt", bufferA), platform::PathKey("C:\\b.txt", bufferB));
  if (::GetACP() == 1252) {  // É and é
    EXPECT_EQ(platform::PathKey("\xC9tude.txt", bufferA),
              platform::PathKey("\xE9tude.txt", bufferB));
  }
}

TEST(TextList, TakesAPathInOtherLetterCaseForTheSameEntry) {
  TWindowsFolder temp;
  temp.Write("Report.txt");
  struct TAnswers : selection::TPrompts {
    bool Confirm(const std::string&) override { return false; }
    bool NameMessage(const std::string& text) override {
      messages.push_back(text);
      return true;
    }
    std::vector<std::string> messages;
  } answers;
  selection::TTextList list;
  list.AddFolderTexts(temp.Path(), answers);
  std::string upper = temp.Path();
  ::CharUpperBuffA(upper.data(), static_cast<DWORD>(upper.size()));
  list.AddFolderTexts(upper, answers);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(answers.messages.size(), 1u);
}

// In code page 932 the second byte of a double-byte character may be 0x5C, the backslash.
TEST(LastSeparator, NeverSplitsADoubleByteCharacter) {
  struct TCase {
    std::string path;
    std::size_t last;
  };
  const TCase cases[] = {
      {"C:\\\x95\x5C\\a.txt", 5},       // a folder named with 表 (0x95 0x5C)
      {"C:\\texts\\\x83\x5C.txt", 8},   // a file named with ソ (0x83 0x5C)
      {"\x95\x5C", std::string::npos},  // no separator at all
      {"C:\\a\\\x95", 4},               // a lead byte cut off at the end
      {"C:\\\x82\xA0\\b.txt", 5},       // あ, whose second byte is no backslash
  };
  for (const TCase& c : cases)
    EXPECT_EQ(platform::LastSeparatorIn(c.path, '\\', 932), c.last) << c.path;
  EXPECT_EQ(platform::LastSeparatorIn("C:\\\x95\x5C", '\\', 1252), 4u);
}

TEST(LastSeparator, FolderAndResultNamesUseIt) {
  if (!::IsDBCSLeadByte(0x95) || !::IsDBCSLeadByte(0x83))
    GTEST_SKIP() << "the ANSI code page " << ::GetACP() << " has no double-byte characters";
  EXPECT_EQ(selection::FolderOf("C:\\texts\\\x83\x5C.txt", '\\'), "C:\\texts");
  EXPECT_EQ(OutputPath("C:\\a.b\\\x95\x5C"), "C:\\a.b\\\x95\x5C.par");
}

TEST(ScriptBytes, WritesTheAnsiTextInTheConsolesCodePage) {
  if (::GetACP() != 1252 || ::GetOEMCP() != 437)
    GTEST_SKIP() << "code pages " << ::GetACP() << " and " << ::GetOEMCP();
  std::string buffer = "left over";
  EXPECT_EQ(platform::ScriptBytes("cd /d \"C:\\caf\xE9\\\"\r\n", buffer),
            "cd /d \"C:\\caf\x82\\\"\r\n");
  EXPECT_EQ(platform::ScriptBytes("", buffer), "");
}

TEST(UserDataFolder, IsQuillmarkInLocalAppData) {
  char folder[MAX_PATH];
  const DWORD length = ::GetEnvironmentVariableA("LOCALAPPDATA", folder, sizeof folder);
  ASSERT_GT(length, 0u);
  EXPECT_EQ(platform::UserDataFolder(), std::string(folder, length) + "\\Quillmark\\");
}

TEST(PrivateFolder, IsNewUnderTempAndGoesWithItsFiles) {
  char temp[MAX_PATH + 1];
  const std::string tempFolder(temp, ::GetTempPathA(sizeof temp, temp));
  const std::string first = platform::MakePrivateFolder();
  const std::string second = platform::MakePrivateFolder();
  EXPECT_NE(first, second);
  for (const std::string& folder : {first, second}) {
    EXPECT_EQ(folder.rfind(tempFolder, 0), 0u) << folder;
    EXPECT_EQ(folder.back(), '\\');
    EXPECT_EQ(folder.find('%'), std::string::npos);
    EXPECT_TRUE(Exists(folder));
  }
  const HANDLE file = ::CreateFileA((first + "result.bat").c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ::CloseHandle(file);
  platform::RemoveFolder(first);
  platform::RemoveFolder(second);
  EXPECT_FALSE(Exists(first));
  EXPECT_FALSE(Exists(second));
}

}  // namespace
