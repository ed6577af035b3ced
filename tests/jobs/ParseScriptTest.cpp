#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "RecordingConsole.h"
#include "TempFolder.h"
#include "jobs/ParseScript.h"
#include "platform/platform.h"

namespace {

using jobs::kBatchDialect;
using jobs::kShellDialect;
using jobs::TParseScript;
using Lines = std::vector<std::string>;

const std::string kBatchPrefix =
    R"(java -mx1000m -cp "stanford-parser.jar;" edu.stanford.nlp.parser.lexparser.LexicalizedParser )"
    R"(-outputFormat "penn,typedDependencies" "C:\Models\english.ser.gz" )";
const std::string kShellPrefix =
    R"(java -mx1000m -cp 'stanford-parser.jar:' edu.stanford.nlp.parser.lexparser.LexicalizedParser )"
    R"(-outputFormat 'penn,typedDependencies' '/opt/models/english.ser.gz' )";
const std::string kBatchKeep = "if %ERRORLEVEL% NEQ 0 set QUILLMARK_STATUS=%ERRORLEVEL%";
const std::string kShellKeep = R"(rc=$?; [ "$rc" -eq 0 ] || status=$rc)";

// The script's lines; each must end with the dialect's line end, the last one too.
Lines SplitLines(const std::string& script, const jobs::TScriptDialect& dialect) {
  Lines lines;
  std::string_view rest = script;
  while (!rest.empty()) {
    const auto end = rest.find(dialect.LineEnd);
    EXPECT_NE(end, std::string_view::npos) << "unterminated last line";
    lines.emplace_back(rest.substr(0, end));
    rest.remove_prefix(std::min(rest.size(), end + dialect.LineEnd.size()));
  }
  return lines;
}

Lines Build(const jobs::TScriptDialect& dialect, const std::string& model,
            const std::string& programFolder, bool oneFile, const Lines& texts, const char* name) {
  TParseScript script(dialect, model, oneFile, programFolder);
  for (const auto& text : texts) script.AddText(text);
  if (name) script.AddCombinedCommand(name);
  return SplitLines(std::move(script).Finish(), dialect);
}

Lines BuildBatch(bool oneFile, const Lines& texts, const char* name = nullptr) {
  return Build(kBatchDialect, R"(C:\Models\english.ser.gz)", R"(C:\Quillmark\)", oneFile, texts,
               name);
}

Lines BuildShell(bool oneFile, const Lines& texts, const char* name = nullptr) {
  return Build(kShellDialect, "/opt/models/english.ser.gz", "/opt/quillmark/", oneFile, texts,
               name);
}

std::string ShellEcho(const std::string& command) {
  return "printf '%s\\n' " + jobs::QuoteArgument(kShellDialect, command);
}

TEST(BatchScript, PerFileModeIsTheDocumentedLinesWithStatusLines) {
  EXPECT_EQ(BuildBatch(false, {R"(C:\Texts\A.txt)", R"(C:\Texts\B.txt)", R"(C:\Texts\C.txt)"}),
            (Lines{R"(cd /d "C:\Quillmark\")", "set QUILLMARK_STATUS=0", "cls",
                   kBatchPrefix + R"("C:\Texts\A.txt">"C:\Texts\A.par")", kBatchKeep, "cls",
                   kBatchPrefix + R"("C:\Texts\B.txt">"C:\Texts\B.par")", kBatchKeep, "cls",
                   kBatchPrefix + R"("C:\Texts\C.txt">"C:\Texts\C.par")", kBatchKeep,
                   "exit /b %QUILLMARK_STATUS%"}));
}

TEST(BatchScript, OneFileModeListsTheTextsLastToFirst) {
  EXPECT_EQ(
      BuildBatch(true, {R"(C:\T\A.txt)", R"(C:\T\B.txt)", R"(C:\T\C.txt)"}, R"(C:\Out\all.par)"),
      (Lines{R"(cd /d "C:\Quillmark\")", "set QUILLMARK_STATUS=0",
             kBatchPrefix + R"("C:\T\C.txt" "C:\T\B.txt" "C:\T\A.txt" >"C:\Out\all.par.tag")",
             kBatchKeep, "exit /b %QUILLMARK_STATUS%"}));
}

TEST(BatchScript, PercentSignsCannotExpandAndOtherSignsStayQuoted) {
  const Lines lines = BuildBatch(false, {R"(C:\100% sure & ^ ! (x)\a%PATH%.TXT)"});
  EXPECT_EQ(
      lines[3],
      kBatchPrefix +
          R"("C:\100%% sure & ^ ! (x)\a%%PATH%%.TXT">"C:\100%% sure & ^ ! (x)\a%%PATH%%.par")");
  TParseScript script(kBatchDialect, R"(C:\50%\m.ser.gz)", true, R"(D:\Prog 100%\)");
  script.AddText(R"(C:\a.txt)");
  script.AddCombinedCommand(R"(C:\out%1)");
  const Lines combined = SplitLines(std::move(script).Finish(), kBatchDialect);
  EXPECT_EQ(combined[0], R"(cd /d "D:\Prog 100%%\")");
  EXPECT_NE(combined[2].find(R"("C:\50%%\m.ser.gz" "C:\a.txt" >"C:\out%%1.tag")"),
            std::string::npos);
}

TEST(ShellScript, PerFileModeHasTheSameStructure) {
  const std::string a = kShellPrefix + "'/t/A.txt'>'/t/A.par'";
  const std::string b = kShellPrefix + "'/t/B.txt'>'/t/B.par'";
  EXPECT_EQ(BuildShell(false, {"/t/A.txt", "/t/B.txt"}),
            (Lines{"cd '/opt/quillmark/'", "status=0", R"(printf '\033[2J\033[H')", ShellEcho(a), a,
                   kShellKeep, R"(printf '\033[2J\033[H')", ShellEcho(b), b, kShellKeep,
                   R"(exit "$status")"}));
}

TEST(ShellScript, OneFileModeListsTheTextsLastToFirst) {
  const std::string command = kShellPrefix + "'/t/C.txt' '/t/B.txt' '/t/A.txt' >'/out/all.tag'";
  EXPECT_EQ(BuildShell(true, {"/t/A.txt", "/t/B.txt", "/t/C.txt"}, "/out/all"),
            (Lines{"cd '/opt/quillmark/'", "status=0", ShellEcho(command), command, kShellKeep,
                   R"(exit "$status")"}));
}

TEST(Script, NothingToRunGivesNoLines) {
  EXPECT_TRUE(BuildBatch(false, {}).empty());
  EXPECT_TRUE(BuildBatch(true, {R"(C:\A.txt)", R"(C:\B.txt)"}).empty());  // save dialog cancelled
  EXPECT_TRUE(BuildShell(false, {}).empty());
  EXPECT_TRUE(BuildShell(true, {"/A.txt"}).empty());
}

TEST(OutputPathOf, ReplacesOnlyTheNamesExtension) {
  const std::tuple<std::string, char, std::string> cases[] = {
      {"/t/a.txt", '/', "/t/a.par"},
      {"/t/A.TXT", '/', "/t/A.par"},
      {"/t/a.b.txt", '/', "/t/a.b.par"},
      {"/t/a.txt/b.txt", '/', "/t/a.txt/b.par"},
      {"/t.d/name", '/', "/t.d/name.par"},
      {"/t/.txt", '/', "/t/.par"},
      {R"(C:\x.txt\y.Txt)", '\\', R"(C:\x.txt\y.par)"},
      {R"(C:\x.y\z)", '\\', R"(C:\x.y\z.par)"},
  };
  for (const auto& [path, separator, output] : cases) {
    EXPECT_EQ(jobs::OutputPathOf(path, separator), output) << path;
    EXPECT_NE(jobs::OutputPathOf(path, separator), path);
  }
}

// The combined command is split only where one line would be too long for the interpreter.
TEST(Script, LongCombinedCommandIsSplitKeepingTheOrder) {
  for (const jobs::TScriptDialect* dialect : {&kBatchDialect, &kShellDialect}) {
    SCOPED_TRACE(dialect->ScriptName);
    const std::string folder =
        dialect->Batch ? R"(C:\Corpus\Newspapers 2010\)" : "/corpus/newspapers 2010/";
    const int count = dialect->Batch ? 300 : 4000;
    TParseScript script(*dialect, "model.ser.gz", true, "here");
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i)
      texts.push_back(folder + "article-" + std::to_string(i) + ".txt");
    for (const auto& text : texts) script.AddText(text);
    script.AddCombinedCommand("all");

    std::string joinedArguments;
    int commands = 0;
    const std::string target = jobs::QuoteArgument(*dialect, "all.tag");
    for (const std::string& line : SplitLines(std::move(script).Finish(), *dialect)) {
      const auto redirect = line.rfind(" >");
      if (line.rfind("java ", 0) != 0 || redirect == std::string::npos) continue;
      EXPECT_LE(line.size(), dialect->MaxLineLength);
      const std::string expectedRedirect = (commands == 0 ? " >" : " >>") + target;
      EXPECT_EQ(line.substr(redirect), expectedRedirect);
      const std::string head = "'model.ser.gz' ";
      const auto model = line.find(dialect->Batch ? "\"model.ser.gz\" " : head);
      joinedArguments += line.substr(model + head.size(), redirect + 1 - model - head.size());
      ++commands;
    }
    EXPECT_GT(commands, 1);
    std::string expected;
    for (auto text = texts.rbegin(); text != texts.rend(); ++text)
      expected += jobs::QuoteArgument(*dialect, *text) + " ";
    EXPECT_EQ(joinedArguments, expected);
  }
}

