/*
 * Tests jobs::ParseRun end to end, along with the folder and memory helpers around it. Each
 * fixture test puts an executable script named java first on PATH and points XDG_RUNTIME_DIR and
 * XDG_DATA_HOME into a temporary folder. It then fills the text list with three texts and calls
 * ParseRun with a runner that records the command lines and copies the scripts before calling
 * platform::RunAndWait. Afterwards the tests read the window's recorded operations, messages,
 * opened folders and offered results, and ExpectInvariants checks the order of lock, timer and
 * progress operations and that the run folder is gone. Separate tests cover where the parser
 * archive is looked for, when a memory warning appears, and how private run folders are made,
 * chosen and removed.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>

#include "FakePrompts.h"
#include "FakeWindow.h"
#include "TempFolder.h"
#include "jobs/ParseRun.h"
#include "jobs/ParseScript.h"
#include "record/ResultNames.h"

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// Sets an environment variable for one test.
class TScopedEnvironment {
 public:
  // The old value is copied into old_ before setenv, because the pointer getenv returns may not
  // stay valid once the environment changes.
  TScopedEnvironment(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  // A variable that was unset before is unset again rather than left set to the test's value.
  ~TScopedEnvironment() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive this object; every use here passes a string
  // literal.
  const char* name_;
  // Empty means the variable was unset, which is kept distinct from a variable set to an empty
  // value.
  std::optional<std::string> old_;
};

// Runs with the real /bin/sh and a stand-in `java` that writes its last argument's words to the
// result, fails on a text whose name holds FAIL_ON and sleeps on one whose name holds "slow".
class ParseRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string bin = temp.MakeFolder("bin");
    // The script takes its last argument, writes "parsing <last>" to standard error for the
    // console, and sleeps if that argument holds "slow". It exits 3 if FAIL_ON is set and any
    // argument contains it; otherwise it echoes all its arguments to standard output, which the
    // generated script sends into the result file.
    temp.Write("bin/java",
               "#!/bin/sh\nfor a; do last=$a; done\necho \"parsing $last\" >&2\n"
               "case \"$last\" in *slow*) sleep 30;; esac\n"
               "[ -z \"$FAIL_ON\" ] || case \"$*\" in *\"$FAIL_ON\"*) exit 3;; esac\n"
               "echo \"$*\"\n");
    // Without execute permission the shell could not start it.
    fs::permissions(bin + "/java", fs::perms::owner_all);
    // Putting bin ahead of the inherited PATH makes this java the one the scripts find.
    path = std::make_unique<TScopedEnvironment>("PATH", bin + ":" + std::getenv("PATH"));
    runtime = temp.MakeFolder("runtime");
    // Run folders are created under this folder, so ExpectInvariants can require it to be empty
    // afterwards.
    runtimeEnvironment = std::make_unique<TScopedEnvironment>("XDG_RUNTIME_DIR", runtime);
    // Where runs record their finished texts: never the user's own.
    dataEnvironment = std::make_unique<TScopedEnvironment>("XDG_DATA_HOME", temp.Path() + "/data");
    texts = temp.MakeFolder("texts");
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
      temp.Write(std::string("texts/") + name, "x");
    TFakePrompts prompts;
    list.AddFolderTexts(texts, prompts);
    list.SetChecked(1, false);  // two of three checked
    // The fields in order are archive folder (with its trailing slash), model path, parser
    // options, OneFile, SelectedCount and Workers; SelectedCount 2 matches the two checked
    // entries.
    settings = {temp.MakeFolder("program") + "/", "/models/english.ser.gz", {}, false, 2, 1};
  }
  // Tests set FAIL_ON with a bare setenv, so it is cleared here to keep it from failing the next
  // test's java.
  void TearDown() override { ::unsetenv("FAIL_ON"); }

  // The real runner, with a look at the scripts while they are in place.
  jobs::TRunner Runner() {
    // ParseRun removes its run folder before returning, so the scripts can only be read here,
    // while the runner is running. Files with the same name in different worker folders overwrite
    // one another in scripts.
    return [this](const Strings& commandLines, int showCommand, platform::TConsole& console) {
      commands = commandLines;
      for (const auto& entry : fs::recursive_directory_iterator(runtime))
        if (entry.is_regular_file()) scripts[entry.path().filename()] = ReadFile(entry.path());
      return platform::RunAndWait(commandLines, showCommand, console);
    };
  }

  void Run() { jobs::ParseRun(list, settings, window, Runner()); }

  // What every run must leave: the window locked before the walk and unlocked at the end, nothing
  // ticking, no folder opened after a failure, and no script or folder of the run left.
  void ExpectInvariants(bool succeeded) {
    // first gives the index of the first operation starting with the prefix, or ops.size() if none
    // does; last gives the index of the last exact match, or -1.
    const auto& ops = window.operations;
    const auto first = [&](std::string_view prefix) {
      const auto at = std::find_if(ops.begin(), ops.end(),
                                   [&](const std::string& op) { return op.rfind(prefix, 0) == 0; });
      return at - ops.begin();
    };
    const auto last = [&](std::string_view op) {
      const auto at = std::find(ops.rbegin(), ops.rend(), op);
      return at == ops.rend() ? -1 : ops.rend() - at - 1;
    };
    // For example, with ops {"lock", "select 0", "unlock"}, first("lock") is 0 and first("select")
    // is 1, and last("unlock") is 2 while last("lock") is 0. A missing "unlock" gives -1 and fails
    // the check.
    EXPECT_LT(first("lock"), first("select")) << "not locked before the walk";
    EXPECT_GT(last("unlock"), last("lock")) << "left locked";
    EXPECT_GT(last("timer off"), last("timer on")) << "left ticking";
    EXPECT_GT(last("progress hidden"), last("progress shown"));
    // A failed or cancelled run must neither open a folder nor offer results.
    if (!succeeded) {
      EXPECT_TRUE(window.openedFolders.empty());
      EXPECT_TRUE(window.offeredResults.empty()) << "the viewer offered for a run that failed";
    } else {
      // Results are offered only after the summary message has been shown.
      EXPECT_GT(last("offer results"), last("message")) << "the viewer offered before the summary";
    }
    EXPECT_TRUE(fs::is_empty(runtime)) << "the run's folder was left";
  }

  TTempFolder temp;
  std::unique_ptr<TScopedEnvironment> path, runtimeEnvironment, dataEnvironment;
  std::string runtime, texts;
  selection::TTextList list;
  TFakeWindow window{list};
  jobs::TRunSettings settings;
  Strings commands;
  std::map<std::string, std::string> scripts;  // name -> content, while running
};

TEST_F(ParseRunTest, PerFileSuccessReportsCountAndTimeAndOpensTheCurrentFolder) {
  list.SetCurrentFolder("/where/the/user/looked");
  Run();

  ASSERT_EQ(window.messages.size(), 1u);
  EXPECT_TRUE(
      std::regex_match(window.messages[0], std::regex(R"(2 file\(s\), \d+(\.\d+)? second\(s\)!)")))
      << window.messages[0];
  // After a per-file run, the folder the user was last looking at is the one opened.
  EXPECT_EQ(window.openedFolders, Strings{"/where/the/user/looked"});
  // Index 2 is the last checked entry, because entry 1 was unchecked in SetUp.
  EXPECT_EQ(list.Current(), 2);  // the last checked entry
  ASSERT_EQ(commands.size(), 1u);
  const std::string& script = scripts["result.sh"];
  EXPECT_EQ(script.rfind("cd '" + settings.ArchiveFolder + "' || exit 1\n", 0), 0u);
  // Entry 0's quoted path followed by " 3>&-" marks its command in the shell script.
  EXPECT_NE(script.find("'" + list.Entry(0).Path + "' 3>&-"), std::string::npos);
  EXPECT_EQ(script.find(list.Entry(1).Path), std::string::npos);  // unchecked
  EXPECT_EQ(window.console.opened, 1);
  const std::regex title("console " + runtime + "/quillmark-[^/]+/result\\.sh");
  EXPECT_EQ(std::count_if(window.operations.begin(), window.operations.end(),
                          [&](const std::string& op) { return std::regex_match(op, title); }),
            1)
      << "the console's title is the script's path";
  const std::string last = list.Entry(2).Path;
  // java echoes its arguments to standard output, so the result file for c.txt (stem plus ".par")
  // contains the text's own path.
  EXPECT_NE(ReadFile(std::string(record::ResultStem(last, '/')) + ".par").find(last),
            std::string::npos);
  ASSERT_EQ(window.offeredResults.size(), 2u) << "the checked texts' results, for the viewer";
  EXPECT_EQ(window.offeredResults[1].Text, last);
  EXPECT_EQ(window.offeredResults[1].Result, std::string(record::ResultStem(last, '/')) + ".par");
  ExpectInvariants(true);
}

// In one-file mode, the save dialog opens in the current folder, the chosen name gets ".tag"
// appended, and the opened folder is the result's folder with a trailing slash. The offered result
// carries an empty Text because it covers every text.
TEST_F(ParseRunTest, OneFileSuccessOpensTheFolderOfTheChosenName) {
  settings.OneFile = true;
  list.SetCurrentFolder(texts);
  window.combinedName = temp.Path() + "/results/all.par";
  temp.MakeFolder("results");

  Run();

  EXPECT_NE(
      std::find(window.operations.begin(), window.operations.end(), "save dialog in " + texts),
      window.operations.end());
  ASSERT_EQ(window.messages.size(), 1u);
  EXPECT_EQ(window.messages[0].rfind("2 file(s), ", 0), 0u);
  EXPECT_EQ(window.openedFolders, Strings{temp.Path() + "/results/"});
  EXPECT_TRUE(FileExists(temp.Path() + "/results/all.par.tag"));
  ASSERT_EQ(window.offeredResults.size(), 1u);
  EXPECT_EQ(window.offeredResults[0].Text, "");
  EXPECT_EQ(window.offeredResults[0].Result, temp.Path() + "/results/all.par.tag");
  // An empty progress function means the window was given no progress source.
  EXPECT_FALSE(window.progress) << "one command cannot be counted";
  ExpectInvariants(true);
}

TEST_F(ParseRunTest, NothingToRunAsksNothingAndRunsNothing) {
  struct TCase {
    const char* name;
    bool oneFile;
    bool anyChecked;
  };
  // The three cases are: one-file mode with the save dialog declined, and nothing checked in each
  // mode. Operations and commands are cleared before each case; messages are expected to stay
  // empty throughout.
  for (const TCase& c :
       {TCase{"save dialog cancelled", true, true}, TCase{"nothing checked, one file", true, false},
        TCase{"nothing checked, per file", false, false}}) {
    SCOPED_TRACE(c.name);
    window.operations.clear();
    settings.OneFile = c.oneFile;
    list.SetAllChecked(c.anyChecked);
    commands.clear();
    Run();
    EXPECT_TRUE(commands.empty());
    EXPECT_TRUE(window.messages.empty());
    EXPECT_TRUE(fs::is_empty(runtime));
    const bool asked = std::any_of(window.operations.begin(), window.operations.end(),
                                   [](const std::string& op) { return op.rfind("save", 0) == 0; });
    // The save dialog is reached only when there is something to save, which here means only the
    // first case.
    EXPECT_EQ(asked, c.anyChecked);
    if (c.anyChecked) {
      ExpectInvariants(false);
    } else {
      // With nothing checked, ParseRun returns before touching the window at all.
      EXPECT_EQ(window.operations, Strings{}) << "nothing checked: no run at all";
    }
  }
}

// Letter case tells these names apart here, so each is a text of its own with a result of its
// own, even when they are parsed side by side.
TEST_F(ParseRunTest, CaseVariantTextsEachKeepTheirOwnResult) {
  const std::string folder = temp.MakeFolder("cases");
  for (const char* name : {"a.txt", "a.TXT", "a.Txt"}) temp.Write(std::string("cases/") + name);
  TFakePrompts prompts;
  // The first prompt is answered yes, so the list is cleared before the three case variants are
  // added.
  prompts.answers = {true};  // clear the list first
  list.AddFolderTexts(folder, prompts);
  ASSERT_EQ(list.Count(), 3);
  for (const int workers : {1, 2}) {
    SCOPED_TRACE(workers);
    // Each case runs once with one worker and once with two, with all three texts selected.
    settings = {settings.ArchiveFolder, settings.ModelPath, {}, false, 3, workers};
    Run();
    std::set<std::string> results;
    for (int i = 0; i < list.Count(); ++i) {
      const std::string& text = list.Entry(i).Path;
      // The others keep their whole names.
      const std::string result = text.ends_with(".txt")
                                     ? std::string(record::ResultStem(text, '/')) + ".par"
                                     : text + ".par";
      EXPECT_NE(ReadFile(result).find(text + "\n"), std::string::npos) << result;
      results.insert(result);
    }
    // Three distinct result paths prove that no two variants wrote to the same file.
    EXPECT_EQ(results.size(), 3u);
    ExpectInvariants(true);
  }
}

// The message names how many texts failed and which, from what the script itself reported.
TEST_F(ParseRunTest, FailureNamesTheFailedTexts) {
  struct TCase {
    const char* name;
    bool oneFile;
    int workers;
    const char* failOn;
    std::string message;
  };
  // Checking entry 1 again makes three texts to run in each case.
  list.SetChecked(1, true);
  const std::string a = list.Entry(0).Path, b = list.Entry(1).Path, c = list.Entry(2).Path;
  window.combinedName = temp.Path() + "/all";
  const auto notParsed = [](const char* count) {
    return " " + std::string(count) +
           " of 3 texts were not parsed; \"Select Unparsed\" ticks them.";
  };
  // FAIL_ON "texts" matches the folder name, so every text fails. In one-file mode a single failed
  // command fails all three texts, and that message has no "not parsed" part.
  const TCase cases[] = {
      {"one of three", false, 1, "b.txt",
       "The parsing failed for 1 of 3 texts: " + texts + "/b.txt (exit status 3)." +
           notParsed("1")},
      {"every text", false, 1, "texts",
       "The parsing failed for 3 of 3 texts: " + a + ", " + b + ", " + c + " (exit status 3)." +
           notParsed("3")},
      {"one of three, two at a time", false, 2, "c.txt",
       "The parsing failed for 1 of 3 texts: " + texts + "/c.txt (exit status 3)." +
           notParsed("1")},
      {"one file: the command's texts", true, 1, "b.txt",
       "The parsing failed for 3 of 3 texts: " + a + ", " + b + ", " + c + " (exit status 3)."},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.name);
    window.messages.clear();
    window.operations.clear();
    settings = {settings.ArchiveFolder, settings.ModelPath, {}, t.oneFile, 3, t.workers};
    ::setenv("FAIL_ON", t.failOn, 1);
    Run();
    EXPECT_EQ(window.messages, Strings{t.message});
    // One command line is started for each worker.
    EXPECT_EQ(commands.size(), static_cast<std::size_t>(t.workers));
    EXPECT_EQ(window.console.workers, static_cast<std::size_t>(t.workers));
    EXPECT_FALSE(window.console.succeeded);
    ExpectInvariants(false);
  }
}

TEST_F(ParseRunTest, ManyFailuresNameTheFirstFew) {
  // Five more texts bring the list to eight, all of them checked.
  for (int i = 0; i < 5; ++i) temp.Write("texts/more" + std::to_string(i) + ".txt", "x");
  TFakePrompts prompts;
  list.AddFolderTexts(texts, prompts);
  list.SetAllChecked(true);
  settings.SelectedCount = list.Count();
  ::setenv("FAIL_ON", "texts", 1);
  Run();
  ASSERT_EQ(window.messages.size(), 1u);
  // Only the first three failed texts are named; the rest are replaced by "...".
  EXPECT_EQ(window.messages[0], "The parsing failed for 8 of 8 texts: " + list.Entry(0).Path +
                                    ", " + list.Entry(1).Path + ", " + list.Entry(2).Path +
                                    ", ... (exit status 3). 8 of 8 texts were not parsed; "
                                    "\"Select Unparsed\" ticks them.");
}

TEST_F(ParseRunTest, AFailureTheScriptCannotPlaceGivesTheExitStatus) {
  // The archive folder does not exist, so the script's cd exits with status 1 before any command
  // reports. The message can then give only the exit status and the count of unparsed texts.
  settings.ArchiveFolder = temp.Path() + "/gone/";
  Run();
  EXPECT_EQ(window.messages, Strings{"The parsing failed with exit status 1. 2 of 2 texts were not "
                                     "parsed; \"Select Unparsed\" ticks them."});
  ExpectInvariants(false);
}

TEST_F(ParseRunTest, AStoppedRunSaysSoAndOpensNothing) {
  temp.Write("texts/slow.txt", "x");
  TFakePrompts prompts;
  list.AddFolderTexts(texts, prompts);
  settings.Workers = 2;
  // java prints "parsing …slow.txt" before sleeping, so the stop fires while that text is running.
  // std::exchange clears stop so it is called only once.
  window.console.onWrite = [](TRecordingConsole& console) {
    if (console.output.find("slow.txt") != std::string::npos && console.stop)
      std::exchange(console.stop, nullptr)();
  };
  Run();
  ASSERT_EQ(window.messages.size(), 1u);
  EXPECT_EQ(window.messages[0].rfind("The parsing was stopped. ", 0), 0u) << window.messages[0];
  ExpectInvariants(false);
}

TEST_F(ParseRunTest, ProgressCountsTheTextsTheScriptReportsDone) {
  settings.Workers = 2;
  list.SetChecked(1, true);
  settings.SelectedCount = 3;
  std::vector<jobs::TProgress> seen;
  // This runner runs nothing; it writes the status files itself and samples progress after each
  // write.
  jobs::ParseRun(
      list, settings, window, [&](const Strings& commandLines, int, platform::TConsole&) {
        seen.push_back(window.progress());
        // The first worker's script reports its first text done.
        const std::string script = commandLines[0].substr(9, commandLines[0].size() - 10);
        const std::string folder = script.substr(0, script.rfind('/') + 1);
        std::ofstream(folder + "status-1") << "done 1\n";
        seen.push_back(window.progress());
        // "failed 1" in status-2 is reported as list entry 1 in the message, even though the
        // runner returned a default outcome.
        std::ofstream(folder + "status-2", std::ios::app) << "failed 1\ndone 1\ndo";
        seen.push_back(window.progress());
        return platform::TRunOutcome{};
      });
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].Done, 0);
  EXPECT_EQ(seen[0].Total, 3);
  EXPECT_LT(seen[0].LeftSeconds, 0) << "no estimate before the first text";
  EXPECT_EQ(seen[1].Done, 1);
  EXPECT_GE(seen[1].LeftSeconds, 0);
  // The unterminated "do" is not counted, so Done stays at 2.
  EXPECT_EQ(seen[2].Done, 2);  // a line still being written does not count
  EXPECT_EQ(window.messages.size(), 1u);
  EXPECT_EQ(
      window.messages[0].rfind("The parsing failed for 1 of 3 texts: " + list.Entry(1).Path, 0),
      0u);
}

// A one-file run too long for one command is counted by its commands' texts; a failed command
// names its texts, which are the first listed for the last command.
TEST_F(ParseRunTest, OneFileRunOfSeveralCommandsCountsAndNamesTheirTexts) {
  // A 200-character folder name repeated across 800 texts makes the one-file command too long for
  // a single line, so it is split into several commands.
  const std::string folder = "texts/" + std::string(200, 'f');
  for (int i = 0; i < 800; ++i) temp.Write(folder + "/" + std::to_string(i) + ".txt", "x");
  TFakePrompts prompts;
  prompts.answers.push_back(true);  // clear the list first
  list.AddFolderTexts(temp.Path() + "/" + folder, prompts);
  settings = {settings.ArchiveFolder, settings.ModelPath, {}, true, list.CountChecked(), 1};
  window.combinedName = temp.Path() + "/all";
  std::vector<jobs::TProgress> seen;
  jobs::ParseRun(
      list, settings, window, [&](const Strings& commandLines, int, platform::TConsole&) {
        const std::string script = commandLines[0].substr(9, commandLines[0].size() - 10);
        // A one-file run uses a single status file named "status", with no worker number.
        const std::string status = script.substr(0, script.rfind('/') + 1) + "status";
        std::ofstream(status) << "done 1\n";
        seen.push_back(window.progress());
        std::ofstream(status, std::ios::app) << "failed 2\ndone 2\n";
        seen.push_back(window.progress());
        return platform::TRunOutcome{1, false};
      });
  ASSERT_EQ(seen.size(), 2u) << "several commands can be counted";
  const int texts = list.CountChecked();
  EXPECT_GT(seen[0].Done, 0);
  EXPECT_LT(seen[0].Done, texts);
  // Done rises from the first command's share to the full count. Texts are listed last to first,
  // so the failed second command holds the first checked texts. For example, if the first command
  // took 480 of 800 texts, the message would read "320 of 800".
  EXPECT_EQ(seen[1].Done, texts) << "two commands took them all";
  std::vector<std::string> firstChecked;
  for (int i = 0; i < list.Count() && firstChecked.size() < 3; ++i)
    if (list.Entry(i).Checked) firstChecked.push_back(list.Entry(i).Path);
  EXPECT_EQ(window.messages,
            Strings{"The parsing failed for " + std::to_string(texts - seen[0].Done) + " of " +
                    std::to_string(texts) + " texts: " + firstChecked[0] + ", " + firstChecked[1] +
                    ", " + firstChecked[2] + ", ... (exit status 1)."});
}

// As on a full disk: no file may grow, so the script's first bytes cannot be stored.
TEST_F(ParseRunTest, ScriptThatCannotBeWrittenFailsWithoutRunning) {
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  // The soft file-size limit of 0 makes any write that grows a file fail. SIGXFSZ is ignored so
  // the write returns an error instead of the signal ending the process.
  const rlimit none{0, old.rlim_max};
  const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
  ::setrlimit(RLIMIT_FSIZE, &none);
  std::string message;
  try {
    Run();
  } catch (const std::runtime_error& error) {
    message = error.what();
  }
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldSignal);
  // The error names the script's path inside a new run folder, followed by the system's reason.
  EXPECT_EQ(message.rfind("Cannot create file \"" + runtime + "/quillmark-", 0), 0u) << message;
  EXPECT_NE(message.find("/result.sh\". File too large"), std::string::npos) << message;
  EXPECT_TRUE(commands.empty());
  EXPECT_TRUE(window.messages.empty());
  EXPECT_TRUE(fs::is_empty(runtime)) << "the run's folder was left behind";
}

TEST_F(ParseRunTest, CommandThatCannotStartIsAnErrorNotASuccess) {
  // A runner that throws makes ParseRun pass the exception on; the window must still end up
  // unlocked, stopped and free of messages.
  const auto failingRunner = [](auto&&...) -> platform::TRunOutcome {
    throw std::runtime_error("Cannot run it. No shell");
  };
  EXPECT_THROW(jobs::ParseRun(list, settings, window, failingRunner), std::runtime_error);

  EXPECT_TRUE(window.messages.empty());
  ExpectInvariants(false);
}

// The program folder wins when it holds stanford-parser.jar; otherwise the user's data folder wins
// if it holds it; with neither, the program folder is used.
TEST(ArchiveFolder, TheProgramsFolderFirstThenTheUsersDataFolder) {
  TTempFolder temp;
  const std::string program = temp.MakeFolder("program") + "/";
  const TScopedEnvironment data("XDG_DATA_HOME", temp.Path() + "/data");
  const std::string userData = temp.Path() + "/data/quillmark/";
  EXPECT_EQ(platform::UserDataFolder(), userData);
  EXPECT_EQ(jobs::ArchiveFolder(program), program) << "in neither";
  temp.Write("data/quillmark/stanford-parser.jar");
  EXPECT_EQ(jobs::ArchiveFolder(program), userData);
  temp.Write("program/stanford-parser.jar");
  EXPECT_EQ(jobs::ArchiveFolder(program), program);
}

// Arguments are workers, megabytes per worker and machine bytes. 8 × 1000 = 8000 MB fits in 8000
// MB, 9 × 1000 = 9000 MB does not, and a machine size of 0 means unknown, so no warning is given.
TEST(MemoryWarning, OnlyWhenTheParsersHeapsExceedTheMachinesMemory) {
  constexpr std::uint64_t kMegabyte = 1024 * 1024;
  EXPECT_EQ(jobs::MemoryWarning(1, 1000, 8000 * kMegabyte), "");
  EXPECT_EQ(jobs::MemoryWarning(8, 1000, 8000 * kMegabyte), "");
  EXPECT_EQ(jobs::MemoryWarning(4, 1000, 0), "") << "memory unknown";
  EXPECT_EQ(jobs::MemoryWarning(9, 1000, 8000 * kMegabyte),
            "9 texts at a time may take 9 x 1000 MB of memory; this machine has 8000 MB.");
}

TEST(PrivateFolder, OnlyTheUserMayEnterItAndItGoesWithItsFiles) {
  TTempFolder temp;
  const TScopedEnvironment runtime("XDG_RUNTIME_DIR", temp.Path());
  const std::string first = platform::MakePrivateFolder(), second = platform::MakePrivateFolder();
  EXPECT_NE(first, second);
  EXPECT_EQ(first.rfind(temp.Path() + "/", 0), 0u);
  EXPECT_EQ(first.back(), '/');
  // Masked to the permission bits, the folder must be exactly owner read, write and execute.
  EXPECT_EQ(fs::status(first).permissions() & fs::perms::all, fs::perms::owner_all);
  temp.Write(first.substr(temp.Path().size() + 1) + "result.sh", "x");
  // Removing the first folder with its file must leave the second one in place.
  platform::RemoveFolder(first);
  EXPECT_FALSE(FileExists(first));
  EXPECT_TRUE(FileExists(second));
}

// A runtime folder that is stale, another user's or full must not stop every run.
TEST(PrivateFolder, FallsBackToTheTemporaryFoldersWhenTheRuntimeFolderIsUnusable) {
  TTempFolder temp;
  const std::string tmp = temp.MakeFolder("tmp");
  // Scoped environments are restored in reverse order, so the inner TMPDIR is undone before the
  // outer one is set.
  const TScopedEnvironment runtime("XDG_RUNTIME_DIR", temp.Path() + "/gone");
  {
    const TScopedEnvironment tmpdir("TMPDIR", tmp);
    const std::string folder = platform::MakePrivateFolder();
    EXPECT_EQ(folder.rfind(tmp + "/quillmark-", 0), 0u) << folder;
    platform::RemoveFolder(folder);
  }
  const TScopedEnvironment tmpdir("TMPDIR", temp.Path() + "/gone too");
  const std::string folder = platform::MakePrivateFolder();
  // With both XDG_RUNTIME_DIR and TMPDIR unusable, the folder is made under /tmp.
  EXPECT_EQ(folder.rfind("/tmp/quillmark-", 0), 0u) << folder;
  platform::RemoveFolder(folder);
  EXPECT_FALSE(FileExists(folder));
}

TEST(PrivateFolder, RemovingItNeverFollowsASymbolicLink) {
  TTempFolder temp;
  const std::string victim = temp.Write("victim/data.txt", "keep");
  const std::string other = temp.Write("other.txt", "keep");
  const std::string folder = temp.MakeFolder("run");
  temp.Write("run/result.sh", "x");
  fs::create_directory_symlink(temp.Path() + "/victim", folder + "/linked folder");
  fs::create_symlink(other, folder + "/linked file");
  fs::create_directory_symlink(temp.Path() + "/victim", temp.Path() + "/link");

  // Given a link to a folder, even with a trailing slash, RemoveFolder leaves both the link and
  // what it points to.
  platform::RemoveFolder(temp.Path() + "/link/");
  EXPECT_EQ(ReadFile(victim), "keep");
  EXPECT_TRUE(fs::is_symlink(temp.Path() + "/link"));

  // Links inside the removed folder go with it, while their targets keep their contents.
  platform::RemoveFolder(folder + "/");
  EXPECT_FALSE(fs::exists(fs::symlink_status(folder)));
  EXPECT_EQ(ReadFile(victim), "keep");
  EXPECT_EQ(ReadFile(other), "keep");
}

}  // namespace
