#include <gtest/gtest.h>

#include <regex>

#include "FakePrompts.h"
#include "FakeWindow.h"
#include "TempFolder.h"
#include "jobs/ParseRun.h"

namespace {

using Operations = std::vector<std::string>;

class ParseRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    texts = temp.MakeFolder("texts");
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
      temp.Write(std::string("texts/") + name, "x");
    TFakePrompts prompts;
    list.AddFolderTexts(texts, prompts);
    list.SetChecked(1, false);  // two of three checked
    settings = {temp.MakeFolder("program") + "/", "/models/english.ser.gz", false, 2};
    scriptPath = settings.ProgramFolder + "result.sh";
  }

  // A runner that checks the script is in place, then ends with `status`.
  jobs::TRunner Runner(std::uint32_t status) {
    return [this, status](const std::vector<std::string>& commandLines, int showCommand,
                          platform::TConsole&) {
      window.Record("run " + commandLines.at(0) + " shown " + std::to_string(showCommand));
      scriptWhileRunning = ReadFile(scriptPath);
      return platform::TRunOutcome{status};
    };
  }

  Operations Walk() const {
    return {"progress shown", "maximum 2", "position 0", "lock",
            "select 0",       "step",      "select 2",   "step"};
  }
  Operations Running() const {
    return {"maximum 100",
            "timer on",
            "console " + scriptPath,
            "run /bin/sh '" + scriptPath + "' shown 1",
            "timer off",
            "progress hidden"};
  }
  static Operations CleanUp() { return {"timer off", "progress hidden", "unlock"}; }
  static Operations Join(std::initializer_list<Operations> parts) {
    Operations all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  }

  TTempFolder temp;
  std::string texts, scriptPath, scriptWhileRunning;
  selection::TTextList list;
  TFakeWindow window{list};
  jobs::TRunSettings settings;
};

TEST_F(ParseRunTest, PerFileSuccessReportsCountAndTimeAndOpensTheCurrentFolder) {
  list.SetCurrentFolder("/where/the/user/looked");
  jobs::ParseRun(list, settings, window, Runner(0));

  EXPECT_EQ(window.operations,
            Join({Walk(), Running(), {"message", "open /where/the/user/looked"}, CleanUp()}));
  ASSERT_EQ(window.messages.size(), 1u);
  EXPECT_TRUE(
      std::regex_match(window.messages[0], std::regex(R"(2 file\(s\), \d+(\.\d+)? second\(s\)!)")))
      << window.messages[0];
  EXPECT_EQ(list.Current(), 2);  // the last checked entry
  EXPECT_NE(scriptWhileRunning.find("'" + list.Entry(0).Path + "'>"), std::string::npos);
  EXPECT_EQ(scriptWhileRunning.find(list.Entry(1).Path), std::string::npos);  // unchecked
  EXPECT_FALSE(FileExists(scriptPath));
}

TEST_F(ParseRunTest, OneFileSuccessOpensTheFolderOfTheChosenName) {
  settings.OneFile = true;
  list.SetCurrentFolder(texts);
  window.combinedName = temp.Path() + "/results/all.par";

  jobs::ParseRun(list, settings, window, Runner(0));

  EXPECT_EQ(window.operations, Join({Walk(),
                                     {"save dialog in " + texts},
                                     Running(),
                                     {"message", "open " + temp.Path() + "/results/"},
                                     CleanUp()}));
  EXPECT_EQ(window.messages[0].rfind("2 file(s), ", 0), 0u);
  EXPECT_NE(scriptWhileRunning.find(">'" + temp.Path() + "/results/all.par.tag'"),
            std::string::npos);
  EXPECT_FALSE(FileExists(scriptPath));
}

TEST_F(ParseRunTest, CancelledSaveDialogRunsNothing) {
  settings.OneFile = true;
  bool ran = false;
  jobs::ParseRun(list, settings, window,
                 [&](auto&&...) { return ran = true, platform::TRunOutcome{}; });

  EXPECT_FALSE(ran);
  EXPECT_EQ(window.operations,
            Join({Walk(), {"save dialog in " + list.CurrentFolder()}, CleanUp()}));
  EXPECT_FALSE(FileExists(scriptPath));
}

TEST_F(ParseRunTest, NonZeroExitIsReportedAsAFailureWithoutFolder) {
  jobs::ParseRun(list, settings, window, Runner(3));

  EXPECT_EQ(window.operations, Join({Walk(), Running(), {"message"}, CleanUp()}));
  EXPECT_EQ(window.messages, Operations{"The parsing failed with exit status 3."});
  EXPECT_FALSE(FileExists(scriptPath));
}

TEST_F(ParseRunTest, ScriptThatCannotBeWrittenFailsAfterCleanUpWithoutRunning) {
  settings.ProgramFolder = temp.Path() + "/no such folder/";
  bool ran = false;
  try {
    jobs::ParseRun(list, settings, window,
                   [&](auto&&...) { return ran = true, platform::TRunOutcome{}; });
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()), "Cannot create file \"" + settings.ProgramFolder +
                                             "result.sh\". No such file or directory");
  }
  EXPECT_FALSE(ran);
  EXPECT_EQ(window.operations, Join({Walk(), CleanUp()}));
}

TEST_F(ParseRunTest, CommandThatCannotStartIsAnErrorNotASuccess) {
  const auto failingRunner = [](auto&&...) -> platform::TRunOutcome {
    throw std::runtime_error("Cannot run it. No shell");
  };
  EXPECT_THROW(jobs::ParseRun(list, settings, window, failingRunner), std::runtime_error);

  EXPECT_TRUE(window.messages.empty());
  EXPECT_TRUE(window.openedFolders.empty());
  EXPECT_EQ(window.operations,
            Join({Walk(), {"maximum 100", "timer on", "console " + scriptPath}, CleanUp()}));
  EXPECT_FALSE(FileExists(scriptPath));
}

}  // namespace