TEST(WriteScript, WritesExactlyTheScriptOverAnOlderFile) {
  TTempFolder temp;
  const std::string path =
      temp.Write("result.bat", "an older, longer script that must be replaced");
  TParseScript script(kBatchDialect, "m", false, R"(C:\)");
  script.AddText(R"(C:\a.txt)");
  jobs::WriteScript(path, std::move(script).Finish());
  EXPECT_EQ(ReadFile(path), "cd /d \"C:\\\"\r\nset QUILLMARK_STATUS=0\r\ncls\r\n" +
                                kBatchPrefix.substr(0, kBatchPrefix.find("\"C:")) +
                                "\"m\" \"C:\\a.txt\">\"C:\\a.par\"\r\n" + kBatchKeep +
                                "\r\nexit /b %QUILLMARK_STATUS%\r\n");
}

TEST(WriteScript, FailureNamesTheFileAndTheReason) {
  TTempFolder temp;
  const std::string path = temp.Path() + "/missing/result.sh";
  try {
    jobs::WriteScript(path, "exit 0\n");
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(),
                 ("Cannot create file \"" + path + "\". No such file or directory").c_str());
  }
}

// The shell form run for real: a stand-in "java" on PATH writes its arguments, NUL-separated,
// to standard output, which the script redirects into the result file.
class ShellScriptRun : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string bin = temp.MakeFolder("bin");
    temp.Write("bin/java",
               "#!/bin/sh\nprintf '%s\\0' \"$@\"\n[ -z \"$FAIL_ON\" ] || case \"$*\" in "
               "*\"$FAIL_ON\"*) exit 7;; esac\n");
    std::filesystem::permissions(bin + "/java", std::filesystem::perms::owner_all);
    oldPath = std::getenv("PATH");
    ::setenv("PATH", (bin + ":" + oldPath).c_str(), 1);
    program = temp.MakeFolder("program") + "/";
  }
  void TearDown() override {
    ::setenv("PATH", oldPath.c_str(), 1);
    ::unsetenv("FAIL_ON");
  }

  std::uint32_t Run(TParseScript script) {
    const std::string path = program + "result.sh";
    jobs::WriteScript(path, std::move(script).Finish());
    TRecordingConsole console;
    const std::uint32_t status =
        platform::RunAndWait({jobs::ScriptCommandLine(kShellDialect, path)}, 1, console).ExitStatus;
    consoleOutput = console.output;
    return status;
  }

  static std::string Arguments(const std::vector<std::string>& arguments) {
    std::string joined;
    for (const auto& argument : arguments) joined += argument + '\0';
    return joined;
  }

  TTempFolder temp;
  std::string oldPath, program, consoleOutput;
  const std::vector<std::string> prefix{"-mx1000m",
                                        "-cp",
                                        "stanford-parser.jar:",
                                        "edu.stanford.nlp.parser.lexparser.LexicalizedParser",
                                        "-outputFormat",
                                        "penn,typedDependencies"};
};

