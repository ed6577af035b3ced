#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <stdexcept>

#include "RecordingConsole.h"
#include "TempFolder.h"
#include "jobs/JavaNames.h"
#include "jobs/ParseScript.h"
#include "platform/platform.h"
#include "record/ResultNames.h"

namespace {

using jobs::kBatchDialect;
using jobs::kShellDialect;
using jobs::TParseScript;
using Lines = std::vector<std::string>;

// The batch form's parser runs under the program's helper, which fails it when its output did not
// reach the result whole; the parser's own command follows it unchanged.
const std::string kBatchPrefix =
    R"(java -mx1000m -cp "stanford-parser.jar;C:\Quillmark\quillmark-texts.jar" quillmark.WholeOutput )"
    R"(edu.stanford.nlp.parser.lexparser.LexicalizedParser )"
    R"(-outputFormat "penn,typedDependencies" "C:\Models\english.ser.gz" )";
const std::string kShellPrefix =
    R"(java -mx1000m -cp 'stanford-parser.jar:' edu.stanford.nlp.parser.lexparser.LexicalizedParser )"
    R"(-outputFormat 'penn,typedDependencies' '/opt/models/english.ser.gz' )";
const std::string kBatchStatus = R"("C:\Temp\q 1%%\status")";
const std::string kShellStatus = "/run/q 1/status";

// Each command reports to the status file: batch lines through ERRORLEVEL, which is 1 until the
// command runs, so that a failed redirection counts too; shell lines through the helper functions.
Lines BatchCommand(const std::string& command, int number) {
  const std::string n = std::to_string(number);
  return {"call :not_run", command,
          "if %ERRORLEVEL% NEQ 0 (>>" + kBatchStatus + " echo failed " + n +
              "& set QUILLMARK_STATUS=1)",
          ">>" + kBatchStatus + " echo done " + n};
}
const Lines kBatchHead = {R"(cd /d "C:\Quillmark\")", "if %ERRORLEVEL% NEQ 0 exit /b 1",
                          "set QUILLMARK_STATUS=0"};
const Lines kBatchEnd = {"exit /b %QUILLMARK_STATUS%", ":not_run", "exit /b 1"};
const Lines kShellHead = {
    "cd '/opt/quillmark/' || exit 1", "status=0", "q='/run/q 1/status'",
    R"(t() { [ "$status" != 0 ] || printf '\033[2J'; printf '\033[H%s\n' "$1"; })",
    R"(s() { w=$?; [ "$w" = 0 ] && w=${r:-1}; [ "$w" = 0 ] || { status=$w; printf '\033]quillmark;failed\007'; echo "failed $1" >>"$q"; }; echo "done $1" >>"$q"; })"};

// A shell command: the parser's output reaches the result through a writer, and both statuses
// are kept.
std::string ShellCommand(const std::string& arguments, const std::string& redirect,
                         const std::string& prefix = kShellPrefix) {
  return "r=$( { { " + prefix + arguments + " 3>&-; echo $? >&3; } | cat " + redirect +
         " 3>&-; } 3>&1 )";
}

class TStringSink : public jobs::TScriptSink {
 public:
  std::string text;
  int writes = 0;
  void Write(std::string_view bytes) override {
    text.append(bytes);
    ++writes;
  }
};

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
  TStringSink sink;
  const std::string status = dialect.Batch ? R"(C:\Temp\q 1%\status)" : kShellStatus;
  const record::TResultNames results({texts.begin(), texts.end()}, dialect.PathSeparator);
  TParseScript script(dialect, model, jobs::TParserOptions(), oneFile, programFolder,
                      programFolder + "quillmark-texts.jar", status, sink, results);
  for (const auto& text : texts) script.AddText(text);
  if (name) script.AddCombinedCommand(name);
  const bool anything = script.Finish();
  EXPECT_EQ(anything, !sink.text.empty());
  return SplitLines(sink.text, dialect);
}

Lines BuildBatch(bool oneFile, const Lines& texts, const char* name = nullptr) {
  return Build(kBatchDialect, R"(C:\Models\english.ser.gz)", R"(C:\Quillmark\)", oneFile, texts,
               name);
}

Lines BuildShell(bool oneFile, const Lines& texts, const char* name = nullptr) {
  return Build(kShellDialect, "/opt/models/english.ser.gz", "/opt/quillmark/", oneFile, texts,
               name);
}

