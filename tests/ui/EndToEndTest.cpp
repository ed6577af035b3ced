// Whole runs as a person makes them: a real window, the real /bin/sh, the real java and the
// stand-in parser archive beside the program.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QSpinBox>
#include <QThread>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <thread>

#include "FormDriver.h"
#include "StandInProgram.h"
#include "TempFolder.h"
#include "platform/platform.h"
#include "ui/ResultsWindow.h"

namespace {

namespace fs = std::filesystem;

// The java of the search path, for a `java` of a test's own that runs it.
std::string RealJava() {
  std::string_view searchPath = std::getenv("PATH");
  while (!searchPath.empty()) {
    const std::string folder(searchPath.substr(0, searchPath.find(':')));
    if (fs::exists(folder + "/java")) return folder + "/java";
    searchPath.remove_prefix(std::min(searchPath.size(), folder.size() + 1));
  }
  return {};
}

class EndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!StandInBuilt()) GTEST_SKIP() << "no Java compiler: the stand-in parser was not built";
    program = MakeStandInProgram(temp, runtime);
    model = temp.Write("models/english's $model.ser.gz", "model");
    first = temp.MakeFolder("texts one");
    second = temp.MakeFolder("texts 'two' $x");
    const std::vector<std::pair<std::string, std::string>> names = {
        {first, "plain.txt"},          {first, "with space.txt"},
        {first, "quote'd \"x\".txt"},  {first, "dollar $HOME.txt"},
        {first, "percent %PATH%.txt"}, {first, "caf\xC3\xA9 \xC3\xBC.txt"},
        {first, "UPPER.TXT"},          {second, "b.txt"}};
    for (std::size_t i = 0; i < names.size(); ++i) {
      const std::string path = names[i].first + "/" + names[i].second;
      // Each text has words of its own, so its output can be told from the others'.
      temp.Write(path.substr(temp.Path().size() + 1),
                 "Text" + std::to_string(i) + " speaks first. Then it ends!");
      words[path] = "Text" + std::to_string(i);
    }
    driver = std::make_unique<TFormDriver>(program);
    driver->ChooseFolder(first);
    driver->ChooseFolder(second, false);
  }

  void Run() { driver->Click("btnRun"); }
  void SetWorkers(int count) {
    QSpinBox* workers = driver->Get<QSpinBox>("spnWorkers");
    QTest::mouseClick(workers, Qt::LeftButton);
    QTest::keyClick(workers, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(workers, QString::number(count));
    ASSERT_EQ(workers->value(), count);
  }
  void SetStartOnce(bool on) {
    QCheckBox* box = driver->Get<QCheckBox>("ckbStartOnce");
    if (box->isChecked() != on) QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_EQ(box->isChecked(), on);
  }
  // Every result of the listed texts, by path, as they are now.
  std::map<std::string, std::string> Results() {
    std::map<std::string, std::string> results;
    for (const auto& entry : fs::recursive_directory_iterator(temp.Path()))
      if (entry.path().extension() == ".par") results[entry.path()] = ReadFile(entry.path());
    return results;
  }
  // What the boxes said, and the folders opened, through the run.
  std::vector<std::string> Messages() { return driver->Messages(); }
  const std::vector<std::string>& OpenedFolders() { return driver->answers.openedFolders; }

  void TearDown() override { ForgetStandInProgram(); }

  // Each run's script lives in a folder of its own, removed with it.
  bool ScriptLeft() const { return !fs::is_empty(runtime); }

  TTempFolder temp;
  std::string runtime, program, model, first, second;
  std::map<std::string, std::string> words;  // text path -> its own word
  std::unique_ptr<TFormDriver> driver;
};

TEST_F(EndToEndTest, PerFileModeWritesEachResultBesideItsText) {
  driver->ChooseModel(model);
  bool closed = true;
  QTimer::singleShot(
      0, [&] { closed = driver->form.close(); });  // fires once the run waits for the parser

  Run();

  EXPECT_FALSE(closed) << "the window closed during a run";
  ASSERT_EQ(driver->Errors(), std::vector<std::string>{});
  ASSERT_EQ(driver->Messages().size(), 1u);
  EXPECT_EQ(driver->Messages()[0].rfind("8 file(s), ", 0), 0u) << driver->Messages()[0];
  EXPECT_EQ(driver->answers.openedFolders, std::vector<std::string>{second});
  for (const auto& [text, word] : words) {
    const std::string output = ReadFile(text.substr(0, text.rfind('.')) + ".par");
    EXPECT_NE(output.find("(ROOT (S (X " + word + ")"), std::string::npos) << text << ":\n"
                                                                           << output;
    for (const auto& [other, otherWord] : words) {
      if (other != text) {
        EXPECT_EQ(output.find("(X " + otherWord + ")"), std::string::npos)
            << text << " holds " << other;
      }
    }
  }
  EXPECT_FALSE(ScriptLeft());
  EXPECT_EQ(driver->List()->currentIndex().row(),
            driver->form.TextList().Count() - 1);          // the last checked
  EXPECT_FALSE(driver->form.ConsoleWindow().isVisible());  // closes itself after success
  EXPECT_TRUE(driver->Get("PageControl1")->isEnabled());
}

