// "Select Unparsed" after runs that did not finish, as a person meets them: a real window, the real
// /bin/sh, the real java and the stand-in parser; and the program itself killed in the middle.
#include <gtest/gtest.h>
#include <signal.h>

#include <QCheckBox>
#include <QProcess>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "FormDriver.h"
#include "RunProgram.h"
#include "StandInProgram.h"
#include "TempFolder.h"
#include "record/FinishedTexts.h"

namespace {

namespace fs = std::filesystem;

class UnparsedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!StandInBuilt()) GTEST_SKIP() << "no Java compiler: the stand-in parser was not built";
    program = MakeStandInProgram(temp, runtime);
    model = temp.Write("models/english.ser.gz", "model");
    texts = temp.MakeFolder("texts");
    for (int i = 0; i < 6; ++i)
      temp.Write("texts/t" + std::to_string(i) + ".txt", "Text" + std::to_string(i) + " speaks.");
    release = temp.Path() + "/release";
    driver = std::make_unique<TFormDriver>(program);
    driver->ChooseFolder(texts);
    driver->ChooseModel(model);
  }
  void TearDown() override {
    std::ofstream(release) << "go";  // a held text left behind ends
    ForgetStandInProgram();
  }

  const std::string& Text(int row) { return driver->form.TextList().Entry(row).Path; }
  static std::string ResultOf(const std::string& text) {
    return text.substr(0, text.rfind('.')) + ".par";
  }
  // The listed text at `row` waits for the release file before it is parsed.
  void Hold(int row) { std::ofstream(Text(row)) << "hold " << release; }

  // Runs, calling `check` every 50 ms while the run is under way until it says it is done. A run
  // that never satisfies it has its held text let go after a while, so that it ends.
  void RunWhile(std::function<bool()> check) {
    QTimer poll;
    int polls = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (check()) {
        poll.stop();
      } else if (++polls > 600) {
        poll.stop();
        std::ofstream(release) << "go";
      }
    });
    poll.start(50);
    driver->Click("btnRun");
    EXPECT_LE(polls, 600) << "the awaited state never came";
  }
  // Clicks "Select Unparsed": the rows it ticked, which the window counts too.
  std::set<int> SelectUnparsed() {
    const std::set<int> ticked = driver->SelectUnparsed();
    EXPECT_EQ(driver->form.SelectedCount(), static_cast<int>(ticked.size()));
    return ticked;
  }
  static std::string NotParsed(int count, int of) {
    return " " + std::to_string(count) + " of " + std::to_string(of) +
           " texts were not parsed; \"Select Unparsed\" ticks them.";
  }
  void SetStartOnce(bool on) {
    QCheckBox* box = driver->Get<QCheckBox>("ckbStartOnce");
    if (box->isChecked() != on) QTest::mouseClick(box, Qt::LeftButton);
  }

  TTempFolder temp;
  std::string runtime, program, model, texts, release;
  std::unique_ptr<TFormDriver> driver;
};

// The held text's result is begun, as a redirection or the entry point begins it, when Stop comes.
TEST_F(UnparsedTest, AfterAStopAtKOfNItTicksTheOtherTexts) {
  Hold(2);
  const std::string held = ResultOf(Text(2));
  for (const bool startOnce : {false, true}) {
    SCOPED_TRACE(startOnce ? "one start" : "a start a text");
    driver->ForgetShown();
    driver->Click("btnSelAll");
    SetStartOnce(startOnce);
    RunWhile([&] {
      if (!fs::exists(held)) return false;
      driver->Click("btnStop");
      return true;
    });

    EXPECT_EQ(driver->Messages(),
              std::vector<std::string>{"The parsing was stopped." + NotParsed(4, 6) +
                                       " The half-written result \"" + held + "\" was removed."});
    EXPECT_FALSE(fs::exists(held));
    EXPECT_EQ(SelectUnparsed(), (std::set<int>{2, 3, 4, 5}));
    EXPECT_TRUE(driver->Enabled("btnRun"));
  }
}

TEST_F(UnparsedTest, AfterFailuresItTicksThoseTextsOnly) {
  std::ofstream(Text(1)) << "fail here. And more.";
  fs::remove(Text(4));

  driver->Click("btnRun");

  ASSERT_EQ(driver->Messages().size(), 1u);
  const std::string message = driver->Messages()[0];
  EXPECT_EQ(message.rfind("The parsing failed for 2 of 6 texts: ", 0), 0u) << message;
  EXPECT_TRUE(message.ends_with(")." + NotParsed(2, 6))) << message;
  EXPECT_EQ(SelectUnparsed(), (std::set<int>{1, 4}));
  driver->form.ConsoleWindow().close();
}

TEST_F(UnparsedTest, AJavaKilledInTheMiddleOfATextLeavesThatTextUnparsed) {
  std::ofstream(Text(3)) << "die now.";
  for (const bool startOnce : {false, true}) {
    SCOPED_TRACE(startOnce ? "one start" : "a start a text");
    driver->ForgetShown();
    driver->Click("btnSelAll");
    SetStartOnce(startOnce);

    driver->Click("btnRun");

    ASSERT_EQ(driver->Messages().size(), 1u);
    EXPECT_TRUE(driver->Messages()[0].ends_with(NotParsed(1, 6))) << driver->Messages()[0];
    EXPECT_EQ(SelectUnparsed(), std::set<int>{3});
    driver->form.ConsoleWindow().close();
  }
}

