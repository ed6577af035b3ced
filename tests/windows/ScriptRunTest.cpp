// The batch script as the parse script builder writes it, run by the real cmd.exe through
// RunAndWait, with a java.exe stand-in that records what it was given.
#include <gtest/gtest.h>

#include <algorithm>

#include "JavaCalls.h"
#include "RecordingConsole.h"
#include "WindowsFiles.h"
#include "jobs/ParseScript.h"
#include "jobs/ParserOptions.h"
#include "platform/platform.h"

namespace {

class ScriptRunTest : public TStandInTest {
 protected:
  void SetUp() override {
    TStandInTest::SetUp();
    model = temp.Write("models\\english %model%.ser.gz", "model");
  }

  // Builds a script for the texts, given in list order, into a private folder, runs it as a run
  // does and removes the folder again. What the script reported is kept in `status`. With
  // `oneStart` the texts go to the program's entry point, started once.
  platform::TRunOutcome RunScript(const std::vector<std::string>& texts, const char* combined,
                                  const std::string& archiveFolder, bool oneStart = false) {
    const std::string folder = platform::MakePrivateFolder();
    const std::string path = folder + std::string(jobs::kBatchDialect.ScriptName);
    {
      jobs::TScriptFile file(path), list(folder + "texts", false);
      const record::TResultNames results({texts.begin(), texts.end()}, '\\');
      const jobs::TOneStart start{folder + "texts", list};
      jobs::TParseScript script(jobs::kBatchDialect, model, options, combined != nullptr,
                                archiveFolder, program + "quillmark-texts.jar", folder + "status",
                                file, results, oneStart ? &start : nullptr);
      for (const std::string& text : texts) script.AddText(text);
      if (combined) script.AddCombinedCommand(combined);
      EXPECT_TRUE(script.Finish());
      file.Close();
      list.Close();
    }
    TRecordingConsole console;
    const platform::TRunOutcome outcome = platform::RunAndWait(
        std::vector<std::string>{jobs::ScriptCommandLine(jobs::kBatchDialect, path)}, SW_HIDE,
        console);
    status = ReadWindowsFile(folder + "status");
    platform::RemoveFolder(folder);
    EXPECT_FALSE(Exists(folder));
    return outcome;
  }
  platform::TRunOutcome RunPerFile(const std::vector<std::string>& texts) {
    return RunScript(texts, nullptr, program);
  }
  platform::TRunOutcome RunOneFile(const std::vector<std::string>& texts,
                                   const std::string& combined) {
    return RunScript(texts, combined.c_str(), program);
  }