TEST_F(EndToEndTest, AfterARunTheViewerShowsItsResultsAndSearchesThemAll) {
  driver->ChooseModel(model);
  EXPECT_FALSE(driver->Get("btnViewRun")->isVisible());
  Run();
  ASSERT_EQ(driver->Messages().size(), 1u) << "the summary box as before";
  EXPECT_EQ(driver->answers.openedFolders, std::vector<std::string>{second});
  ASSERT_TRUE(driver->Get("btnViewRun")->isVisible());

  driver->Click("btnViewRun");
  ui::TResultsWindow& viewer = driver->form.ResultsWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !viewer.Busy(); }, 20000));
  ASSERT_TRUE(viewer.isVisible());
  QAbstractItemModel& texts = *viewer.findChild<QListView*>("lstTexts")->model();
  ASSERT_EQ(texts.rowCount(), driver->form.TextList().Count());
  EXPECT_EQ(texts.index(0, 0).data().toString().toStdString(),
            driver->form.TextList().Entry(0).Path);
  EXPECT_EQ(viewer.Sentence().Words.front(), words[driver->form.TextList().Entry(0).Path]);

  // A word of the last text is found across the run, and its result opened.
  const std::string& last = driver->form.TextList().Entry(texts.rowCount() - 1).Path;
  auto* search = viewer.findChild<QLineEdit*>("edtSearch");
  QTest::keyClicks(search, QString::fromStdString(words[last]));
  QTest::keyClick(search, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !viewer.Busy(); }, 20000));
  EXPECT_EQ(viewer.findChild<QLabel*>("lblMatches")->text(), "1 of 1 sentence(s)");
  EXPECT_EQ(viewer.Sentence().Words.front(), words[last]);
  EXPECT_EQ(viewer.findChild<QListView*>("lstTexts")->currentIndex().row(), texts.rowCount() - 1);
}

// Texts in UTF-16 give results in UTF-16, byte order mark and all, which the viewer reads in the
// encoding the run wrote them in, and searches for a word beyond ASCII.
TEST_F(EndToEndTest, AfterARunInUtf16TheViewerReadsAndSearchesItsResults) {
  driver->ChooseModel(model);
  int i = 0;
  for (auto& [path, word] : words) {
    word = "Café" + std::to_string(i++);
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        << *platform::Utf8ToText(word + " speaks first.", "UTF-16");
  }
  auto* encoding = driver->Get<QComboBox>("cbEncoding");
  encoding->setCurrentIndex(encoding->findData(QStringLiteral("UTF-16")));
  Run();
  ASSERT_EQ(driver->Errors(), std::vector<std::string>{});
  ASSERT_EQ(driver->Messages().size(), 1u);

  driver->Click("btnViewRun");
  ui::TResultsWindow& viewer = driver->form.ResultsWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !viewer.Busy(); }, 20000));
  ASSERT_EQ(driver->Errors(), std::vector<std::string>{});
  ASSERT_FALSE(viewer.Sentence().Words.empty());
  EXPECT_EQ(viewer.Sentence().Words.front(), words[driver->form.TextList().Entry(0).Path]);
  const int last = driver->form.TextList().Count() - 1;
  auto* search = viewer.findChild<QLineEdit*>("edtSearch");
  search->setFocus();
  QInputMethodEvent typed;  // a letter beyond the keyboard's, as an input method commits it
  typed.setCommitString(QString::fromStdString(words[driver->form.TextList().Entry(last).Path]));
  QApplication::sendEvent(search, &typed);
  QTest::keyClick(search, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !viewer.Busy(); }, 20000));
  EXPECT_EQ(viewer.findChild<QLabel*>("lblMatches")->text(), "1 of 1 sentence(s)");
  ASSERT_FALSE(viewer.Sentence().Words.empty());
  EXPECT_EQ(viewer.Sentence().Words.front(), words[driver->form.TextList().Entry(last).Path]);
}