// Only a result that a run finished, and that is as the run left it, for a text as it was then.
TEST_F(UnparsedTest, ChangedTextsAndResultsNewTextsAndHandWrittenResultsCountAsUnparsed) {
  driver->Click("btnRun");
  ASSERT_EQ(driver->Messages().size(), 1u);
  EXPECT_TRUE(driver->Messages()[0].ends_with(" second(s)!")) << driver->Messages()[0];
  EXPECT_EQ(SelectUnparsed(), std::set<int>{});
  EXPECT_FALSE(driver->Enabled("btnRun")) << "nothing to parse";

  std::ofstream(Text(0), std::ios::app) << " Edited.";
  std::ofstream(ResultOf(Text(1))) << "(ROOT edited by hand)";
  fs::remove(ResultOf(Text(2)));
  // The same size, written later.
  const std::string sameSize = ResultOf(Text(5));
  const std::string content = ReadFile(sameSize);
  std::ofstream(sameSize) << std::string(content.size(), 'x');
  fs::last_write_time(sameSize, fs::last_write_time(sameSize) + std::chrono::seconds(2));
  temp.Write("texts/new.txt", "New speaks.");
  temp.Write("texts/by hand.txt", "Hand speaks.");
  temp.Write("texts/by hand.par", "(ROOT (X Hand))");
  driver->ChooseFolder(texts, false);

  std::set<std::string> ticked, expected = {texts + "/new.txt", texts + "/by hand.txt"};
  for (const int row : SelectUnparsed()) ticked.insert(Text(row));
  for (const int row : {0, 1, 2, 5}) expected.insert(Text(row));
  EXPECT_EQ(ticked, expected);
}

// Two texts whose names differ only in case keep their own results whichever of them is ticked:
// a run of one of them alone neither writes over the other's result nor takes it for its own.
TEST_F(UnparsedTest, TextsWhoseNamesDifferInCaseKeepTheirOwnResultsRunAfterRun) {
  temp.Write("texts/a.txt", "Lower speaks.");
  temp.Write("texts/a.TXT", "Upper speaks.");
  driver->ChooseFolder(texts, true);
  std::vector<int> rows;
  for (int row = 0; row < driver->form.TextList().Count(); ++row)
    if (Text(row).find("/a.") != std::string::npos) rows.push_back(row);
  ASSERT_EQ(rows.size(), 2u);
  // The later one listed is the one a run of its own would once have given the other's result.
  const int other = rows[0], edited = rows[1];
  const std::string otherWord = Text(other).ends_with(".txt") ? "Lower" : "Upper";
  // The results, of those the two could have, that hold a word.
  const auto holding = [&](const std::string& word) {
    std::vector<std::string> found;
    for (const char* name : {"/a.par", "/a.txt.par", "/a.TXT.par"})
      if (ReadFile(texts + name).find(word) != std::string::npos) found.push_back(texts + name);
    return found;
  };
  driver->Click("btnSelAll");
  driver->Click("btnRun");
  const std::vector<std::string> otherResult = holding(otherWord);
  ASSERT_EQ(otherResult.size(), 1u);

  std::ofstream(Text(edited)) << "Edited speaks.";
  std::vector<std::string> editedResult;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::set<int> ticked = SelectUnparsed();
    EXPECT_EQ(ticked, round == 0 ? std::set<int>{edited} : std::set<int>{});
    if (!ticked.empty()) driver->Click("btnRun");
    EXPECT_EQ(holding(otherWord), otherResult);
    if (round == 0) editedResult = holding("Edited");
    EXPECT_EQ(holding("Edited"), editedResult);
    EXPECT_EQ(editedResult.size(), 1u);
  }

  driver->ForgetShown();
  QListView* list = driver->List();
  const QPoint where = list->viewport()->mapTo(
      &driver->form, list->visualRect(list->model()->index(edited, 0)).center());
  QTest::mouseDClick(driver->form.windowHandle(), Qt::LeftButton, {}, where);
  QApplication::processEvents();
  EXPECT_EQ(driver->Messages(), std::vector<std::string>{});
  ASSERT_EQ(editedResult.size(), 1u);
  EXPECT_EQ(driver->form.ResultsWindow().windowTitle().toStdString(),
            "Results - " + editedResult[0]);
}