  std::string model, status;
  jobs::TParserOptions options;
};

// Names that cmd would otherwise expand, split or take for its own syntax.
std::vector<std::string> TrickyNames() {
  std::vector<std::string> names = {"100%PATH%.txt",
                                    "pct%%two.txt",
                                    "caret^.txt",
                                    "amp & more.txt",
                                    "bang!.txt",
                                    "paren (x).txt",
                                    "close).txt",
                                    "with  two spaces.txt",
                                    "all %1 ^&!( %CD% )^^.txt",
                                    "%~dp0.txt",
                                    "UPPER.TXT"};
  // Letters beyond ASCII: é and ï in the Western code page; in the Japanese one 表 and ソ, whose
  // second bytes are backslashes.
  if (::GetACP() == 1252) names.push_back("caf\xC3\xA9 na\xC3\xAFve.txt");
  if (::GetACP() == 932) names.push_back("\xE8\xA1\xA8 \xE3\x82\xBD.txt");
  return names;
}

TEST_F(ScriptRunTest, PerFileRunGivesEveryNameToJavaExactly) {
  const std::vector<std::string> names = TrickyNames();
  ASSERT_EQ(names.size(), 12u) << "no letters beyond ASCII for code page " << ::GetACP();
  std::vector<std::string> texts;
  for (const std::string& name : names)
    texts.push_back(temp.Write("texts %TEMP% & (1)\\" + name, "words of " + name));

  EXPECT_EQ(RunPerFile(texts).ExitStatus, 0u);

  const std::vector<TCall> calls = ReadCalls(record);
  ASSERT_EQ(calls.size(), texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(calls[i].folder + "\\", program);
    EXPECT_EQ(calls[i].arguments,
              (std::vector<std::string>{
                  "-mx1000m", "-cp", "stanford-parser.jar;" + program + "quillmark-texts.jar",
                  "quillmark.WholeOutput", "edu.stanford.nlp.parser.lexparser.LexicalizedParser",
                  "-outputFormat", "penn,typedDependencies", model, texts[i]}));
    const std::string result = OutputPath(texts[i]);
    EXPECT_EQ(ReadWindowsFile(result), "(ROOT words of " + names[i] + ")\r\n") << result;
  }
}

TEST_F(ScriptRunTest, OneFileRunGathersTheTextsLastToFirst) {
  const std::vector<std::string> names = TrickyNames();
  std::vector<std::string> texts;
  for (const std::string& name : names) texts.push_back(temp.Write("texts\\" + name, name));
  const std::string combined = temp.Path() + "\\all %PATH% & more";

  EXPECT_EQ(RunOneFile(texts, combined).ExitStatus, 0u);

  const std::vector<TCall> calls = ReadCalls(record);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(TextsOf(calls[0]), std::vector<std::string>(texts.rbegin(), texts.rend()));
  std::string expected;
  for (auto name = names.rbegin(); name != names.rend(); ++name)
    expected += "(ROOT " + *name + ")\r\n";
  EXPECT_EQ(ReadWindowsFile(combined + ".tag"), expected);
}

// cmd takes at most 8,191 characters a line; longer ones it cuts and runs the rest as commands.
TEST_F(ScriptRunTest, ASplitOneFileCommandStillGathersEveryTextLastToFirst) {
  std::vector<std::string> texts;
  std::string expected;
  for (int i = 0; i < 150; ++i) {
    const std::string name = "a rather long name for text number " + std::to_string(i) + ".txt";
    texts.push_back(temp.Write("texts\\" + name, std::to_string(i)));
    expected.insert(0, "(ROOT " + std::to_string(i) + ")\r\n");
  }
  const std::string combined = temp.Path() + "\\all";

  EXPECT_EQ(RunOneFile(texts, combined).ExitStatus, 0u);

  const std::vector<TCall> calls = ReadCalls(record);
  ASSERT_GT(calls.size(), 1u);
  std::vector<std::string> given;
  for (const TCall& call : calls) {
    const std::vector<std::string> some = TextsOf(call);
    given.insert(given.end(), some.begin(), some.end());
  }
  EXPECT_EQ(given, std::vector<std::string>(texts.rbegin(), texts.rend()));
  EXPECT_EQ(ReadWindowsFile(combined + ".tag"), expected);
}

// Wine's drive Q: is the folder given, mapped by the test run before this test.
TEST_F(ScriptRunTest, ChangesDriveAndFolderToTheArchive) {
  const std::string drive = FromHost(QUILLMARK_DRIVE_Q_FOLDER);
  ASSERT_TRUE(Exists("Q:\\")) << "drive Q: is not mapped to " << drive;
  ::CreateDirectoryA((drive + "\\program").c_str(), nullptr);
  WriteWindowsFile(drive + "\\program\\stanford-parser.jar", "archive");
  ::SetCurrentDirectoryA(temp.Path().c_str());  // on C:

  EXPECT_EQ(RunScript({temp.Write("text.txt", "x")}, nullptr, "Q:\\program\\").ExitStatus, 0u);

  const std::vector<TCall> calls = ReadCalls(record);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].folder, "Q:\\program");
}

TEST_F(ScriptRunTest, AMissingArchiveFolderStopsTheScript) {
  EXPECT_NE(RunScript({temp.Write("text.txt", "x")}, nullptr, temp.Path() + "\\gone\\").ExitStatus,
            0u);
  EXPECT_TRUE(ReadCalls(record).empty());
}