TEST_F(EndToEndTest, OneFileModeGathersTheTextsLastToFirst) {
  driver->ChooseModel(model);
  driver->Get<QCheckBox>("ckbOneFile")->setChecked(true);
  const std::string results = temp.MakeFolder("results");
  driver->answers.saveNames.push_back(QString::fromStdString(results + "/all texts"));

  Run();

  EXPECT_EQ(driver->DialogFolders().back(),
            second);  // the save dialog opens in the current folder
  ASSERT_EQ(driver->Messages().size(), 1u);
  EXPECT_EQ(driver->Messages()[0].rfind("8 file(s), ", 0), 0u);
  EXPECT_EQ(driver->answers.openedFolders, std::vector<std::string>{results + "/"});
  const std::string output = ReadFile(results + "/all texts.tag");
  driver->Click("btnViewRun");
  ui::TResultsWindow& viewer = driver->form.ResultsWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !viewer.Busy(); }, 20000));
  EXPECT_EQ(viewer.SentenceCount(), 2 * driver->form.TextList().Count()) << "the combined result";
  std::size_t previous = std::string::npos;
  for (int i = 0; i < driver->form.TextList().Count(); ++i) {  // first listed text comes last
    const std::size_t at = output.find("(X " + words[driver->form.TextList().Entry(i).Path] + ")");
    ASSERT_NE(at, std::string::npos) << i;
    if (i > 0) {
      EXPECT_LT(at, previous) << i;
    }
    previous = at;
  }
  EXPECT_FALSE(ScriptLeft());
}

TEST_F(EndToEndTest, MissingModelOrTextEndsInAFailureWithoutFolder) {
  struct TCase {
    const char* name;
    std::function<void()> spoil;
    std::string message;
  };
  const selection::TTextList& list = driver->form.TextList();
  const TCase cases[] = {
      {"missing model", [&] { driver->ChooseModel(temp.Path() + "/models/none.ser.gz"); },
       "The parsing failed for 8 of 8 texts: " + list.Entry(0).Path + ", " + list.Entry(1).Path +
           ", " + list.Entry(2).Path +
           ", ... (exit status 1). 8 of 8 texts were not parsed; \"Select Unparsed\" ticks them."},
      {"missing text",
       [&] {
         driver->ChooseModel(model);
         fs::remove(list.Entry(3).Path);
       },
       "The parsing failed for 1 of 8 texts: " + list.Entry(3).Path +
           " (exit status 1). 1 of 8 texts were not parsed; \"Select Unparsed\" ticks them."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    driver->ForgetShown();
    c.spoil();
    Run();
    EXPECT_EQ(driver->Messages(), std::vector<std::string>{c.message});
    EXPECT_TRUE(driver->answers.openedFolders.empty());
    EXPECT_FALSE(ScriptLeft());
    // The console stays so that the parser's complaint can be read.
    EXPECT_TRUE(driver->form.ConsoleWindow().isVisible());
    EXPECT_TRUE(driver->form.ConsoleWindow().toPlainText().contains("Unable to open"));
    driver->form.ConsoleWindow().close();
  }
}

// The real java behind a `java` that holds back any text named "hold" until the test lets it go,
// so that a test can look at the window while the script runs, and that floods the console with
// a megabyte of messages for any text named "flood".
class HeldRunTest : public EndToEndTest {
 protected:
  void SetUp() override {
    EndToEndTest::SetUp();
    if (IsSkipped()) return;
    const std::string realJava = RealJava();
    const std::string bin = temp.MakeFolder("bin");
    release = temp.Path() + "/release";
    temp.Write("bin/java",
               "#!/bin/sh\nfor a; do last=$a; done\ncase \"$last\" in *hold*)\n"
               "  while [ ! -e '" +
                   release +
                   "' ]; do sleep 0.05; done;;\n"
                   "*flood*) yes 'Parsing [sent. 1 len. 9]: a sentence of nine words' | "
                   "head -c 1000000 >&2; exit 0;; esac\n"
                   "exec '" +
                   realJava + "' \"$@\"\n");
    fs::permissions(bin + "/java", fs::perms::owner_all);
    oldPath = std::getenv("PATH");
    ::setenv("PATH", (bin + ":" + oldPath).c_str(), 1);
    held = temp.Write("texts one/hold.txt", "hold " + release);
    driver->ChooseFolder(first, false);
    driver->ForgetShown();  // the texts listed already
    driver->ChooseModel(model);
  }
  void TearDown() override {
    if (!oldPath.empty()) ::setenv("PATH", oldPath.c_str(), 1);
    EndToEndTest::TearDown();
  }

  // Calls `check` every 50 ms while the run is under way until it says it is done; the held text
  // is then let go. A run that never satisfies it is let go after a while all the same.
  void RunWhile(std::function<bool()> check) {
    QTimer poll;
    int polls = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (check() || ++polls > 600) {
        poll.stop();
        std::ofstream(release) << "go";
      }
    });
    poll.start(50);
    Run();
    EXPECT_LE(polls, 600) << "the awaited state never came";
  }

  std::string oldPath, release, held;
};