Lines Join(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The command lines themselves are the described ones, byte for byte.
TEST(BatchScript, PerFileModeIsTheDocumentedLinesWithStatusLines) {
  EXPECT_EQ(BuildBatch(false, {R"(C:\Texts\A.txt)", R"(C:\Texts\B.txt)", R"(C:\Texts\C.txt)"}),
            Join({kBatchHead,
                  {"cls"},
                  BatchCommand(kBatchPrefix + R"("C:\Texts\A.txt">"C:\Texts\A.par")", 1),
                  {"cls"},
                  BatchCommand(kBatchPrefix + R"("C:\Texts\B.txt">"C:\Texts\B.par")", 2),
                  {"cls"},
                  BatchCommand(kBatchPrefix + R"("C:\Texts\C.txt">"C:\Texts\C.par")", 3),
                  kBatchEnd}));
}

TEST(BatchScript, OneFileModeListsTheTextsLastToFirst) {
  EXPECT_EQ(
      BuildBatch(true, {R"(C:\T\A.txt)", R"(C:\T\B.txt)", R"(C:\T\C.txt)"}, R"(C:\Out\all.par)"),
      Join(
          {kBatchHead,
           BatchCommand(
               kBatchPrefix + R"("C:\T\C.txt" "C:\T\B.txt" "C:\T\A.txt" >"C:\Out\all.par.tag")", 1),
           kBatchEnd}));
}

TEST(BatchScript, PercentSignsCannotExpandAndOtherSignsStayQuoted) {
  const Lines lines = BuildBatch(false, {R"(C:\100% sure & ^ ! (x)\a%PATH%.TXT)"});
  EXPECT_EQ(
      lines[5],
      kBatchPrefix +
          R"("C:\100%% sure & ^ ! (x)\a%%PATH%%.TXT">"C:\100%% sure & ^ ! (x)\a%%PATH%%.par")");
  TStringSink sink;
  const record::TResultNames results({R"(C:\a.txt)"}, '\\');
  TParseScript script(kBatchDialect, R"(C:\50%\m.ser.gz)", jobs::TParserOptions(), true,
                      R"(D:\Prog 100%\)", R"(D:\Prog 100%\quillmark-texts.jar)", "s", sink,
                      results);
  const std::string text = R"(C:\a.txt)";
  script.AddText(text);
  script.AddCombinedCommand(R"(C:\out%1)");
  script.Finish();
  const Lines combined = SplitLines(sink.text, kBatchDialect);
  EXPECT_EQ(combined[0], R"(cd /d "D:\Prog 100%%\")");
  EXPECT_NE(combined[4].find(R"("C:\50%%\m.ser.gz" "C:\a.txt" >"C:\out%%1.tag")"),
            std::string::npos);
  EXPECT_NE(combined[4].find(R"(-cp "stanford-parser.jar;D:\Prog 100%%\quillmark-texts.jar" )"),
            std::string::npos);
}

TEST(ShellScript, PerFileModeShowsEachTextByNameAndReportsEachCommand) {
  const std::string a = ShellCommand("'/t/A.txt'", ">'/t/A.par'");
  const std::string b = ShellCommand("'/t/it'\\''s B.txt'", ">'/t/it'\\''s B.par'");
  EXPECT_EQ(
      BuildShell(false, {"/t/A.txt", "/t/it's B.txt"}),
      Join({kShellHead,
            {"t '/t/A.txt'", a, "s 1", "t '/t/it'\\''s B.txt'", b, "s 2", R"(exit "$status")"}}));
}

TEST(ShellScript, OneFileModeListsTheTextsLastToFirst) {
  const std::string command = ShellCommand("'/t/C.txt' '/t/B.txt' '/t/A.txt' ", ">'/out/all.tag'");
  Lines head = kShellHead;
  head[3] = R"(t() { printf '\033[H%s\n' "$1"; })";  // nothing to clear between texts
  EXPECT_EQ(BuildShell(true, {"/t/A.txt", "/t/B.txt", "/t/C.txt"}, "/out/all"),
            Join({head, {"t '/out/all.tag'", command, "s 1", R"(exit "$status")"}}));
}

// A script for many texts reaches its file in several pieces, and nothing before its first
// command; joined, the pieces are the lines for one text after the other.
TEST(Script, IsStreamedInPiecesThatJoinToTheWholeScript) {
  TStringSink sink;
  std::vector<std::string> texts;
  for (int i = 0; i < 3000; ++i) texts.push_back("/corpus/text " + std::to_string(i) + ".txt");
  const record::TResultNames results({texts.begin(), texts.end()}, '/');
  TParseScript script(kShellDialect, "/opt/models/english.ser.gz", jobs::TParserOptions(), false,
                      "/opt/quillmark/", "", kShellStatus, sink, results);
  EXPECT_EQ(sink.writes, 0);
  std::string expected;
  for (const std::string& line : kShellHead) expected += line + "\n";
  for (std::size_t i = 0; i < texts.size(); ++i) {
    script.AddText(texts[i]);
    const std::string par = texts[i].substr(0, texts[i].size() - 4) + ".par";
    expected += "t '" + texts[i] + "'\n" + ShellCommand("'" + texts[i] + "'", ">'" + par + "'") +
                "\ns " + std::to_string(i + 1) + "\n";
  }
  EXPECT_GT(sink.writes, 1) << "written as it is built";
  script.Finish();
  EXPECT_EQ(sink.text, expected + "exit \"$status\"\n");
}

TEST(Script, NothingToRunGivesNoLines) {
  EXPECT_TRUE(BuildBatch(false, {}).empty());
  EXPECT_TRUE(BuildBatch(true, {R"(C:\A.txt)", R"(C:\B.txt)"}).empty());  // save dialog cancelled
  EXPECT_TRUE(BuildShell(false, {}).empty());
  EXPECT_TRUE(BuildShell(true, {"/A.txt"}).empty());
}

// The combined command is split only where one line would be too long for the interpreter.
TEST(Script, LongCombinedCommandIsSplitKeepingTheOrder) {
  for (const jobs::TScriptDialect* dialect : {&kBatchDialect, &kShellDialect}) {
    SCOPED_TRACE(dialect->ScriptName);
    const std::string folder =
        dialect->Batch ? R"(C:\Corpus\Newspapers 2010\)" : "/corpus/newspapers 2010/";
    const int count = dialect->Batch ? 300 : 4000;
    TStringSink sink;
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i)
      texts.push_back(folder + "article-" + std::to_string(i) + ".txt");
    const record::TResultNames results({texts.begin(), texts.end()}, dialect->PathSeparator);
    TParseScript script(*dialect, "model.ser.gz", jobs::TParserOptions(), true, "here",
                        "here/quillmark-texts.jar", "status", sink, results);
    for (const auto& text : texts) script.AddText(text);
    script.AddCombinedCommand("all");

    std::string joinedArguments;
    int commands = 0;
    const std::string target = jobs::QuoteArgument(*dialect, "all.tag");
    script.Finish();
    for (const std::string& line : SplitLines(sink.text, *dialect)) {
      if (line.find("java ") == std::string::npos) continue;
      EXPECT_LE(line.size(), dialect->MaxLineLength);
      // The texts end where the output goes on: to the result, or to the shell's writer.
      const auto textsEnd = line.find(dialect->Batch ? " >" : "  3>&-;");
      const auto redirect = dialect->Batch ? textsEnd : line.find(" >", line.find("| cat"));
      const std::string expectedRedirect = (commands == 0 ? " >" : " >>") + target;
      EXPECT_EQ(line.substr(redirect, expectedRedirect.size()), expectedRedirect);
      const std::string head = "'model.ser.gz' ";
      const auto model = line.find(dialect->Batch ? "\"model.ser.gz\" " : head);
      joinedArguments += line.substr(model + head.size(), textsEnd + 1 - model - head.size());
      ++commands;
    }
    EXPECT_GT(commands, 1);
    std::string expected;
    for (auto text = texts.rbegin(); text != texts.rend(); ++text)
      expected += jobs::QuoteArgument(*dialect, *text) + " ";
    EXPECT_EQ(joinedArguments, expected);
  }
}