TEST_F(ScriptRunTest, AFailureInTheMiddleFailsTheRunAndTheRestStillRuns) {
  struct TCase {
    const char* what;
    std::string middle;
  };
  const TCase cases[] = {{"parser fails", "fail 3"}, {"parser crashes", "crash"}};
  for (const TCase& c : cases) {
    const std::string last = temp.Write("texts\\last.txt", "last");
    ::DeleteFileA(OutputPath(last).c_str());

    EXPECT_NE(RunPerFile({temp.Write("texts\\first.txt", "first"),
                          temp.Write("texts\\middle.txt", c.middle), last})
                  .ExitStatus,
              0u)
        << c.what;
    EXPECT_EQ(ReadWindowsFile(OutputPath(last)), "(ROOT last)\r\n") << c.what;
    EXPECT_NE(status.find("failed 2"), std::string::npos) << c.what << ": " << status;
    EXPECT_EQ(status.find("failed 1"), std::string::npos) << c.what << ": " << status;
    EXPECT_EQ(status.find("failed 3"), std::string::npos) << c.what << ": " << status;
  }
}

// cmd sets no ERRORLEVEL when only the redirection fails. Wine run by root writes into
// read-only files and folders alike, so a folder in the result's place refuses it here.
TEST_F(ScriptRunTest, AResultThatCannotBeWrittenFailsTheRun) {
  temp.MakeFolder("texts\\text.par");
  EXPECT_NE(RunPerFile({temp.Write("texts\\text.txt", "x"), temp.Write("texts\\good.txt", "good")})
                .ExitStatus,
            0u);
  EXPECT_NE(status.find("failed 1"), std::string::npos) << status;
  EXPECT_EQ(ReadWindowsFile(temp.Path() + "\\texts\\good.par"), "(ROOT good)\r\n");
}

// A result cut short by a full disk fails its text, in every mode. cmd cannot learn the status of
// a writer, so the program's helper ends the parser's Java with 1 when its output was not written
// whole. The folder's "cut.par" and "all.tag" are links to Linux's /dev/full, which fails every
// write as a full disk does.
TEST_F(ScriptRunTest, AResultCutShortByAFullDiskFailsItsTextInEveryMode) {
  const std::string folder = FromHost(QUILLMARK_FULL_RESULTS_FOLDER);
  const std::string fits = folder + "\\fits.txt", cut = folder + "\\cut.txt";
  WriteWindowsFile(fits, "fits");
  WriteWindowsFile(cut, "cut");
  const auto failed = [this](int k) {
    return status.find("failed " + std::to_string(k)) != std::string::npos;
  };
  struct TCase {
    const char* what;
    const char* combined;
    bool oneStart;
    std::vector<int> failing;
  };
  const std::string all = folder + "\\all";
  const TCase cases[] = {{"a start a text", nullptr, false, {2}},
                         {"one start", nullptr, true, {2}},
                         {"one result", all.c_str(), false, {1}}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    ::DeleteFileA(OutputPath(fits).c_str());

    EXPECT_NE(RunScript({fits, cut}, c.combined, program, c.oneStart).ExitStatus, 0u);

    for (int k = 1; k <= 2; ++k)
      EXPECT_EQ(failed(k), std::count(c.failing.begin(), c.failing.end(), k) == 1)
          << k << ": " << status;
    if (!c.combined) EXPECT_EQ(ReadWindowsFile(OutputPath(fits)), "(ROOT fits)\r\n");
  }
}

