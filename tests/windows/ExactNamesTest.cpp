// Names on their way to the parser, in the real cmd.exe with the java.exe stand-in. On a script's
// command line a name that cmd cannot read unchanged, or that java's launcher cannot (the ANSI
// code page), would reach java as a look-alike, which may be another file: such names are refused
// by name, and every other one arrives exactly. With one start the texts travel in the entry
// point's list file in UTF-8, which carries every name.
#include <gtest/gtest.h>

#include <iostream>
#include <iterator>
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
#include "platform/windows/Interpreter.h"

namespace {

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
    temp.Write("program\\quillmark-texts.jar", "entry point");
  }

  // A per-file run of every listed text, as "Parse Now!" starts it.
  void Run(jobs::TRunSettings settings) {
    settings.SelectedCount = list.CountChecked();
    TFakeWindow window(list);
    jobs::ParseRun(list, settings, window, platform::RunAndWait);
  }
  jobs::TRunSettings Settings(bool startOnce = false) const {
    return {program, model, {}, false, 0, 1, startOnce, program + "quillmark-texts.jar"};
  }

  std::string model;
  selection::TTextList list;
  TFakePrompts prompts;
};

TEST_F(ExactNamesTest, WhatCmdAndJavasLauncherReadUnchanged) {
  if (!WesternCodePages()) GTEST_SKIP() << "code pages " << ::GetACP() << "/" << ::GetOEMCP();
  struct TCase {
    const char* path;
    bool passes;    // on a script's command line
    bool cmdReads;  // in the script's bytes
  };
  const TCase cases[] = {
      {"C:\\texts\\plain (1) & 100%PATH%.txt", true, true},
      {"C:\\texts\\bang!.txt", true, true},
      {"C:\\texts\\café naïve Ä.txt", true, true},     // in both code pages
      {"C:\\texts\\“Tom & Jerry”.txt", false, false},  // the quotes would become plain ones
      {"C:\\texts\\50‰ of PATH‰.txt", false, false},   // ‰ would become %
      {"C:\\texts\\À bout – part 1.txt", false, false},
      {"C:\\texts\\São Paulo.txt", false, false},
      {"C:\\Users\\João\\", false, false},
      {"C:\\texts\\bullet • pilcrow ¶.txt", false, false},  // control characters in cmd's
      {"C:\\texts\\€uro.txt", false, false},
      {"C:\\texts\\Σ and π.txt", false, true},  // in cmd's code page, not in java's
      {"C:\\texts\\Łódź.txt", false, false},
      {"C:\\texts\\日本.txt", false, false},
      {"C:\\texts\\?x.txt", false, true},  // half a surrogate pair
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(platform::ScriptPassesUnchanged(c.path), c.passes) << c.path;
    // Every name the listing gives goes in the list file unchanged, but one that names no file.
    EXPECT_EQ(platform::ListPassesUnchanged(c.path),
              std::string_view(c.path).find('?') == std::string_view::npos)
        << c.path;
    // Nor is a look-alike ever written into a script.
    std::string buffer;
    bool written = true;
    try {
      platform::ScriptBytes(c.path, buffer);
    } catch (const std::runtime_error&) {
      written = false;
    }
    EXPECT_EQ(written, c.cmdReads) << c.path;
  }
}

TEST_F(ExactNamesTest, TheListingGivesEveryNameAsItIs) {
  const std::wstring folder = Wide(temp.MakeFolder("listing"));
  const std::multiset<std::string> names = {"Łódź.txt",       "日本.txt",  "Lódz.txt",
                                            "＂quoted＂.txt", "Σοφία.txt", "😀.txt"};
  for (const std::string& name : names) WriteWindowsFile(folder + L"\\" + Wide(name), "x");

  std::multiset<std::string> listed;
  platform::FindEntries(temp.Path() + "\\listing\\*.txt",
                        [&](std::string_view name) { listed.emplace(name); });

  EXPECT_EQ(listed, names);
}

// One name for every upper byte of the ANSI code page as a letter, names that turn into cmd's
// syntax or into other names on the way, and letters of other scripts.
std::vector<std::wstring> NameTable() {
  std::vector<std::wstring> names;
  for (int byte = 0x80; byte <= 0xFF; ++byte)
    names.push_back(L"letter " + std::to_wstring(byte) + L" " +
                    Wide(std::string(1, static_cast<char>(byte)), CP_ACP) + L".txt");
  for (const char* name :
       {"“Tom & Jerry”.txt", "50‰ of PATH‰.txt", "À bout – part 1.txt", "São Paulo.txt", "Łódź.txt",
        "日本.txt", "bang!.txt", "café.txt", "Σοφία.txt", "Москва.txt", "مرحبا.txt", "😀 smile.txt"})
    names.push_back(Wide(name));
  return names;
}