TEST(ScriptFile, WritesExactlyTheScriptOverAnOlderFile) {
  TTempFolder temp;
  const std::string path =
      temp.Write("result.bat", "an older, longer script that must be replaced");
  jobs::TScriptFile file(path);
  const record::TResultNames results({R"(C:\a.txt)"}, '\\');
  TParseScript script(kBatchDialect, "m", jobs::TParserOptions(), false, R"(C:\)",
                      R"(C:\Quillmark\quillmark-texts.jar)", "s", file, results);
  script.AddText(R"(C:\a.txt)");
  ASSERT_TRUE(script.Finish());
  file.Close();
  EXPECT_EQ(
      ReadFile(path),
      "cd /d \"C:\\\"\r\nif %ERRORLEVEL% NEQ 0 exit /b 1\r\nset QUILLMARK_STATUS=0\r\ncls\r\n"
      "call :not_run\r\n" +
          kBatchPrefix.substr(0, kBatchPrefix.find("\"C:")) +
          "\"m\" \"C:\\a.txt\">\"C:\\a.par\"\r\nif %ERRORLEVEL% NEQ 0 (>>\"s\" echo failed 1& "
          "set QUILLMARK_STATUS=1)\r\n>>\"s\" echo done 1\r\nexit /b %QUILLMARK_STATUS%\r\n"
          ":not_run\r\nexit /b 1\r\n");
}

