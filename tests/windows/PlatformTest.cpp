/*
 * Checks the Windows side of the platform layer, and the core code that depends on it, in tests
 * that each stand alone. The tests cover listing entries by a wildcard; the program, user data and
 * private temporary folders; case-insensitive path keys; a text list that takes a folder once
 * whatever its letter case; conversion of script text to the console's code page; and reading a
 * result by a Unicode name. Tests that need files make them in a TWindowsFolder. Tests that depend
 * on a code page skip or stop early on other code pages.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "WindowsFiles.h"
#include "jobs/ParseScript.h"
#include "platform/platform.h"
#include "results/ResultFile.h"
#include "selection/TextList.h"

namespace {

// Sorts the names so the check does not depend on the order of enumeration. The byte-wise sort
// puts upper-case names before lower-case ones.
std::vector<std::string> SortedEntries(const std::string& pattern) {
  std::vector<std::string> names;
  platform::FindEntries(pattern, [&](std::string_view name) { names.emplace_back(name); });
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FindEntries, MatchesNamesOfEveryKindIgnoringCase) {
  TWindowsFolder temp;
  // "c.txt.bak" and "d.md" must not match "*.txt", while "NOTES.TXT" and "b.Txt" must match
  // whatever their case.
  for (const char* name : {"a.txt", "NOTES.TXT", "b.Txt", "c.txt.bak", "d.md"}) temp.Write(name);
  ::SetFileAttributesA(temp.Write("hidden.txt").c_str(), FILE_ATTRIBUTE_HIDDEN);
  ::SetFileAttributesA(temp.Write("locked.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  // A folder whose name matches is listed like a file, as are hidden and read-only files.
  temp.MakeFolder("folder.txt");

  EXPECT_EQ(SortedEntries(temp.Path() + "\\*.txt"),
            (std::vector<std::string>{"NOTES.TXT", "a.txt", "b.Txt", "folder.txt", "hidden.txt",
                                      "locked.txt"}));
  // A pattern in a folder that does not exist gives no names.
  EXPECT_TRUE(SortedEntries(temp.Path() + "\\missing\\*.txt").empty());
}

TEST(ProgramFolder, IsTheExecutablesFolderWithABackslash) {
  const std::string folder = platform::ProgramFolder();
  // The assertion stops the test before back() is read on an empty string.
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '\\');
  EXPECT_TRUE(Exists(folder + "windows_platform_tests.exe"));
}

// As the file system compares names: Unicode letters of every script, one by one, and the dotted
// and dotless i of Turkish stay apart whatever the user's language.
TEST(PathKey, IgnoresLetterCaseAsTheFileSystemDoes) {
  struct TCase {
    const char* a;
    const char* b;
    bool same;
  };
  const TCase cases[] = {
      {"C:\\Corpus\\NOTES.TXT", "c:\\corpus\\notes.txt", true},
      {"C:\\a.txt", "C:\\b.txt", false},
      {"\xC3\x89tude.txt", "\xC3\xA9tude.txt", true},                            // É, é
      {"\xC5\x81\xC3\xB3d\xC5\xBA.txt", "\xC5\x82\xC3\x93D\xC5\xB9.TXT", true},  // Łódź, łÓDŹ
      {"\xCE\xA3\xCE\xBF\xCF\x86\xCE\xAF\xCE\xB1", "\xCF\x83\xCE\xBF\xCF\x86\xCE\xAF\xCE\xB1",
       true},  // Σοφία, σοφία
      {"\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0",
       "\xD0\xBC\xD0\x9E\xD0\xA1\xD0\x9A\xD0\x92\xD0\x90", true},  // Москва, мОСКВА
      {"\xC4\xB1.txt", "i.txt", false},                            // ı, i
      {"\xE6\x97\xA5\xE6\x9C\xAC.txt", "\xE6\x97\xA5\xE6\x9C\xAC.TXT", true},  // 日本
      {"\xF0\x9F\x98\x80.txt", "\xF0\x9F\x98\x81.txt", false},                 // two emoji
  };
  // Both buffers are reused across cases. bufferA starts with a longer leftover string, so a key
  // that kept stale bytes would not match.
  std::string bufferA = "left over from an earlier, longer path", bufferB;
  for (const TCase& c : cases)
    EXPECT_EQ(platform::PathKey(c.a, bufferA) == platform::PathKey(c.b, bufferB), c.same)
        << c.a << " " << c.b;
}

TEST(TextList, TakesAPathInOtherLetterCaseForTheSameEntry) {
  TWindowsFolder temp;
  temp.Write("Report.txt");
  // Answers no to every confirmation and keeps each name message, so the test can count them.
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
  // Upper-casing the whole path gives the same folder in other letters, which the list must take
  // as the entry it already has.
  std::string upper = temp.Path();
  ::CharUpperBuffA(upper.data(), static_cast<DWORD>(upper.size()));
  list.AddFolderTexts(upper, answers);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(answers.messages.size(), 1u);
}

// In code page 932 the second byte of a double-byte character may be 0x5C, the backslash; the
// core's UTF-8 has no such byte, and the script's bytes carry it as cmd reads it.
TEST(LastSeparator, FolderAndResultNamesKeepDoubleByteLetters) {
  EXPECT_EQ(selection::FolderOf("C:\\texts\\\xE3\x82\xBD.txt", '\\'), "C:\\texts");  // ソ
  EXPECT_EQ(OutputPath("C:\\a.b\\\xE8\xA1\xA8"), "C:\\a.b\\\xE8\xA1\xA8.par");       // 表
  // The cmd-bytes check below needs OEM code page 932. Elsewhere, only the UTF-8 checks above run.
  if (::GetOEMCP() != 932) return;
  std::string buffer;
  EXPECT_EQ(platform::ScriptBytes("\"C:\\\xE8\xA1\xA8\\\"", buffer), "\"C:\\\x95\x5C\\\"");
}

TEST(ScriptBytes, WritesTheTextInTheConsolesCodePage) {
  // The expected byte belongs to OEM code page 437, so the test runs only with ANSI 1252 and OEM
  // 437.
  if (::GetACP() != 1252 || ::GetOEMCP() != 437)
    GTEST_SKIP() << "code pages " << ::GetACP() << " and " << ::GetOEMCP();
  std::string buffer = "left over";
  EXPECT_EQ(platform::ScriptBytes("cd /d \"C:\\caf\xC3\xA9\\\"\r\n", buffer),
            "cd /d \"C:\\caf\x82\\\"\r\n");
  // Empty text gives empty bytes, even though the buffer still holds an earlier result.
  EXPECT_EQ(platform::ScriptBytes("", buffer), "");
}

TEST(UserDataFolder, IsQuillmarkInLocalAppData) {
  char folder[MAX_PATH];
  // The returned length excludes the terminator, and it is 0 when the variable is not set.
  const DWORD length = ::GetEnvironmentVariableA("LOCALAPPDATA", folder, sizeof folder);
  ASSERT_GT(length, 0u);
  EXPECT_EQ(platform::UserDataFolder(), std::string(folder, length) + "\\Quillmark\\");
}

TEST(PrivateFolder, IsNewUnderTempAndGoesWithItsFiles) {
  char temp[MAX_PATH + 1];
  // GetTempPathA's path ends with a backslash, so each private folder must start with it as a
  // prefix.
  const std::string tempFolder(temp, ::GetTempPathA(sizeof temp, temp));
  const std::string first = platform::MakePrivateFolder();
  const std::string second = platform::MakePrivateFolder();
  EXPECT_NE(first, second);
  for (const std::string& folder : {first, second}) {
    EXPECT_EQ(folder.rfind(tempFolder, 0), 0u) << folder;
    EXPECT_EQ(folder.back(), '\\');
    // cmd expands '%' in a script, so a folder name used there must not contain it.
    EXPECT_EQ(folder.find('%'), std::string::npos);
    EXPECT_TRUE(Exists(folder));
  }
  // CREATE_NEW puts a file inside the first folder, so RemoveFolder must remove a folder that is
  // not empty.
  const HANDLE file = ::CreateFileA((first + "result.bat").c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ::CloseHandle(file);
  platform::RemoveFolder(first);
  platform::RemoveFolder(second);
  EXPECT_FALSE(Exists(first));
  EXPECT_FALSE(Exists(second));
}

// The results viewer reads a result by the core's name of it, whatever its letters.
TEST(ResultFile, OpensAResultNamedBeyondTheCodePages) {
  TWindowsFolder temp;
  const std::string path = temp.Write("Łódź 日本 😀.par", "(ROOT x)\r\n");
  results::TResultFile file(path);
  EXPECT_EQ(file.Read(0, 100), "(ROOT x)\r\n");
}

}  // namespace