// What a real Java's launcher makes of every name of the table on its command line, as cmd
// starts it (by the wide command line): where cmd reads a name unchanged, the rule passes it
// exactly when this Java reads it back unchanged. One start of each Java, with every name.
TEST_F(ExactNamesTest, ARealJavasLauncherReadsBackExactlyTheNamesTheRulePasses) {
  if (!WesternCodePages()) GTEST_SKIP() << "code pages " << ::GetACP() << "/" << ::GetOEMCP();
  const std::vector<std::wstring> names = NameTable();
  for (const char* runtime : {QUILLMARK_REAL_JAVA, QUILLMARK_OLDER_REAL_JAVA}) {
    const std::string java = FromHost(runtime);
    SCOPED_TRACE(java);
    const std::string shown = temp.Path() + "\\shown.txt";
    std::vector<std::string> command = {java + "\\bin\\java.exe", "-cp",
                                        FromHost(QUILLMARK_SHOW_ARGUMENTS), "ShowArguments", shown};
    for (const std::wstring& name : names) command.push_back("C:\\texts\\" + Utf8(name));
    ASSERT_TRUE(platform::RunCaptured(command, temp.Path()).Started);
    const std::string read = ReadWindowsFile(shown);
    std::size_t passed = 0, exact = 0, start = 0;
    const std::size_t first = command.size() - names.size();
    for (std::size_t i = first; i < command.size(); ++i) {
      const std::size_t end = read.find('\n', start);
      ASSERT_NE(end, std::string::npos) << "Java gave fewer arguments than it was given";
      const bool same = read.compare(start, end - start, command[i]) == 0;
      start = end + 1;
      const bool passes = platform::ScriptPassesUnchanged(command[i]);
      std::string buffer;
      bool cmdReads = true;
      try {
        platform::ScriptBytes(command[i], buffer);
      } catch (const std::runtime_error&) {
        cmdReads = false;
      }
      if (cmdReads) EXPECT_EQ(passes, same) << command[i];
      passed += passes;
      exact += same;
    }
    std::cout << java << ": " << exact << " of " << names.size()
              << " names read back unchanged by the launcher, " << passed
              << " passed by the rule\n";
  }
}