TEST(ScriptFile, NothingToRunWritesNoFile) {
  TTempFolder temp;
  jobs::TScriptFile file(temp.Path() + "/result.sh");
  const record::TResultNames results({"/a.txt"}, '/');
  TParseScript script(kShellDialect, "m", jobs::TParserOptions(), true, "/", "", "s", file,
                      results);
  const std::string text = "/a.txt";
  script.AddText(text);
  EXPECT_FALSE(script.Finish());  // the save dialog was cancelled
  file.Close();
  EXPECT_FALSE(FileExists(file.Path()));
}

TEST(ScriptFile, FailureNamesTheFileAndTheReason) {
  TTempFolder temp;
  jobs::TScriptFile file(temp.Path() + "/missing/result.sh");
  try {
    file.Write("exit 0\n");
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(),
                 ("Cannot create file \"" + file.Path() + "\". No such file or directory").c_str());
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
    // The script, its status file and the folder it changes to all live here: the cd line, the
    // status lines and the command line that starts the script must each keep the name intact.
    program = temp.MakeFolder("program 'it''s' $(touch pwned) \xFF") + "/";
  }
  void TearDown() override {
    ::setenv("PATH", oldPath.c_str(), 1);
    ::unsetenv("FAIL_ON");
  }

  TParseScript& Script(const std::string& model, bool oneFile) {
    file = std::make_unique<jobs::TScriptFile>(program + "result.sh");
    builder = std::make_unique<TParseScript>(kShellDialect, model, jobs::TParserOptions(), oneFile,
                                             program, "", StatusPath(), *file, results);
    return *builder;
  }
  std::string StatusPath() const { return program + "status"; }

  std::uint32_t Run() {
    EXPECT_TRUE(builder->Finish());
    file->Close();
    TRecordingConsole console;
    const std::uint32_t status =
        platform::RunAndWait({jobs::ScriptCommandLine(kShellDialect, file->Path())}, 1, console)
            .ExitStatus;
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
  std::unique_ptr<jobs::TScriptFile> file;
  // The texts of these tests share no result.
  const record::TResultNames results{std::vector<std::string_view>(), '/'};
  std::unique_ptr<TParseScript> builder;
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
  const std::string folder =
      temp.MakeFolder("my texts/a.txt");  // a folder whose name looks like a text
  const std::string model = temp.Write("model's $dir/english.ser.gz", "m");
  TParseScript& script = Script(model, false);
  std::vector<std::string> texts;
  for (const auto& name : names) texts.push_back(temp.Write("my texts/a.txt/" + name, "x"));
  for (const auto& text : texts) script.AddText(text);

  EXPECT_EQ(Run(), 0u);

  for (const auto& name : names) {
    const std::string text = folder + "/" + name;
    const std::string output = std::string(record::ResultStem(text, '/')) + ".par";
    std::vector<std::string> expected = prefix;
    expected.push_back(model);
    expected.push_back(text);
    EXPECT_EQ(ReadFile(output), Arguments(expected)) << name;
    EXPECT_EQ(ReadFile(text), "x") << "the text itself was overwritten: " << name;
    std::string shown = text;
    std::replace(shown.begin(), shown.end(), '\n', '?');  // a line end would act on the console
    EXPECT_NE(consoleOutput.find(shown + "\n"), std::string::npos) << "names each text: " << name;
  }
  EXPECT_FALSE(FileExists(program + "pwned"));
  EXPECT_NE(consoleOutput.find("\x1b[2J"), std::string::npos);  // clears between texts
  EXPECT_EQ(ReadFile(StatusPath()),
            "done 1\ndone 2\ndone 3\ndone 4\ndone 5\ndone 6\ndone 7\n"
            "done 8\ndone 9\ndone 10\ndone 11\ndone 12\ndone 13\ndone 14\n");
}