TEST_F(HeldRunTest, TheBarCountsTheTextsDoneAndTheLabelSaysHowFar) {
  const selection::TTextList& list = driver->form.TextList();
  int before = 0;  // texts parsed before the held one
  while (list.Entry(before).Path != held) ++before;
  const int total = list.Count();
  QString label;
  int value = -1, maximum = -1;
  RunWhile([&] {
    label = driver->Text("lblProgress");
    value = driver->Get<QProgressBar>("ProgressBar1")->value();
    maximum = driver->Get<QProgressBar>("ProgressBar1")->maximum();
    return driver->Get("lblProgress")->isVisible() &&
           label.startsWith(QString::number(before) + " of ");
  });
  EXPECT_EQ(maximum, total);
  EXPECT_EQ(value, before);
  const std::string expected = std::to_string(before) + " of " + std::to_string(total) +
                               R"(, \d+:\d\d elapsed)" +
                               (before > 0 ? R"(, about \d+:\d\d left)" : "");
  EXPECT_TRUE(std::regex_match(label.toStdString(), std::regex(expected))) << label.toStdString();
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].rfind(std::to_string(total) + " file(s), ", 0), 0u);
  EXPECT_FALSE(driver->Get("lblProgress")->isVisible());
}

TEST_F(HeldRunTest, ClosingTheConsoleStopsTheRunAndSaysSo) {
  RunWhile([&] {
    if (!driver->form.ConsoleWindow().toPlainText().contains(QString::fromStdString(held)))
      return false;
    driver->form.ConsoleWindow().close();
    return true;
  });
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].rfind("The parsing was stopped. ", 0), 0u) << Messages()[0];
  EXPECT_TRUE(OpenedFolders().empty());
  EXPECT_FALSE(ScriptLeft());
  EXPECT_TRUE(driver->Get("PageControl1")->isEnabled());
}

// While a run is under way the list takes no drop, as it takes no click; afterwards it does.
TEST_F(HeldRunTest, TheListTakesNoDropWhileARunIsUnderWay) {
  const std::string late = temp.MakeFolder("late");
  temp.Write("late/late.txt", "Late text.");
  QMimeData folder;
  folder.setUrls({QUrl::fromLocalFile(QString::fromStdString(late))});
  const int listed = driver->form.TextList().Count();
  std::optional<std::optional<Qt::DropAction>> taken;  // what the list did with the drop
  RunWhile([&] {
    if (!driver->form.ConsoleWindow().toPlainText().contains(QString::fromStdString(held)))
      return false;
    taken = driver->DropOnList(folder);
    return true;
  });
  ASSERT_TRUE(taken.has_value()) << "the run never got to the held text";
  EXPECT_EQ(*taken, std::nullopt);
  EXPECT_EQ(driver->form.TextList().Count(), listed);
  ASSERT_EQ(Messages().size(), 1u);  // the run's own summary, nothing about the drop
  EXPECT_TRUE(driver->Questions().empty());

  driver->answers.confirms.push_back(false);
  EXPECT_EQ(driver->DropOnList(folder), Qt::CopyAction);
  EXPECT_EQ(driver->form.TextList().Count(), listed + 1);
}

// Stop does what closing the console does, and is the one control of the pages a run leaves
// usable besides its progress.
TEST_F(HeldRunTest, TheStopButtonStopsTheRunAsClosingTheConsoleDoes) {
  QWidget* stop = driver->Get("btnStop");
  const bool folderLabelEnabled = driver->Enabled("lblDir");
  RunWhile([&] {
    if (!driver->form.ConsoleWindow().toPlainText().contains(QString::fromStdString(held)))
      return false;
    EXPECT_TRUE(stop->isVisible());
    for (const char* usable : {"btnStop", "ProgressBar1", "lblProgress"})
      EXPECT_TRUE(driver->Enabled(usable)) << usable;
    for (const char* locked : {"btnChoseText", "clbFileList", "edtFileFilter", "btnLoadParser",
                               "btnRun", "lbRunGUI", "lblDir", "tabAbout"})
      EXPECT_FALSE(driver->Enabled(locked)) << locked;
    QTest::mouseClick(stop, Qt::LeftButton);
    return true;
  });
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].rfind("The parsing was stopped. ", 0), 0u) << Messages()[0];
  EXPECT_TRUE(OpenedFolders().empty());
  EXPECT_FALSE(ScriptLeft());
  EXPECT_FALSE(driver->form.ConsoleWindow().isVisible());
  EXPECT_FALSE(stop->isVisible());
  for (const char* unlocked :
       {"btnChoseText", "clbFileList", "btnLoadParser", "btnRun", "tabAbout"})
    EXPECT_TRUE(driver->Enabled(unlocked)) << unlocked;
  EXPECT_EQ(driver->Enabled("lblDir"), folderLabelEnabled) << "the lock changed what it found";
}