// One text for every name of the table, and decoys bearing the other names. The script names a text
// only where cmd and java's launcher read it unchanged, and says of every other one that one start
// parses it; with one start every text is parsed.
TEST_F(ExactNamesTest, EveryListedNameReachesJavaExactlyAndNoOtherFileIsTouched) {
  const std::wstring folder = Wide(temp.MakeFolder("corpus"));
  const std::vector<std::wstring> names = NameTable();
  for (std::size_t i = 0; i < names.size(); ++i)
    WriteWindowsFile(folder + L"\\" + names[i], "text " + std::to_string(i));
  const std::wstring decoys[] = {L"Tom",      L"Sao Paulo.txt", L"A bout - part 1.txt",
                                 L"50.txt",   L"Lódz.txt",      L"cafe.txt",
                                 L"Sofia.txt"};
  for (const std::wstring& decoy : decoys) WriteWindowsFile(folder + L"\\" + decoy, "decoy");
  const std::map<std::wstring, std::string> before = Files(folder);
  const std::size_t texts = names.size() + std::size(decoys) - 1;  // all but "Tom" are texts

  for (const bool startOnce : {false, true}) {
    SCOPED_TRACE(startOnce ? "one start" : "a start a text");
    prompts.answers.push_back(true);
    list.OfferToClear(prompts);
    prompts.messages.clear();
    ::DeleteFileW(Wide(record).c_str());
    list.SetNamesGoInListFile(startOnce);
    list.AddFolderTexts(temp.Path() + "\\corpus", prompts);
    std::set<std::wstring> listed;
    for (int i = 0; i < list.Count(); ++i) listed.insert(Wide(list.Entry(i).Path));
    Run(Settings(startOnce));

    // Each listed text reached java once, under its very name, and got its own result.
    std::multiset<std::wstring> given;
    const std::vector<TCall> calls = ReadCalls(record);
    for (const TCall& call : calls) {
      if (startOnce) {
        for (const std::string& text : call.opened) given.insert(Wide(text));
        continue;
      }
      ASSERT_EQ(call.wideArguments.size(), 9u);
      EXPECT_EQ(call.arguments, call.wideArguments) << "java's launcher read another name";
      given.insert(Wide(call.wideArguments[8]));
    }
    if (startOnce) {
      EXPECT_EQ(calls.size(), 1u);
    }
    EXPECT_EQ(given, std::multiset<std::wstring>(listed.begin(), listed.end()));
    std::size_t results = 0;
    for (const auto& [name, content] : Files(folder)) {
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
      ::DeleteFileW((folder + L"\\" + name).c_str());
    }
    EXPECT_EQ(results, listed.size());

    // Each text that was not listed was named, with the way to parse it, and nothing else was.
    EXPECT_EQ(listed.size() + prompts.messages.size(), texts);
    for (const std::string& message : prompts.messages)
      EXPECT_NE(message.find("\" is not listed: its name holds letters that cannot reach the "
                             "parser unchanged. \"Start the parser once\" parses it."),
                std::string::npos)
          << message;
    if (startOnce) {
      EXPECT_EQ(listed.size(), texts);
    }
    if (WesternCodePages() && !startOnce) {
      for (const char* refused : {"“Tom & Jerry”.txt", "50‰ of PATH‰.txt", "À bout – part 1.txt",
                                  "São Paulo.txt", "Łódź.txt", "日本.txt", "Σοφία.txt"})
        EXPECT_EQ(listed.count(folder + L"\\" + Wide(refused)), 0u) << refused;
      for (const char* kept : {"bang!.txt", "café.txt", "Sao Paulo.txt", "A bout - part 1.txt"})
        EXPECT_EQ(listed.count(folder + L"\\" + Wide(kept)), 1u) << kept;
    }
    std::cout << (startOnce ? "One start: " : "A start a text: ") << listed.size() << " of "
              << texts << " texts listed and parsed, " << prompts.messages.size()
              << " refused by name\n";
  }
}

// Texts listed for one start whose names a script cannot carry: a run that would name them in a
// script does not start, and says which texts they are and what parses them.
TEST_F(ExactNamesTest, TextsListedForOneStartStopARunThatWouldNameThemInAScript) {
  temp.Write("texts\\plain.txt", "plain");
  const std::string lodz = temp.Write("texts\\Łódź.txt", "lodz");
  list.SetNamesGoInListFile(true);
  list.AddFolderTexts(temp.Path() + "\\texts", prompts);
  ASSERT_EQ(list.Count(), 2);
  struct TCase {
    const char* what;
    bool oneFile;
    std::string expected;
  };
  const TCase cases[] = {
      {"a start a text", false,
       "The parsing cannot start: the names of 1 checked texts hold letters that cannot reach the "
       "parser unchanged: " +
           lodz + ". \"Start the parser once\" parses them."},
      {"one result", true,
       "The parsing cannot start: the names of 1 checked texts hold letters that cannot reach the "
       "parser unchanged: " +
           lodz +
           ". Uncheck them, or parse them into one result each with \"Start the parser "
           "once\"."},
  };
  for (const TCase& c : cases) {
    jobs::TRunSettings settings = Settings(true);
    settings.StartOnce = c.oneFile;  // which one combined result leaves aside
    settings.OneFile = c.oneFile;
    try {
      Run(settings);
      ADD_FAILURE() << c.what << ": the run started";
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(error.what(), c.expected) << c.what;
    }
    EXPECT_TRUE(ReadCalls(record).empty()) << c.what;
  }
}

// Sets up a profile folder, as Windows makes one for a user of that name, with the temporary
// folder and the parser's archive and model in it.
struct TProfile {
  TProfile(const TWindowsFolder& temp, const std::string& user)
      : folder(temp.MakeFolder("Users\\" + user)),
        tempFolder(temp.MakeFolder("Users\\" + user + "\\AppData\\Local\\Temp")),
        archiveFolder(temp.MakeFolder("Users\\" + user + "\\AppData\\Local\\Quillmark") + "\\"),
        model(temp.Write("Users\\" + user + "\\AppData\\Local\\Quillmark\\englishPCFG.ser.gz",
                         "model")) {
    for (const char* archive : {"stanford-parser.jar", "quillmark-texts.jar"})
      temp.Write("Users\\" + user + "\\AppData\\Local\\Quillmark\\" + archive, "archive");
  }
  std::string folder, tempFolder, archiveFolder, model;
};