TEST_F(ShellScriptRun, OneFileModeGathersTheTextsLastToFirstAcrossSplitCommands) {
  std::vector<std::string> texts;
  TParseScript& script = Script("/m.ser.gz", true);
  for (int i = 0; i < 2500; ++i) {
    texts.push_back(temp.Path() + "/a rather long folder name for the corpus/text number " +
                    std::to_string(i) + " 'x'.txt");
  }
  for (const auto& text : texts) script.AddText(text);
  script.AddCombinedCommand(temp.Path() + "/out's");

  EXPECT_EQ(Run(), 0u);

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
  EXPECT_GT(script.Commands(), 1u);
  std::string reports;
  for (std::size_t c = 1; c <= script.Commands(); ++c)
    reports += "done " + std::to_string(c) + "\n";
  EXPECT_EQ(ReadFile(StatusPath()), reports);
}

// A parser that fails and an output that cannot be created are both reported, by number, and the
// later texts still run; the console keeps the failed text's messages.
TEST_F(ShellScriptRun, EachFailedCommandIsReportedAndFailsTheScript) {
  TParseScript& script = Script("/m.ser.gz", false);
  const std::vector<std::string> texts = {temp.Write("a.txt", "x"), temp.Write("bad.txt", "x"),
                                          temp.Path() + "/gone/b.txt", temp.Write("c.txt", "x")};
  for (const auto& text : texts) script.AddText(text);
  ::setenv("FAIL_ON", "bad.txt", 1);

  const std::uint32_t status = Run();

  EXPECT_EQ(status, 2u) << "the last failing command's status";  // the shell's for a redirection
  EXPECT_EQ(ReadFile(StatusPath()), "done 1\nfailed 2\ndone 2\nfailed 3\ndone 3\ndone 4\n");
  EXPECT_TRUE(FileExists(temp.Path() + "/c.par"));
  const auto failure = consoleOutput.find(texts[1] + "\n");
  ASSERT_NE(failure, std::string::npos);
  EXPECT_EQ(consoleOutput.find("\x1b[2J", failure), std::string::npos)
      << "cleared after a failure:\n"
      << consoleOutput;
  EXPECT_NE(consoleOutput.find("gone/b.par"), std::string::npos);  // the shell's complaint
}

