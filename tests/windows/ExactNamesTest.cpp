// Names on their way to the parser, in the real cmd.exe with the java.exe stand-in. A name that
// cmd cannot read unchanged, or that the ANSI code page lacks, would reach java as a look-alike,
// which may be another file; such names are refused by name, and every other one arrives exactly.
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>

#include "FakePrompts.h"
#include "FakeWindow.h"
#include "JavaCalls.h"
#include "RecordingConsole.h"
#include "WindowsFiles.h"
#include "jobs/ParseRun.h"
#include "jobs/ParseScript.h"
#include "platform/platform.h"
#include "platform/windows/AnsiText.h"
#include "platform/windows/Interpreter.h"

namespace {

std::wstring FromUtf8(std::string_view text) { return Wide(text, CP_UTF8); }

bool WesternCodePages() { return ::GetACP() == 1252 && ::GetOEMCP() == 437; }

// Every file of a folder, by its real name, with its content.
std::map<std::wstring, std::string> Files(const std::wstring& folder) {
  std::map<std::wstring, std::string> files;
  WIN32_FIND_DATAW entry;
  const HANDLE search = ::FindFirstFileW((folder + L"\\*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return files;
  do {
    if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      files[entry.cFileName] = ReadWindowsFile(folder + L"\\" + entry.cFileName);
  } while (::FindNextFileW(search, &entry));
  ::FindClose(search);
  return files;
}

bool Empty(const std::wstring& folder) {
  WIN32_FIND_DATAW entry;
  const HANDLE search = ::FindFirstFileW((folder + L"\\*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return true;
  bool empty = true;
  do {
    const std::wstring_view name = entry.cFileName;
    empty = empty && (name == L"." || name == L"..");
  } while (::FindNextFileW(search, &entry));
  ::FindClose(search);
  return empty;
}

// Sets a variable for as long as this lives.
class TVariable {
 public:
  TVariable(const wchar_t* name, const std::wstring& value) : name_(name) {
    wchar_t old[32768];
    const DWORD length = ::GetEnvironmentVariableW(name, old, 32768);
    if (length > 0) old_ = std::wstring(old, length);
    ::SetEnvironmentVariableW(name, value.c_str());
  }
  ~TVariable() { ::SetEnvironmentVariableW(name_, old_ ? old_->c_str() : nullptr); }
  TVariable(const TVariable&) = delete;
  TVariable& operator=(const TVariable&) = delete;

 private:
  const wchar_t* name_;
  std::optional<std::wstring> old_;
};

class ExactNamesTest : public TStandInTest {
 protected:
  void SetUp() override {
    TStandInTest::SetUp();
    model = temp.Write("models\\english.ser.gz", "model");
  }

  // A per-file run of every listed text, as "Parse Now!" starts it.
  void Run(jobs::TRunSettings settings) {
    settings.SelectedCount = list.CountChecked();
    TFakeWindow window(list);
    jobs::ParseRun(list, settings, window, platform::RunAndWait);
  }
  jobs::TRunSettings Settings() const { return {program, model, {}, false, 0, 1}; }

  std::string model;
  selection::TTextList list;
  TFakePrompts prompts;
};

TEST_F(ExactNamesTest, WhatCmdReadsUnchanged) {
  if (!WesternCodePages()) GTEST_SKIP() << "code pages " << ::GetACP() << "/" << ::GetOEMCP();
  const std::pair<const char*, bool> cases[] = {
      {"C:\\texts\\plain (1) & 100%PATH%.txt", true},
      {"C:\\texts\\bang!.txt", true},
      {"C:\\texts\\café naïve Ä.txt", true},    // in both code pages
      {"C:\\texts\\“Tom & Jerry”.txt", false},  // the quotes would become plain ones
      {"C:\\texts\\50‰ of PATH‰.txt", false},   // ‰ would become %
      {"C:\\texts\\À bout – part 1.txt", false},
      {"C:\\texts\\São Paulo.txt", false},
      {"C:\\Users\\João\\", false},
      {"C:\\texts\\bullet • pilcrow ¶.txt", false},  // control characters in cmd's code page
      {"C:\\texts\\€uro.txt", false},
      {"C:\\texts\\?ód?.txt", false},  // letters the ANSI code page lacked
  };
  for (const auto& [utf8, passes] : cases) {
    const std::string ansi = platform::NarrowFrom(FromUtf8(utf8), CP_ACP);
    EXPECT_EQ(platform::ScriptPassesUnchanged(ansi), passes) << utf8;
    // Nor is a look-alike ever written into a script; "?" itself cmd reads as it is.
    std::string buffer;
    bool written = true;
    try {
      platform::ScriptBytes(ansi, buffer);
    } catch (const std::runtime_error&) {
      written = false;
    }
    EXPECT_EQ(written, passes || ansi.find('?') != std::string::npos) << utf8;
  }
}

TEST_F(ExactNamesTest, TheListingNeverGivesALookAlike) {
  if (::GetACP() != 1252) GTEST_SKIP() << "code page " << ::GetACP();
  const std::wstring folder = Wide(temp.MakeFolder("listing"));
  for (const char* name : {"Łódź.txt", "日本.txt", "Lódz.txt", "＂quoted＂.txt"})
    WriteWindowsFile(folder + L"\\" + FromUtf8(name), "x");

  std::multiset<std::string> names;
  platform::FindEntries(temp.Path() + "\\listing\\*.txt",
                        [&](std::string_view name) { names.emplace(name); });

  EXPECT_EQ(names, (std::multiset<std::string>{"?\xF3"
                                               "d?.txt",
                                               "??.txt",
                                               "L\xF3"
                                               "dz.txt",
                                               "?quoted?.txt"}));
}

// One text for every upper byte of the ANSI code page as a letter, names that turn into cmd's
// syntax or into other names on the way, and decoys bearing those other names.
TEST_F(ExactNamesTest, EveryListedNameReachesJavaExactlyAndNoOtherFileIsTouched) {
  const std::wstring folder = Wide(temp.MakeFolder("corpus"));
  std::vector<std::wstring> names;
  for (int byte = 0x80; byte <= 0xFF; ++byte)
    names.push_back(L"letter " + std::to_wstring(byte) + L" " +
                    Wide(std::string(1, static_cast<char>(byte))) + L".txt");
  for (const char* name : {"“Tom & Jerry”.txt", "50‰ of PATH‰.txt", "À bout – part 1.txt",
                           "São Paulo.txt", "Łódź.txt", "日本.txt", "bang!.txt", "café.txt"})
    names.push_back(FromUtf8(name));
  for (std::size_t i = 0; i < names.size(); ++i)
    WriteWindowsFile(folder + L"\\" + names[i], "text " + std::to_string(i));
  const std::wstring decoys[] = {L"Tom",    L"Sao Paulo.txt", L"A bout - part 1.txt",
                                 L"50.txt", L"Lódz.txt",      L"cafe.txt"};
  for (const std::wstring& decoy : decoys) WriteWindowsFile(folder + L"\\" + decoy, "decoy");
  const std::map<std::wstring, std::string> before = Files(folder);

  list.AddFolderTexts(temp.Path() + "\\corpus", prompts);
  std::set<std::wstring> listed;
  for (int i = 0; i < list.Count(); ++i) listed.insert(Wide(list.Entry(i).Path));
  Run(Settings());

  // Each listed text reached java once, under its very name, and got its own result.
  std::multiset<std::wstring> given;
  for (const TCall& call : ReadCalls(record)) {
    ASSERT_EQ(call.wideArguments.size(), 8u);
    given.insert(FromUtf8(call.wideArguments[7]));
  }
  EXPECT_EQ(given, std::multiset<std::wstring>(listed.begin(), listed.end()));
  const std::map<std::wstring, std::string> after = Files(folder);
  std::size_t results = 0;
  for (const auto& [name, content] : after) {
    const auto old = before.find(name);
    if (old != before.end()) {
      EXPECT_EQ(content, old->second) << Utf8(name) << " was changed";
      continue;
    }
    // A new file is the result of a listed text, holding that text's parse.
    const std::wstring text = folder + L"\\" + name.substr(0, name.size() - 4) + L".txt";
    ASSERT_TRUE(name.size() > 4 && name.substr(name.size() - 4) == L".par" && listed.count(text))
        << Utf8(name) << " appeared";
    EXPECT_EQ(content, "(ROOT " + before.at(name.substr(0, name.size() - 4) + L".txt") + ")\r\n")
        << Utf8(name);
    ++results;
  }
  EXPECT_EQ(results, listed.size());

  // Each text that was not listed was named, and nothing else was.
  const std::size_t texts = names.size() + 5;  // the decoys but "Tom" are texts too
  EXPECT_EQ(listed.size() + prompts.messages.size(), texts);
  for (const std::string& message : prompts.messages)
    EXPECT_NE(message.find("\" is not listed: its name holds letters that cannot reach the parser"),
              std::string::npos)
        << message;
  if (WesternCodePages()) {
    for (const char* refused : {"“Tom & Jerry”.txt", "50‰ of PATH‰.txt", "À bout – part 1.txt",
                                "São Paulo.txt", "Łódź.txt", "日本.txt"})
      EXPECT_EQ(listed.count(folder + L"\\" + FromUtf8(refused)), 0u) << refused;
    for (const char* kept : {"bang!.txt", "café.txt", "Sao Paulo.txt", "A bout - part 1.txt"})
      EXPECT_EQ(listed.count(folder + L"\\" + FromUtf8(kept)), 1u) << kept;
  }
  std::cout << listed.size() << " of " << texts << " texts listed and parsed, "
            << prompts.messages.size() << " refused by name\n";
}

// A folder the run needs whose name cmd would read as another: the run does not start, and says
// which folder it is.
TEST_F(ExactNamesTest, AFolderThatCannotPassStopsTheRunBeforeAnythingRuns) {
  if (!WesternCodePages()) GTEST_SKIP() << "code pages " << ::GetACP() << "/" << ::GetOEMCP();
  temp.Write("texts\\text.txt", "x");
  list.AddFolderTexts(temp.Path() + "\\texts", prompts);
  ASSERT_EQ(list.Count(), 1);

  temp.Write("Jo\xE3o\\stanford-parser.jar", "archive");
  const std::string saoModel = temp.Write("S\xE3o\\english.ser.gz", "model");
  const std::wstring tempWithTilde = Wide(temp.MakeFolder("temp \xE3"));
  const std::wstring tempBeyondAnsi = Wide(temp.Path()) + L"\\temp " + FromUtf8("Ł");
  ::CreateDirectoryW(tempBeyondAnsi.c_str(), nullptr);
  struct TCase {
    const char* what;
    jobs::TRunSettings settings;
    std::wstring tempFolder;
    std::string expected;
  };
  const TCase cases[] = {
      {"archive",
       {temp.Path() + "\\Jo\xE3o\\", model, {}, false, 0, 1},
       {},
       "the parser's folder \"" + temp.Path() + "\\Jo\xE3o\\\""},
      {"model", {program, saoModel, {}, false, 0, 1}, {}, "the model \"" + saoModel + "\""},
      {"temp in ANSI", Settings(), tempWithTilde,
       "the run's folder \"" + temp.Path() + "\\temp \xE3\\quillmark-"},
      {"temp beyond ANSI", Settings(), tempBeyondAnsi,
       "Cannot create a folder in \"" + temp.Path() + "\\temp ?\\\""},
  };
  for (const TCase& c : cases) {
    std::optional<TVariable> tmp, tempVariable;
    if (!c.tempFolder.empty()) {
      tmp.emplace(L"TMP", c.tempFolder);
      tempVariable.emplace(L"TEMP", c.tempFolder);
    }
    try {
      Run(c.settings);
      ADD_FAILURE() << c.what << ": the run started";
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find(c.expected), std::string::npos)
          << c.what << ": " << error.what();
    }
    EXPECT_TRUE(ReadCalls(record).empty()) << c.what;
    if (!c.tempFolder.empty())
      EXPECT_TRUE(Empty(c.tempFolder)) << c.what << ": the run's folder was left";
  }
}

// The user's DelayedExpansion setting would drop a lone "!"; Wine reads no such setting, so the
// test gives the switch itself, before the program's own.
TEST_F(ExactNamesTest, ABangReachesJavaWhateverCmdsDelayedExpansion) {
  const std::string text = temp.Write("texts\\bang!.txt", "bang");
  const std::string folder = platform::MakePrivateFolder();
  const std::string script = folder + "result.bat";
  {
    jobs::TScriptFile file(script);
    jobs::TResultPaths results('\\');
    jobs::TParseScript builder(jobs::kBatchDialect, model, jobs::TParserOptions(), false, program,
                               folder + "status", file, results);
    builder.AddText(text);
    ASSERT_TRUE(builder.Finish());
    file.Close();
  }
  std::string line = "cmd /v:on " + std::string(platform::kInterpreterSwitches) + " \"" +
                     jobs::ScriptCommandLine(jobs::kBatchDialect, script) + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(::CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                               nullptr, nullptr, &startup, &process));
  ::WaitForSingleObject(process.hProcess, 60000);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  platform::RemoveFolder(folder);

  const std::vector<TCall> calls = ReadCalls(record);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(TextsOf(calls[0]), std::vector<std::string>{text});
  EXPECT_EQ(ReadWindowsFile(temp.Path() + "\\texts\\bang!.par"), "(ROOT bang)\r\n");
}

}  // namespace