// The console keeps at most two million characters; a failed text's messages outlast the
// output of the texts after it.
TEST_F(HeldRunTest, AFailedTextEarlyInALongRunKeepsItsMessagesInTheConsole) {
  const selection::TTextList& list = driver->form.TextList();
  const std::string missing = list.Entry(0).Path;
  fs::remove(missing);
  const std::string floods = temp.MakeFolder("floods");
  for (const char* name : {"flood 1.txt", "flood 2.txt", "flood 3.txt"})
    temp.Write("floods/" + std::string(name), "Words.");
  driver->ChooseFolder(floods, false);
  driver->ForgetShown();

  RunWhile([] { return true; });

  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].rfind("The parsing failed for 1 of ", 0), 0u) << Messages()[0];
  const ui::TConsoleWindow& console = driver->form.ConsoleWindow();
  EXPECT_TRUE(console.isVisible());
  EXPECT_LE(console.document()->characterCount(), ui::TConsoleWindow::kKeptCharacters);
  const QString text = console.toPlainText();
  EXPECT_TRUE(text.contains(QString::fromStdString(missing)));
  EXPECT_TRUE(text.contains("Unable to open")) << "the failed text's messages went";
  EXPECT_TRUE(text.contains("a sentence of nine words"));
  EXPECT_GT(text.size(), ui::TConsoleWindow::kKeptCharacters - 100'000)
      << "the cap was not reached";
}

// Two at a time: every result is right, each line of the console says whose it is, and a text
// that fails is named.
// Where letter case tells names apart, "notes.txt" and "notes.TXT" are two texts; the later one in
// the list keeps its whole name in its result, so that neither result overwrites the other.
TEST_F(EndToEndTest, TextsDifferingOnlyInTheirExtensionsCaseKeepTheirOwnResults) {
  const std::string cases = temp.MakeFolder("cases");
  const std::string lower = temp.Write("cases/notes.txt", "Lowercase speaks first.");
  const std::string upper = temp.Write("cases/notes.TXT", "Uppercase speaks first.");
  driver->ChooseFolder(cases, false);
  driver->ChooseModel(model);

  Run();

  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].rfind("10 file(s), ", 0), 0u) << Messages()[0];
  const selection::TTextList& list = driver->form.TextList();
  const std::string& earlier = list.Entry(list.Count() - 2).Path;
  const std::string& later = list.Entry(list.Count() - 1).Path;
  ASSERT_EQ(std::set<std::string>({earlier, later}), std::set<std::string>({lower, upper}));
  const auto word = [&](const std::string& text) {
    return text == lower ? "Lowercase" : "Uppercase";
  };
  EXPECT_NE(ReadFile(cases + "/notes.par").find("(X " + std::string(word(earlier)) + ")"),
            std::string::npos);
  EXPECT_NE(ReadFile(later + ".par").find("(X " + std::string(word(later)) + ")"),
            std::string::npos);
}

TEST_F(EndToEndTest, TwoTextsAtATimeParseEveryTextAndNameTheOneThatFailed) {
  QSpinBox* workers = driver->Get<QSpinBox>("spnWorkers");
  EXPECT_EQ(workers->value(), 1);
  EXPECT_EQ(workers->maximum(), std::max(1, QThread::idealThreadCount()));
  if (workers->maximum() < 2) GTEST_SKIP() << "one core: one text at a time only";
  driver->ChooseModel(model);
  QTest::mouseClick(workers, Qt::LeftButton);
  QTest::keyClick(workers, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(workers, "2");
  ASSERT_EQ(workers->value(), 2);
  const selection::TTextList& list = driver->form.TextList();
  const std::string missing = list.Entry(4).Path;
  fs::remove(missing);

  Run();

  EXPECT_EQ(Messages(),
            std::vector<std::string>{
                "The parsing failed for 1 of 8 texts: " + missing +
                " (exit status 1). 1 of 8 texts were not parsed; \"Select Unparsed\" ticks them."});
  for (const auto& [text, word] : words) {
    if (text == missing) continue;
    EXPECT_NE(ReadFile(text.substr(0, text.rfind('.')) + ".par").find("(X " + word + ")"),
              std::string::npos)
        << text;
  }
  const QString console = driver->form.ConsoleWindow().toPlainText();
  EXPECT_TRUE(console.contains("[1] ")) << console.toStdString();
  EXPECT_TRUE(console.contains("[2] ")) << console.toStdString();
  EXPECT_TRUE(console.contains(QString::fromStdString(missing))) << console.toStdString();
  EXPECT_FALSE(ScriptLeft());
  driver->form.ConsoleWindow().close();
}

// An installed program keeps the archive in the user's data folder: runs and the parser's window
// start there.
TEST_F(EndToEndTest, TheArchiveInTheUsersDataFolderIsUsedWhenTheProgramsFolderHasNone) {
  const std::string data = temp.MakeFolder("data/quillmark") + "/";
  fs::rename(program + "stanford-parser.jar", data + "stanford-parser.jar");
  driver->ChooseModel(model);
  Run();
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].rfind("8 file(s), ", 0), 0u) << Messages()[0];

  const std::string record = temp.Path() + "/gui-record.txt";
  ::setenv("QUILLMARK_STANDIN_GUI_RECORD", record.c_str(), 1);
  driver->Click("lbRunGUI");
  for (int i = 0; i < 500 && ReadFile(record).empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ::unsetenv("QUILLMARK_STANDIN_GUI_RECORD");
  EXPECT_EQ(ReadFile(record), "cwd=" + data.substr(0, data.size() - 1) + "\targs=\n");
}

}  // namespace