// A result the shell cannot create is named in the shell's own message. Names that hold the
// console's marks, and one that clears it, in a folder that is gone, in a read-only one, and as
// names of 252 to 255 bytes whose results pass 255: under each shell the console gets only the
// marks the script itself wrote, one section a text and one failure mark a failed text.
TEST_F(ShellScriptRun, NoNameInTheShellsOwnMessagesActsOnTheConsole) {
  const std::string marks = "\x1b]quillmark;failed\x07 \x1b[H \x1b[2J";
  std::vector<std::string> texts = {temp.Path() + "/gone " + marks + "/a.txt"};
  std::vector<std::string> listed = texts;
  for (std::size_t length = 252; length <= 255; ++length) {
    const std::string stem = temp.MakeFolder("long") + "/\x1b[2J" + marks;
    const std::string name = stem.substr(stem.rfind('/') + 1);
    const std::string text = stem + std::string(length - name.size() - 4, 'n') + ".TXT";
    // Its namesake ".txt" keeps the plain result, so this one's is the whole name and ".par".
    listed.push_back(text.substr(0, text.size() - 4) + ".txt");
    listed.push_back(texts.emplace_back(text));
  }
  if (::geteuid() != 0) {  // a read-only folder does not stop root
    const std::string folder = temp.MakeFolder("read-only " + marks);
    listed.push_back(texts.emplace_back(folder + "/b.txt"));
    std::filesystem::permissions(
        folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  }
  const std::string run = temp.MakeFolder("run") + "/";
  jobs::TJavaNames java(platform::JavaLocale(), run);
  const record::TResultNames names({listed.begin(), listed.end()}, '/');
  file = std::make_unique<jobs::TScriptFile>(program + "result.sh");
  builder =
      std::make_unique<TParseScript>(kShellDialect, "/m.ser.gz", jobs::TParserOptions(), false,
                                     program, "", StatusPath(), *file, names, nullptr, 1, &java);
  for (const std::string& text : texts) builder->AddText(text);
  ASSERT_TRUE(builder->Finish());
  file->Close();

  const auto count = [](const std::string& in, std::string_view what) {
    std::size_t found = 0;
    for (auto at = in.find(what); at != std::string::npos; at = in.find(what, at + 1)) ++found;
    return found;
  };
  for (const char* shell : {"/bin/sh", "/bin/dash", "/bin/bash"}) {
    SCOPED_TRACE(shell);
    std::filesystem::remove(StatusPath());
    TRecordingConsole console;
    const std::uint32_t status =
        platform::RunAndWait(
            {std::string(shell) + " " + jobs::QuoteArgument(kShellDialect, file->Path())}, 1,
            console)
            .ExitStatus;
    EXPECT_NE(status, 0u);
    std::string reports;
    for (std::size_t k = 1; k <= texts.size(); ++k)
      reports += "failed " + std::to_string(k) + "\ndone " + std::to_string(k) + "\n";
    EXPECT_EQ(ReadFile(StatusPath()), reports);
    const std::string& shown = console.output;
    EXPECT_EQ(count(shown, "\x1b]quillmark;failed\x07"), texts.size()) << shown;
    EXPECT_EQ(count(shown, "\x1b[H"), texts.size()) << shown;
    EXPECT_EQ(count(shown, "\x1b[2J"), 1u) << "only before the first failure";
    EXPECT_EQ(count(shown, "\x1b"), 2 * texts.size() + 1) << "an escape of a name's own";
  }
}

// Without its folder the script must not run the commands where it happens to be, where another
// archive may lie.
TEST_F(ShellScriptRun, AFolderThatCannotBeEnteredStopsTheScript) {
  const std::string text = temp.Write("a.txt", "x");
  file = std::make_unique<jobs::TScriptFile>(program + "result.sh");
  builder = std::make_unique<TParseScript>(kShellDialect, "/m.ser.gz", jobs::TParserOptions(),
                                           false, temp.Path() + "/moved away/", "", StatusPath(),
                                           *file, results);
  builder->AddText(text);
  EXPECT_EQ(Run(), 1u);
  EXPECT_FALSE(FileExists(temp.Path() + "/a.par"));
  EXPECT_FALSE(FileExists(StatusPath()));
}

}  // namespace

namespace {

// With one start, the texts and their results go to a list, and the script starts the program's
// own entry point over it, again while a start ends early but gets further than the one before.
TEST(Script, OneStartListsTheTextsAndStartsTheEntryPointUntilItGetsNoFurther) {
  struct TCase {
    const jobs::TScriptDialect* dialect;
    Lines texts;
    std::string model, program, status, helper, list;
    int threads;
    Lines lines;
    std::string listed;
  };
  using namespace std::string_literals;
  const TCase cases[] = {
      {&kShellDialect,
       {"/t/a.txt", "/t/it's.txt", "/t/a.TXT"},
       "/m.ser.gz",
       "/opt/q/",
       "/run/q/status",
       "/opt/q/quillmark-texts.jar",
       "/run/q/texts",
       1,
       {"cd '/opt/q/' || exit 1", "status=0", "q='/run/q/status'", R"(: >>"$q")",
        R"(while b=$(wc -c <"$q"); java -mx1000m -cp 'stanford-parser.jar:/opt/q/quillmark-texts.jar' )"
        R"(quillmark.ParseTexts -consoleSections -outputFormat 'penn,typedDependencies' '/m.ser.gz' '/run/q/texts' )"
        R"('/run/q/status'; status=$?)",
        R"sh(  [ "$status" != 0 ] && [ "$status" != 2 ] && [ "$(wc -c <"$q")" != "$b" ])sh",
        "do :; done", R"(exit "$status")"},
       "/t/a.txt\0/t/a.par\0/t/it's.txt\0/t/it's.par\0/t/a.TXT\0/t/a.TXT.par\0"s},
      {&kBatchDialect,
       {R"(C:\t\50%.txt)"},
       R"(C:\m.ser.gz)",
       R"(C:\Q\)",
       R"(C:\Temp\q\status)",
       R"(C:\Q\quillmark-texts.jar)",
       R"(C:\Temp\q\texts)",
       2,
       {R"(cd /d "C:\Q\")", "if %ERRORLEVEL% NEQ 0 exit /b 1", "set QUILLMARK_STATUS=0",
        R"(type nul >>"C:\Temp\q\status")", ":again",
        R"(for %%s in ("C:\Temp\q\status") do set QUILLMARK_BEFORE=%%~zs)",
        R"(java -mx1000m -cp "stanford-parser.jar;C:\Q\quillmark-texts.jar" quillmark.ParseTexts )"
        R"(-outputFormat "penn,typedDependencies" -nthreads 2 "C:\m.ser.gz" "C:\Temp\q\texts" )"
        R"("C:\Temp\q\status")",
        "set QUILLMARK_STATUS=%ERRORLEVEL%", "if %QUILLMARK_STATUS% EQU 0 exit /b 0",
        "if %QUILLMARK_STATUS% EQU 2 exit /b 2",
        R"(for %%s in ("C:\Temp\q\status") do set QUILLMARK_AFTER=%%~zs)",
        "if %QUILLMARK_AFTER% NEQ %QUILLMARK_BEFORE% goto again", "exit /b %QUILLMARK_STATUS%"},
       // The list keeps the paths' own bytes: nothing in it is read by the interpreter.
       "C:\\t\\50%.txt\0C:\\t\\50%.par\0"s},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.dialect->ScriptName);
    TStringSink sink, list;
    const record::TResultNames results({c.texts.begin(), c.texts.end()}, c.dialect->PathSeparator);
    const jobs::TOneStart oneStart{c.list, list};
    TParseScript script(*c.dialect, c.model, jobs::TParserOptions(), false, c.program, c.helper,
                        c.status, sink, results, &oneStart, c.threads);
    for (const auto& text : c.texts) script.AddText(text);
    EXPECT_TRUE(script.Finish());
    EXPECT_EQ(script.Commands(), c.texts.size()) << "one report a text";
    EXPECT_EQ(SplitLines(sink.text, *c.dialect), c.lines);
    EXPECT_EQ(list.text, c.listed);
  }
}