// A combined result is not recorded, and leaves the record of per-file results as it was.
TEST_F(UnparsedTest, OneFileModeKeepsWhatItDoesAndTheButtonSaysItIsForPerFileResults) {
  driver->Click("btnRun");
  EXPECT_EQ(driver->Get<QAbstractButton>("btnSelUnparsed")->text(), "Select Unparsed");
  const int width = driver->form.minimumSizeHint().width();
  driver->Get<QCheckBox>("ckbOneFile")->setChecked(true);
  EXPECT_LE(driver->form.minimumSizeHint().width(), width) << "the window grew for the caption";
  EXPECT_EQ(driver->Get<QAbstractButton>("btnSelUnparsed")->text(), "Per-file Unparsed");
  EXPECT_TRUE(driver->ToolTipShown("btnSelUnparsed").contains("applies to per-file results"));
  driver->answers.saveNames.push_back(QString::fromStdString(temp.Path() + "/all"));
  driver->ForgetShown();
  std::ofstream(Text(4)) << "fail here.";

  driver->Click("btnRun");

  ASSERT_EQ(driver->Messages().size(), 1u);
  EXPECT_EQ(driver->Messages()[0].find("Select Unparsed"), std::string::npos)
      << driver->Messages()[0];
  EXPECT_EQ(SelectUnparsed(), std::set<int>{4}) << "only the text changed since";
  driver->form.ConsoleWindow().close();
}

// The program itself, started with its window offscreen: it lists the texts, chooses the model
// and clicks "Parse Now!" by itself.
void StartProgram(QProcess& child, const std::string& program, const std::string& report,
                  const std::string& texts, const std::string& model) {
  fs::copy_file(QUILLMARK_PROGRAM, program + "quillmark", fs::copy_options::overwrite_existing);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  environment.insert("QT_PLUGIN_PATH", QUILLMARK_DRIVE_PLUGINS);
  environment.insert("QT_QPA_GENERIC_PLUGINS", "quillmarkdrive");
  environment.insert("QUILLMARK_DRIVE_REPORT", Q(report));
  environment.insert("QUILLMARK_DRIVE_TEXTS", Q(texts));
  environment.insert("QUILLMARK_DRIVE_MODEL", Q(model));
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(Q(program + "quillmark"), {});
}

// Ends with SIGKILL every process whose command line names `part`, as a crash of the session
// would, and waits until none is left.
void KillEveryProcessNaming(const std::string& part) {
  for (int i = 0; i < 600 && ProcessNaming(part); ++i) {
    for (const auto& entry : fs::directory_iterator("/proc")) {
      std::string line = ReadFile(entry.path() / "cmdline");
      std::replace(line.begin(), line.end(), '\0', ' ');
      const std::string name = entry.path().filename().string();
      if (line.find(part) != std::string::npos &&
          name.find_first_not_of("0123456789") == std::string::npos)
        ::kill(std::stoi(name), SIGKILL);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// The program killed outright while a text is being parsed, and started again: its script goes on
// without it to the end of that text, which then counts as parsed too.
TEST_F(UnparsedTest, AfterTheProgramIsKilledWhatItsScriptFinishedCountsAndTheRestIsUnparsed) {
  Hold(3);
  QProcess child;
  StartProgram(child, program, temp.Path() + "/report", texts, model);
  ASSERT_TRUE(child.waitForStarted());

  // Until the program has recorded the texts before the held one, and the held one has begun.
  const auto before = [&] {
    const record::TFinishedTexts finished(record::JournalPath());
    for (int row = 0; row < 3; ++row)
      if (!finished.IsFinished(Text(row), ResultOf(Text(row)))) return false;
    return fs::exists(ResultOf(Text(3)));
  };
  for (int i = 0; i < 600 && !before(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(before()) << "the program never got to the held text: "
                        << ReadFile(temp.Path() + "/report");
  ASSERT_EQ(::kill(static_cast<pid_t>(child.processId()), SIGKILL), 0);
  ASSERT_TRUE(child.waitForFinished());
  EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
  EXPECT_EQ(ReadFile(temp.Path() + "/report").find("\ndone"), std::string::npos)
      << "the run had ended";
  // What the program started goes on without it: once let go, it ends by itself.
  std::ofstream(release) << "go";
  for (int i = 0; i < 600 && ProcessNaming(temp.Path()); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));

  EXPECT_EQ(SelectUnparsed(), (std::set<int>{4, 5}));
  EXPECT_TRUE(fs::is_empty(runtime)) << "the dead run's folder was left";
}

// The program and everything it started killed at once, right after the third text began: the
// two texts before it were finished, whether or not the program had recorded them yet.
TEST_F(UnparsedTest, AfterTheProgramAndAllItStartedAreKilledTheTextsFinishedBeforeCount) {
  Hold(2);
  QProcess child;
  StartProgram(child, program, temp.Path() + "/report", texts, model);
  ASSERT_TRUE(child.waitForStarted());
  for (int i = 0; i < 1200 && !fs::exists(ResultOf(Text(2))); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(fs::exists(ResultOf(Text(2)))) << ReadFile(temp.Path() + "/report");
  ASSERT_EQ(::kill(static_cast<pid_t>(child.processId()), SIGKILL), 0);
  KillEveryProcessNaming(temp.Path());
  ASSERT_TRUE(child.waitForFinished());

  EXPECT_EQ(SelectUnparsed(), (std::set<int>{2, 3, 4, 5}));
  EXPECT_TRUE(fs::is_empty(runtime)) << "the dead run's folder was left";
}

}  // namespace