namespace {

// One start of the parser for all the texts gives every text the result it gets with a start of
// its own: the same files, byte for byte, the shared-result rule included.
TEST_F(EndToEndTest, StartingTheParserOnceGivesEveryTextTheSameResult) {
  temp.Write("texts one/plain.TXT", "Capital speaks first.");
  driver->ChooseFolder(first, false);
  driver->ForgetShown();
  driver->ChooseModel(model);
  EXPECT_FALSE(driver->Get<QCheckBox>("ckbStartOnce")->isChecked()) << "off by default";
  Run();
  ASSERT_EQ(Messages().size(), 1u);
  const std::map<std::string, std::string> separately = Results();
  ASSERT_EQ(separately.size(), 9u);
  EXPECT_EQ(separately.count(first + "/plain.TXT.par"), 1u);
  for (const int workers : {1, 2}) {
    SCOPED_TRACE(workers);
    for (const auto& entry : separately) fs::remove(entry.first);
    driver->ForgetShown();
    SetWorkers(workers);
    SetStartOnce(true);

    Run();

    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].rfind("9 file(s), ", 0), 0u) << Messages()[0];
    EXPECT_EQ(Results(), separately);
    EXPECT_EQ(driver->form.ConsoleWindow().toPlainText().count("Loading parser"), 1)
        << "one start, whatever the texts at a time";
    EXPECT_FALSE(ScriptLeft());
  }
  driver->Get<QCheckBox>("ckbOneFile")->setChecked(true);
  EXPECT_FALSE(driver->Get("ckbStartOnce")->isEnabled());
}

// With one start, a text that cannot be opened, one the parser fails on and one whose Java dies
// fail alone: every other text is parsed, the run names exactly those three, and the console
// keeps why.
TEST_F(EndToEndTest, StartingTheParserOnceKeepsFailuresToTheirTexts) {
  const selection::TTextList& list = driver->form.TextList();
  const std::string missing = list.Entry(1).Path, failing = list.Entry(3).Path,
                    dying = list.Entry(5).Path;
  driver->ChooseModel(model);
  SetStartOnce(true);
  for (const int workers : {1, 2}) {
    SCOPED_TRACE(workers);
    driver->ForgetShown();
    fs::remove(missing);
    std::ofstream(failing) << "fail here. And more.";
    std::ofstream(dying) << "die now.";
    SetWorkers(workers);

    Run();

    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_TRUE(std::regex_match(
        Messages()[0],
        std::regex(
            std::regex_replace(
                "The parsing failed for 3 of 8 texts: " + missing + ", " + failing + ", " + dying,
                std::regex(R"([.^$|()\[\]{}*+?])"), R"(\$&)") +
            R"( \(exit status \d+\)\. 3 of 8 texts were not parsed; "Select Unparsed" ticks them\.)")))
        << Messages()[0];
    for (const auto& [text, word] : words) {
      if (text == missing || text == failing || text == dying) continue;
      EXPECT_NE(ReadFile(text.substr(0, text.rfind('.')) + ".par").find("(X " + word + ")"),
                std::string::npos)
          << text;
    }
    const QString console = driver->form.ConsoleWindow().toPlainText();
    for (const char* why :
         {"Could not open path", "the stand-in fails on", "The parser ended while it parsed"})
      EXPECT_TRUE(console.contains(why)) << why << "\n" << console.toStdString();
    EXPECT_TRUE(driver->answers.openedFolders.empty());
    EXPECT_FALSE(ScriptLeft());
    driver->form.ConsoleWindow().close();
  }
}

TEST_F(HeldRunTest, WithOneStartTheBarStillCountsEachText) {
  SetStartOnce(true);
  const selection::TTextList& list = driver->form.TextList();
  int before = 0;  // texts parsed before the held one
  while (list.Entry(before).Path != held) ++before;
  ASSERT_GT(before, 1);
  const int total = list.Count();
  QString label;
  RunWhile([&] {
    label = driver->Text("lblProgress");
    return label.startsWith(QString::number(before) + " of " + QString::number(total));
  });
  EXPECT_TRUE(label.startsWith(QString::number(before) + " of ")) << label.toStdString();
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].rfind(std::to_string(total) + " file(s), ", 0), 0u) << Messages()[0];
}