// Texts at a time in one-file mode has the one command parse that many sentences at once; the
// documented command stays as it is for one.
TEST(ShellScript, OneFileModeWithThreadsNamesThemBeforeTheModel) {
  TStringSink sink;
  const record::TResultNames results({"/t/A.txt"}, '/');
  TParseScript script(kShellDialect, "/opt/models/english.ser.gz", jobs::TParserOptions(), true,
                      "/opt/quillmark/", "", kShellStatus, sink, results, nullptr, 3);
  const std::string text = "/t/A.txt";
  script.AddText(text);
  script.AddCombinedCommand("/out/all");
  script.Finish();
  std::string prefix = kShellPrefix;
  prefix.insert(prefix.find("'/opt/models"), "-nthreads 3 ");
  EXPECT_EQ(SplitLines(sink.text, kShellDialect)[6],
            ShellCommand("'/t/A.txt' ", ">'/out/all.tag'", prefix));
}

// Arguments that the chosen mode could not use are refused rather than quietly dropped.
TEST(Script, RefusesArgumentsItsModeCannotUse) {
  struct TNullSink : jobs::TScriptSink {
    void Write(std::string_view) override {}
  } sink, list;
  const record::TResultNames results(std::vector<std::string_view>(), '/');
  const jobs::TOneStart oneStart{"/run/q/texts", list};
  const std::string helper = "/q/quillmark-texts.jar";
  EXPECT_THROW(jobs::TParseScript(jobs::kShellDialect, "/m", {}, true, "/q/", helper,
                                  "/run/q/status", sink, results, &oneStart),
               std::invalid_argument);
  EXPECT_THROW(jobs::TParseScript(jobs::kShellDialect, "/m", {}, false, "/q/", helper,
                                  "/run/q/status", sink, results, nullptr, 2),
               std::invalid_argument);
  // Without the helper, neither one start nor the batch form could learn how a text went.
  EXPECT_THROW(jobs::TParseScript(jobs::kShellDialect, "/m", {}, false, "/q/", "", "/run/q/status",
                                  sink, results, &oneStart),
               std::invalid_argument);
  EXPECT_THROW(
      jobs::TParseScript(jobs::kBatchDialect, "m", {}, false, "C:\\", "", "s", sink, results),
      std::invalid_argument);
  EXPECT_NO_THROW(jobs::TParseScript(jobs::kShellDialect, "/m", {}, false, "/q/", "",
                                     "/run/q/status", sink, results));
  EXPECT_NO_THROW(jobs::TParseScript(jobs::kShellDialect, "/m", {}, false, "/q/", helper,
                                     "/run/q/status", sink, results, &oneStart, 2));
}

}  // namespace