TEST_F(ShellScriptRun, EveryTrickyNameReachesTheParserIntact) {
  const std::vector<std::string> names = {
      "plain.txt",        "with space.txt",     "quote'd.txt",
      "dollar $HOME.txt", "back`tick`.txt",     "amp & semi;.txt",
      "caret^bang!.txt",  "percent%PATH%.txt",  "caf\xC3\xA9 \xC3\xBC.txt",
      "UPPER.TXT",        "$(touch pwned).txt", "new\nline.txt",
      "quote\"d.txt",     "star*.txt"};
  const std::string texts =
      temp.MakeFolder("my texts/a.txt");  // a folder whose name looks like a text
  const std::string model = temp.Write("model's $dir/english.ser.gz", "m");
  TParseScript script(kShellDialect, model, false, program);
  for (const auto& name : names) script.AddText(temp.Write("my texts/a.txt/" + name, "x"));

  EXPECT_EQ(Run(std::move(script)), 0u);

  for (const auto& name : names) {
    const std::string text = texts + "/" + name;
    const std::string output = jobs::OutputPathOf(text, '/');
    std::vector<std::string> expected = prefix;
    expected.push_back(model);
    expected.push_back(text);
    EXPECT_EQ(ReadFile(output), Arguments(expected)) << name;
    EXPECT_EQ(ReadFile(text), "x") << "the text itself was overwritten: " << name;
  }
  EXPECT_FALSE(FileExists(program + "pwned"));
  EXPECT_NE(consoleOutput.find("\x1b[2J"), std::string::npos);            // clears between texts
  EXPECT_NE(consoleOutput.find("java -mx1000m -cp"), std::string::npos);  // shows each command
}