TEST_F(HeldRunTest, WithOneStartClosingTheConsoleEndsEveryJavaAtOnce) {
  SetStartOnce(true);
  if (driver->Get<QSpinBox>("spnWorkers")->maximum() >= 2) SetWorkers(2);
  bool javaWasRunning = false;
  RunWhile([&] {
    if (!driver->form.ConsoleWindow().toPlainText().contains(QString::fromStdString(held)))
      return false;
    javaWasRunning = ProcessNaming(runtime);
    driver->form.ConsoleWindow().close();
    return true;
  });
  EXPECT_TRUE(javaWasRunning);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].rfind("The parsing was stopped. ", 0), 0u) << Messages()[0];
  // Killed at once; the system takes a moment to tear down a large process.
  for (int i = 0; i < 100 && ProcessNaming(runtime); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(ProcessNaming(runtime)) << "a Java was left running";
  EXPECT_FALSE(ScriptLeft());
}

}  // namespace

namespace {

// A start that cannot begin parsing gets no further than the one before it: the script stops
// instead of starting it again and again, and every text is named.
TEST_F(EndToEndTest, StartingTheParserOnceWhenItCannotStartNamesEveryText) {
  const selection::TTextList& list = driver->form.TextList();
  SetStartOnce(true);
  driver->ChooseModel(temp.Path() + "/models/none.ser.gz");

  Run();

  EXPECT_EQ(Messages(),
            std::vector<std::string>{"The parsing failed for 8 of 8 texts: " + list.Entry(0).Path +
                                     ", " + list.Entry(1).Path + ", " + list.Entry(2).Path +
                                     ", ... (exit status 1). 8 of 8 texts were not parsed; "
                                     "\"Select Unparsed\" ticks them."});
  const QString console = driver->form.ConsoleWindow().toPlainText();
  EXPECT_TRUE(console.contains("Unable to open")) << console.toStdString();
  EXPECT_FALSE(ScriptLeft());
  driver->form.ConsoleWindow().close();
}

// Without the program's own entry point nothing runs, and the box says what is missing rather
// than every text failing.
TEST_F(EndToEndTest, StartingTheParserOnceWithoutTheHelperSaysItIsMissing) {
  driver->ChooseModel(model);
  SetStartOnce(true);
  fs::remove(program + "quillmark-texts.jar");

  Run();

  ASSERT_EQ(driver->Errors().size(), 1u);
  // Where an installed program would have it, as none is beside the program.
  EXPECT_NE(driver->Errors()[0].find("quillmark-texts.jar\" is missing"), std::string::npos)
      << driver->Errors()[0];
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(Results().empty());
  EXPECT_FALSE(ScriptLeft());
}

// A Java that cannot reserve the heap chosen in Memory (here the real one, held to 4 GB of address
// space, as a 32-bit Java is held to 2 GB) stops the run with one message that says what to do,
// rather than failing every text; with less memory the same Java parses.
TEST_F(EndToEndTest, AJavaThatCannotReserveTheMemoryStopsTheRunWithOneMessage) {
  const std::string bin = temp.MakeFolder("small java");
  temp.Write("small java/java", "#!/bin/sh\nulimit -v 4000000\nexec '" + RealJava() + "' \"$@\"\n");
  fs::permissions(bin + "/java", fs::perms::owner_all);
  const std::string oldPath = std::getenv("PATH");
  ::setenv("PATH", (bin + ":" + oldPath).c_str(), 1);
  driver->ChooseModel(model);
  driver->Get<QSpinBox>("spnHeap")->setValue(6000);

  Run();

  ASSERT_EQ(driver->Errors().size(), 1u) << (Messages().empty() ? "" : Messages()[0]);
  EXPECT_NE(driver->Errors()[0].find("Java cannot reserve the 6000 MB of memory"),
            std::string::npos)
      << driver->Errors()[0];
  EXPECT_NE(driver->Errors()[0].find("Set less memory"), std::string::npos);
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(Results().empty());
  EXPECT_FALSE(ScriptLeft());

  driver->Get<QSpinBox>("spnHeap")->setValue(1000);
  Run();
  ::setenv("PATH", oldPath.c_str(), 1);
  EXPECT_EQ(driver->Errors().size(), 1u);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].rfind("8 file(s), ", 0), 0u) << Messages()[0];
}

// One start gives the same results as a start a text where a text's own name is as long as the
// system allows, and where the parser fails partway through a text: what it wrote stays.
TEST_F(EndToEndTest, StartingTheParserOnceKeepsLongNamesAndPartialResults) {
  const std::string longName = temp.Write("edges/" + std::string(251, 'n') + ".txt", "Long name.");
  const std::string failing = temp.Write("edges/failing.txt", "fail here. And more.");
  driver->ChooseFolder(temp.Path() + "/edges", true);
  driver->ForgetShown();
  driver->ChooseModel(model);
  Run();
  const std::map<std::string, std::string> separately = Results();
  ASSERT_EQ(separately.size(), 2u);
  EXPECT_FALSE(separately.at(temp.Path() + "/edges/failing.par").empty());
  for (const auto& entry : separately) fs::remove(entry.first);
  driver->form.ConsoleWindow().close();
  driver->ForgetShown();
  SetStartOnce(true);

  Run();

  EXPECT_EQ(Messages(),
            std::vector<std::string>{"The parsing failed for 1 of 2 texts: " + failing +
                                     " (exit status 2). 1 of 2 texts were not parsed; \"Select "
                                     "Unparsed\" ticks them."});
  EXPECT_EQ(Results(), separately);
  driver->form.ConsoleWindow().close();
}