// With one start, a missing text, one the parser fails on and one whose Java crashes fail alone:
// the script starts the entry point again after the crash, and every other text is parsed.
TEST_F(ScriptRunTest, OneStartKeepsFailuresToTheirTextsAndStartsAgainAfterACrash) {
  const std::vector<std::string> names = TrickyNames();
  std::vector<std::string> texts;
  for (const std::string& name : names)
    texts.push_back(temp.Write("texts %TEMP% & (1)\\" + name, "words of " + name));
  const std::string missing = temp.Path() + "\\texts\\gone.txt";
  texts.insert(texts.begin() + 2, missing);
  texts.insert(texts.begin() + 4, temp.Write("texts\\failing.txt", "fail 3"));
  texts.insert(texts.begin() + 6, temp.Write("texts\\crashing.txt", "crash"));
  const platform::TRunOutcome outcome = RunScript(texts, nullptr, program, true);

  EXPECT_EQ(outcome.ExitStatus, 2u);
  const std::vector<TCall> calls = ReadCalls(record);
  ASSERT_EQ(calls.size(), 2u) << "one start, and one more after the crash";
  EXPECT_EQ(calls[0].folder + "\\", program);
  EXPECT_EQ(calls[0].arguments[2], "stanford-parser.jar;" + program + "quillmark-texts.jar");
  EXPECT_EQ(ModelOf(calls[0]), model);
  for (std::size_t k = 1; k <= texts.size(); ++k) {
    const bool fails = k == 3 || k == 5 || k == 7;
    EXPECT_EQ(status.find("failed " + std::to_string(k) + "\r\n") != std::string::npos ||
                  status.find("failed " + std::to_string(k) + "\n") != std::string::npos,
              fails)
        << k << ": " << status;
    if (!fails) {
      EXPECT_EQ(ReadWindowsFile(OutputPath(texts[k - 1])),
                "(ROOT words of " + names[k - 1 - (k > 7) - (k > 5) - (k > 3)] + ")\r\n")
          << texts[k - 1];
    }
  }
}

// A German model that needs EJML, with texts in UTF-8: trees only, its encoding named, and EJML on
// the class path, with one start a text and with one start; without EJML's archive Java fails.
TEST_F(ScriptRunTest, TheModelsOptionsReachJavaInBothModes) {
  jobs::TModelTraits german{"German", false, "ISO-8859-1", true};
  options = jobs::TParserOptions(german, jobs::TParserChoices{});
  const std::string text = temp.Write("texts\\text.txt", "words");
  EXPECT_NE(RunPerFile({text}).ExitStatus, 0u) << "no ejml-0.23.jar yet";
  temp.Write("program\\ejml-0.23.jar", "matrices");
  ::DeleteFileA(record.c_str());

  EXPECT_EQ(RunPerFile({text}).ExitStatus, 0u);
  EXPECT_EQ(RunScript({text}, nullptr, program, true).ExitStatus, 0u);

  const std::vector<TCall> calls = ReadCalls(record);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(
      calls[0].arguments,
      (std::vector<std::string>{
          "-mx1000m", "-cp", "stanford-parser.jar;ejml-0.23.jar;" + program + "quillmark-texts.jar",
          "quillmark.WholeOutput", "edu.stanford.nlp.parser.lexparser.LexicalizedParser",
          "-outputFormat", "penn", "-encoding", "UTF-8", model, text}));
  EXPECT_EQ(calls[1].arguments[2],
            "stanford-parser.jar;ejml-0.23.jar;" + program + "quillmark-texts.jar");
  EXPECT_EQ(std::vector<std::string>(calls[1].arguments.begin() + 4, calls[1].arguments.end() - 2),
            (std::vector<std::string>{"-outputFormat", "penn", "-encoding", "UTF-8", model}));
  EXPECT_EQ(ReadWindowsFile(OutputPath(text)), "(ROOT words)\r\n");
}

TEST_F(ScriptRunTest, TheParsersWindowStartsHiddenFromTheProgramFolder) {
  ::SetCurrentDirectoryA(temp.Path().c_str());
  platform::StartHidden(jobs::GuiCommand("java", ';', 1000, false), program);
  for (int i = 0; i < 200 && ReadCalls(record).empty(); ++i) ::Sleep(50);
  const std::vector<TCall> calls = ReadCalls(record);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].folder + "\\", program);
  EXPECT_EQ(calls[0].arguments, (std::vector<std::string>{"-mx1000m", "-cp", "stanford-parser.jar;",
                                                          "edu.stanford.nlp.parser.ui.Parser"}));
}

}  // namespace