TEST_F(ShellScriptRun, OneFileModeGathersTheTextsLastToFirstAcrossSplitCommands) {
  std::vector<std::string> texts;
  TParseScript script(kShellDialect, "/m.ser.gz", true, program);
  for (int i = 0; i < 2500; ++i) {
    texts.push_back(temp.Path() + "/a rather long folder name for the corpus/text number " +
                    std::to_string(i) + " 'x'.txt");
    script.AddText(texts.back());
  }
  script.AddCombinedCommand(temp.Path() + "/out's");

  EXPECT_EQ(Run(std::move(script)), 0u);

  std::string expected;
  std::vector<std::string> arguments;
  for (auto text = texts.rbegin(); text != texts.rend(); ++text) arguments.push_back(*text);
  const std::string all = ReadFile(temp.Path() + "/out's.tag");
  // Each command repeats the fixed arguments; the texts follow in one unbroken order.
  std::string onlyTexts;
  std::string_view rest = all;
  while (!rest.empty()) {
    const auto end = rest.find('\0');
    const std::string_view argument = rest.substr(0, end);
    if (argument.rfind(temp.Path() + "/a rather", 0) == 0)
      onlyTexts += std::string(argument) + '\0';
    rest.remove_prefix(end + 1);
  }
  EXPECT_EQ(onlyTexts, Arguments(arguments));
}

TEST_F(ShellScriptRun, AnyFailedTextFailsTheScript) {
  TParseScript script(kShellDialect, "/m.ser.gz", false, program);
  for (const char* name : {"a.txt", "bad.txt", "c.txt"}) script.AddText(temp.Write(name, "x"));
  ::setenv("FAIL_ON", "bad.txt", 1);
  EXPECT_EQ(Run(std::move(script)), 7u);
  EXPECT_TRUE(FileExists(temp.Path() + "/c.par"));  // the later texts are still parsed
}

}  // namespace