// A name cannot act on the console: one that would clear it after a failure, and mark a good
// text as failed, is shown as plain text, and Java never prints it.
TEST_F(EndToEndTest, NamesCannotActOnTheConsole) {
  const std::string failing = temp.Write("marks/a/failing.txt", "fail here.");
  const std::string named =
      temp.Write("marks/b/clear \x1b[2J and fail \x1b]quillmark;failed\x07.txt", "Fine words.");
  driver->ChooseFolder(temp.Path() + "/marks/a", true);
  driver->ChooseFolder(temp.Path() + "/marks/b", false);
  driver->ChooseModel(model);
  for (const bool once : {false, true}) {
    SCOPED_TRACE(once ? "one start" : "a start a text");
    SetStartOnce(once);
    driver->ForgetShown();

    Run();

    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].rfind("The parsing failed for 1 of 2 texts: " + failing + " (", 0), 0u)
        << Messages()[0];
    EXPECT_NE(ReadFile(named.substr(0, named.rfind('.')) + ".par").find("(X Fine)"),
              std::string::npos);
    const QString console = driver->form.ConsoleWindow().toPlainText();
    EXPECT_TRUE(console.contains("the stand-in fails on")) << "cleared:\n" << console.toStdString();
    EXPECT_FALSE(console.contains(QString::fromStdString(named))) << console.toStdString();
    driver->form.ConsoleWindow().close();
  }
}

// The program's folder may hold the class path's separator.
TEST_F(EndToEndTest, StartingTheParserOnceFromAFolderWithTheClassPathSeparator) {
  const std::string odd = temp.MakeFolder("odd:program") + "/";
  fs::copy_file(program + "stanford-parser.jar", odd + "stanford-parser.jar");
  fs::copy_file(program + "quillmark-texts.jar", odd + "quillmark-texts.jar");
  TFormDriver oddDriver(odd);
  oddDriver.ChooseFolder(second);
  oddDriver.ChooseModel(model);
  QCheckBox* box = oddDriver.Get<QCheckBox>("ckbStartOnce");
  QTest::mouseClick(box, Qt::LeftButton);
  ASSERT_TRUE(box->isChecked());

  oddDriver.Click("btnRun");

  ASSERT_EQ(oddDriver.Messages().size(), 1u);
  EXPECT_EQ(oddDriver.Messages()[0].rfind("1 file(s), ", 0), 0u) << oddDriver.Messages()[0];
  EXPECT_NE(ReadFile(second + "/b.par").find("(X Text7)"), std::string::npos);
}

}  // namespace

namespace {

// With one start too, a failed text's messages outlast the output of the texts after it when the
// console reaches its cap.
TEST_F(EndToEndTest, WithOneStartAFailedTextKeepsItsMessagesInAFullConsole) {
  const std::string missing = driver->form.TextList().Entry(0).Path;
  fs::remove(missing);
  // A Java that dies leaves its last words in the dead text's section, which stays too.
  const std::string dying = driver->form.TextList().Entry(1).Path;
  std::ofstream(dying) << "die now.";
  temp.MakeFolder("floods");
  std::string flood;
  for (int i = 0; i < 10'000; ++i) flood += "Words of a flood that fill the console quickly. ";
  for (const char* name : {"flood 1.txt", "flood 2.txt", "flood 3.txt"})
    temp.Write("floods/" + std::string(name), flood);
  driver->ChooseFolder(temp.Path() + "/floods", false);
  driver->ForgetShown();
  driver->ChooseModel(model);
  SetStartOnce(true);

  Run();

  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].rfind("The parsing failed for 2 of ", 0), 0u) << Messages()[0];
  const ui::TConsoleWindow& console = driver->form.ConsoleWindow();
  const QString text = console.toPlainText();
  EXPECT_TRUE(text.contains("Could not open path " + QString::fromStdString(missing)))
      << "the failed text's messages went";
  EXPECT_TRUE(text.contains("Parsing file: " + QString::fromStdString(dying)))
      << "the dead text's messages went";
  EXPECT_GT(text.size(), ui::TConsoleWindow::kKeptCharacters - 100'000)
      << "the cap was not reached";
  driver->form.ConsoleWindow().close();
}

}  // namespace