std::string ShortPath(const std::string& path) {
  wchar_t shortPath[MAX_PATH];
  return Utf8(
      std::wstring_view(shortPath, ::GetShortPathNameW(Wide(path).c_str(), shortPath, MAX_PATH)));
}

// A user whose own folder holds a letter that cmd's code page lacks: the temporary folder, the
// archive and the model are all below it. Both kinds of run reach them through their short names,
// and with one start the texts below it too.
TEST_F(ExactNamesTest, AProfileFolderBeyondTheCodePageRunsThroughShortNames) {
  for (const char* user : {"João", "Łukasz"}) {
    SCOPED_TRACE(user);
    const TProfile profile(temp, user);
    const std::string shortArchive = ShortPath(profile.archiveFolder);
    ASSERT_FALSE(platform::ScriptPassesUnchanged(profile.archiveFolder));
    ASSERT_TRUE(platform::ScriptPassesUnchanged(shortArchive)) << shortArchive;
    TVariable tmp(L"TMP", Wide(profile.tempFolder)),
        tempVariable(L"TEMP", Wide(profile.tempFolder));
    const std::string plain = temp.Write("plain texts\\a.txt", "plain a");
    const std::string mine = temp.Write("Users\\" + std::string(user) + "\\Documents\\Łódź.txt",
                                        std::string("mine of ") + user);
    for (const bool startOnce : {false, true}) {
      SCOPED_TRACE(startOnce ? "one start" : "a start a text");
      ::DeleteFileW(Wide(record).c_str());
      prompts.answers.push_back(true);
      list.OfferToClear(prompts);
      list.SetNamesGoInListFile(startOnce);
      list.AddFolderTexts(temp.Path() + "\\plain texts", prompts);
      if (startOnce) list.AddFolderTexts(profile.folder + "\\Documents", prompts);
      jobs::TRunSettings settings = Settings(startOnce);
      settings.ArchiveFolder = profile.archiveFolder;
      settings.ModelPath = profile.model;
      settings.HelperArchive = profile.archiveFolder + "quillmark-texts.jar";

      Run(settings);

      const std::vector<TCall> calls = ReadCalls(record);
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_EQ(ShortPath(calls[0].folder + "\\"), shortArchive);
      EXPECT_EQ(ModelOf(calls[0]), ShortPath(profile.model));
      EXPECT_EQ(ReadWindowsFile(OutputPath(plain)), "(ROOT plain a)\r\n");
      if (startOnce) {
        EXPECT_EQ(ReadWindowsFile(OutputPath(mine)),
                  "(ROOT mine of " + std::string(user) + ")\r\n");
      }
      EXPECT_TRUE(Empty(Wide(profile.tempFolder))) << "the run's folder was left";
    }
  }
}

// Where no short name can stand in, the run does not start, and says which path it is and what
// to do. Under Wine every existing name has a short one; a model that is not there has none.
TEST_F(ExactNamesTest, APathWithoutAShortNameStopsTheRunBeforeAnythingRuns) {
  temp.Write("texts\\text.txt", "x");
  list.AddFolderTexts(temp.Path() + "\\texts", prompts);
  ASSERT_EQ(list.Count(), 1);
  const std::string missing = temp.MakeFolder("Łukasz") + "\\english.ser.gz";
  jobs::TRunSettings settings = Settings();
  settings.ModelPath = missing;
  try {
    Run(settings);
    ADD_FAILURE() << "the run started";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()),
              "The parsing cannot start: the name of the model \"" + missing +
                  "\" holds letters that cannot reach the parser unchanged, and it has no short "
                  "name that can. Move it to a folder named in plain letters.");
  }
  EXPECT_TRUE(ReadCalls(record).empty());
}

// The user's DelayedExpansion setting would drop a lone "!"; Wine reads no such setting, so the
// test gives the switch itself, before the program's own.
TEST_F(ExactNamesTest, ABangReachesJavaWhateverCmdsDelayedExpansion) {
  const std::string text = temp.Write("texts\\bang!.txt", "bang");
  const std::string folder = platform::MakePrivateFolder();
  const std::string script = folder + "result.bat";
  {
    jobs::TScriptFile file(script);
    const record::TResultNames results({text}, '\\');
    jobs::TParseScript builder(jobs::kBatchDialect, model, jobs::TParserOptions(), false, program,
                               program + "quillmark-texts.jar", folder + "status", file, results);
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
