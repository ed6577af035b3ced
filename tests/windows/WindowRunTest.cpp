// Whole runs from the real window, with the script in the real cmd.exe and a java.exe stand-in.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>
#include <set>

#include "FormDriver.h"
#include "WindowsFiles.h"
#include "platform/platform.h"
#include "ui/ResultsWindow.h"

namespace {

class WindowRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    program = temp.MakeFolder("program") + "\\";
    temp.Write("program\\stanford-parser.jar", "archive");
    temp.Write("program\\quillmark-texts.jar", "entry point");
    model = temp.Write("models\\english.ser.gz", "model");
    texts = temp.MakeFolder("texts 100% & more");
  }

  // Runs the texts from the window, `atATime` of them at once.
  void Run(const std::vector<std::pair<std::string, std::string>>& namesAndContents,
           int atATime = 1) {
    for (const auto& [name, content] : namesAndContents)
      temp.Write("texts 100% & more\\" + name, content);
    driver = std::make_unique<TFormDriver>(program);
    driver->ChooseFolder(texts);
    driver->ChooseModel(model);
    auto* workers = driver->Get<QSpinBox>("spnWorkers");
    QTest::mouseClick(workers, Qt::LeftButton);
    QTest::keyClick(workers, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(workers, QString::number(atATime));
    ASSERT_EQ(workers->value(), atATime);
    driver->Click("btnRun");
  }

  // In the program's folder, or in a private folder of this process under %TEMP%.
  bool ScriptLeft() const {
    char tempFolder[MAX_PATH + 1];
    const std::string privateFolders =
        std::string(tempFolder, ::GetTempPathA(sizeof tempFolder, tempFolder)) + "quillmark-" +
        std::to_string(::GetCurrentProcessId()) + "-*";
    bool found = false;
    for (const std::string& pattern : {program + "*.bat", privateFolders})
      platform::FindEntries(pattern, [&](std::string_view) { found = true; });
    return found;
  }

  TSearchPathFirst java{FromHost(QUILLMARK_JAVA_FOLDER)};  // the stand-in parser
  TWindowsFolder temp;
  std::string program, model, texts;
  std::unique_ptr<TFormDriver> driver;
};

TEST_F(WindowRunTest, PerFileRunReportsTheCountAndOpensTheFolder) {
  Run({{"first (1).txt", "one"}, {"second ^2!.txt", "two"}});

  EXPECT_EQ(driver->Errors(), std::vector<std::string>{});
  ASSERT_EQ(driver->Messages().size(), 1u);
  EXPECT_EQ(driver->Messages()[0].rfind("2 file(s), ", 0), 0u) << driver->Messages()[0];
  EXPECT_EQ(driver->answers.openedFolders, std::vector<std::string>{texts});
  EXPECT_EQ(ReadWindowsFile(texts + "\\first (1).par"), "(ROOT one)\r\n");
  EXPECT_EQ(ReadWindowsFile(texts + "\\second ^2!.par"), "(ROOT two)\r\n");
  EXPECT_FALSE(ScriptLeft());
  EXPECT_TRUE(driver->Get("PageControl1")->isEnabled());
}

// With no java on the search path, the program's own runtime beside it parses.
TEST_F(WindowRunTest, WithoutJavaOnTheSearchPathTheProgramsOwnRuntimeParses) {
  const std::string own = temp.MakeFolder("program\\java-runtime\\bin") + "\\java.exe";
  ASSERT_TRUE(
      ::CopyFileA((FromHost(QUILLMARK_JAVA_FOLDER) + "\\java.exe").c_str(), own.c_str(), TRUE));
  TSearchPathFirst system{R"(C:\windows\system32;C:\windows)", true};
  ASSERT_FALSE(platform::OnSearchPath("java"));

  Run({{"first (1).txt", "one"}});

  EXPECT_EQ(driver->Errors(), std::vector<std::string>{});
  ASSERT_EQ(driver->Messages().size(), 1u);
  EXPECT_EQ(driver->Messages()[0].rfind("1 file(s), ", 0), 0u) << driver->Messages()[0];
  EXPECT_EQ(ReadWindowsFile(texts + "\\first (1).par"), "(ROOT one)\r\n");
}

// A Java that cannot reserve the memory chosen (the stand-in answers as a 32-bit one) stops the
// run with one message that says what to do, before any text is tried.
TEST_F(WindowRunTest, AJavaThatCannotReserveTheMemoryStopsTheRunWithOneMessage) {
  temp.Write("texts 100% & more\\first (1).txt", "one");
  driver = std::make_unique<TFormDriver>(program);
  driver->ChooseFolder(texts);
  driver->ChooseModel(model);
  driver->Get<QSpinBox>("spnHeap")->setValue(2000);
  driver->Click("btnRun");

  ASSERT_EQ(driver->Errors().size(), 1u);
  EXPECT_NE(driver->Errors()[0].find("Java cannot reserve the 2000 MB of memory"),
            std::string::npos)
      << driver->Errors()[0];
  EXPECT_TRUE(driver->Messages().empty());
  EXPECT_FALSE(Exists(texts + "\\first (1).par"));
  EXPECT_FALSE(ScriptLeft());
}

TEST_F(WindowRunTest, AfterARunTheViewerShowsItsResults) {
  Run({{"first (1).txt", "one"}, {"second ^2!.txt", "two"}});
  ASSERT_EQ(driver->Messages().size(), 1u);
  ASSERT_TRUE(driver->Get("btnViewRun")->isVisible());

  driver->Click("btnViewRun");
  ui::TResultsWindow& viewer = driver->form.ResultsWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !viewer.Busy(); }, 20000));
  ASSERT_TRUE(viewer.isVisible());
  EXPECT_EQ(viewer.findChild<QListView*>("lstTexts")->model()->rowCount(), 2);
  EXPECT_EQ(viewer.SentenceCount(), 1);
  EXPECT_EQ(viewer.Sentence().Words, std::vector<std::string>{"one"});
}

TEST_F(WindowRunTest, AFailedTextFailsTheRunWithoutOpeningAFolder) {
  Run({{"good.txt", "good"}, {"bad.txt", "fail 3"}});

  ASSERT_EQ(driver->Messages().size(), 1u);
  EXPECT_EQ(driver->Messages()[0].rfind("The parsing failed", 0), 0u) << driver->Messages()[0];
  EXPECT_TRUE(driver->answers.openedFolders.empty());
  EXPECT_FALSE(ScriptLeft());
  EXPECT_TRUE(driver->Get("PageControl1")->isEnabled());
}

// The Stop button ends the workers, whose consoles are their own.
TEST_F(WindowRunTest, TheStopButtonStopsTheRun) {
  QTimer stopper;
  QObject::connect(&stopper, &QTimer::timeout, [&] {
    if (!driver) return;
    QWidget* stop = driver->Get("btnStop");
    if (stop->isVisible() && stop->isEnabled()) QTest::mouseClick(stop, Qt::LeftButton);
  });
  stopper.start(200);
  Run({{"slow.txt", "sleep 20000"}});
  stopper.stop();

  EXPECT_EQ(driver->Errors(), std::vector<std::string>{});
  ASSERT_EQ(driver->Messages().size(), 1u);
  EXPECT_EQ(driver->Messages()[0].rfind("The parsing was stopped. 1 of 1 texts were not parsed", 0),
            0u)
      << driver->Messages()[0];
  EXPECT_TRUE(driver->answers.openedFolders.empty());
  EXPECT_FALSE(ScriptLeft());
  EXPECT_TRUE(driver->Enabled("btnRun"));
}

}  // namespace

namespace {

// The picker speaks Unicode, and the folder it names is found by that name. cmd's code page lacks
// "€", so a text below that folder is then named and left out, as the script would name it.
TEST_F(WindowRunTest, PickerTakesAFolderNamedBeyondAscii) {
  if (::GetACP() != 1252 || ::GetOEMCP() != 437) GTEST_SKIP() << "code pages";
  const std::pair<const char*, bool> cases[] = {{"café naïve", true}, {"€uro and café", false}};
  for (const auto& [name, listed] : cases) {
    const std::string folder = temp.MakeFolder(name);
    temp.Write(std::string(name) + "\\text.txt", "x");
    driver = std::make_unique<TFormDriver>(program);
    driver->ChooseFolder(folder);
    EXPECT_EQ(driver->Errors(), std::vector<std::string>{}) << name;
    EXPECT_EQ(driver->Messages().size(), listed ? 0u : 1u) << name;
    ASSERT_EQ(driver->form.TextList().Count(), listed ? 1 : 0) << name;
    if (listed) EXPECT_EQ(driver->form.TextList().Entry(0).Path, folder + "\\text.txt");
  }
}

}  // namespace

namespace {

// Each worker runs a script of its own in a cmd.exe of its own.
TEST_F(WindowRunTest, TwoAtATimeParseEveryTextAndNameTheOneThatFailed) {
  if (::GetActiveProcessorCount(ALL_PROCESSOR_GROUPS) < 2) GTEST_SKIP() << "one processor";
  Run({{"one.txt", "one"}, {"two (2).txt", "two"}, {"bad.txt", "fail 3"}, {"four.txt", "four"}}, 2);

  EXPECT_EQ(driver->Errors(), std::vector<std::string>{});
  EXPECT_EQ(driver->Messages(),
            std::vector<std::string>{"The parsing failed for 1 of 4 texts: " + texts +
                                     "\\bad.txt (exit status 1). 1 of 4 texts were not "
                                     "parsed; \"Select Unparsed\" ticks them."});
  EXPECT_TRUE(driver->answers.openedFolders.empty());
  const std::pair<const char*, const char*> results[] = {
      {"one", "one"}, {"two (2)", "two"}, {"four", "four"}};
  for (const auto& [name, words] : results) {
    EXPECT_EQ(ReadWindowsFile(texts + "\\" + name + ".par"),
              "(ROOT " + std::string(words) + ")\r\n")
        << name;
  }
  EXPECT_FALSE(ScriptLeft());
}

}  // namespace

namespace {

// Names in any script, as the person sees them in the list, ticked, filtered by letters that take
// several bytes, and parsed with one start, each into its own result; look-alikes stay untouched.
TEST_F(WindowRunTest, UnicodeNamesAreListedTickedFilteredAndParsedWithOneStart) {
  if (::GetACP() != 1252 || ::GetOEMCP() != 437) GTEST_SKIP() << "code pages";
  const std::string folder = temp.MakeFolder("Łódź");
  temp.Write("Lodz\\decoy.txt", "decoy");
  const std::vector<std::pair<std::string, std::string>> texts = {
      {"日本.txt", "nihon"}, {"Σοφία.txt", "sofia"}, {"Москва.txt", "moskva"}, {"😀.txt", "smile"}};
  for (const auto& [name, words] : texts) temp.Write("Łódź\\" + name, words);
  temp.Write("Łódź\\Sofia.txt", "decoy");
  driver = std::make_unique<TFormDriver>(program);
  driver->ChooseFolder(folder);
  // A start a text: the script could not name them, and the boxes say what can.
  EXPECT_EQ(driver->Messages().size(), texts.size() + 1);
  for (const std::string& message : driver->Messages())
    EXPECT_NE(message.find("\"Start the parser once\" parses it."), std::string::npos) << message;
  EXPECT_EQ(driver->form.TextList().Count(), 0);
  auto* startOnce = driver->Get<QCheckBox>("ckbStartOnce");
  QTest::mouseClick(startOnce, Qt::LeftButton);
  ASSERT_TRUE(startOnce->isChecked());
  driver->ForgetShown();
  driver->ChooseFolder(folder);
  EXPECT_EQ(driver->Errors(), std::vector<std::string>{});
  EXPECT_EQ(driver->Messages(), std::vector<std::string>{});
  EXPECT_EQ(driver->Text("lblDir"), QString::fromStdString(folder));
  driver->ChooseModel(model);

  // Shown as they are.
  QAbstractItemModel& rows = *driver->List()->model();
  std::set<QString> shown;
  for (int row = 0; row < rows.rowCount(); ++row)
    shown.insert(rows.index(row, 0).data().toString());
  std::set<QString> expected{QString::fromStdString(folder + "\\Sofia.txt")};
  for (const auto& [name, words] : texts)
    expected.insert(QString::fromStdString(folder + "\\" + name));
  EXPECT_EQ(shown, expected);

  // "." is one letter, whatever its bytes.
  auto* filter = driver->Get<QLineEdit>("edtFileFilter");
  filter->setText(QStringLiteral("\\\\(..|Σο.ία|.)\\.txt$"));
  driver->Click("btnFilter");
  EXPECT_EQ(driver->Text("lblFileInfo"), "3 file(s) selected, 5 file(s) in the list.");
  for (int row = 0; row < rows.rowCount(); ++row)
    if (rows.index(row, 0).data().toString().endsWith(QStringLiteral("Москва.txt")))
      driver->ToggleRow(row);
  EXPECT_EQ(driver->Text("lblFileInfo"), "4 file(s) selected, 5 file(s) in the list.");
  driver->ForgetShown();
  driver->Click("btnRun");

  EXPECT_EQ(driver->Errors(), std::vector<std::string>{});
  ASSERT_EQ(driver->Messages().size(), 1u);
  EXPECT_EQ(driver->Messages()[0].rfind("4 file(s), ", 0), 0u) << driver->Messages()[0];
  for (const auto& [name, words] : texts) {
    const std::string result = OutputPath(folder + "\\" + name);
    EXPECT_EQ(ReadWindowsFile(result), "(ROOT " + words + ")\r\n") << result;
  }
  EXPECT_FALSE(Exists(folder + "\\Sofia.par"));
  EXPECT_EQ(ReadWindowsFile(temp.Path() + "\\Lodz\\decoy.txt"), "decoy");
  EXPECT_FALSE(ScriptLeft());
}

// A text whose name cmd would read as another is named in a box and left out; the rest run.
TEST_F(WindowRunTest, ATextThatCannotReachTheParserIsNamedAndLeftOut) {
  if (::GetACP() != 1252 || ::GetOEMCP() != 437) GTEST_SKIP() << "code pages";
  Run({{"plain.txt", "plain"}, {"“Tom & Jerry”.txt", "tom"}, {"Tom", "decoy"}});

  const std::vector<std::string> messages = driver->Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], "The file \"" + texts +
                             "\\“Tom & Jerry”.txt\" is not listed: its name holds letters that "
                             "cannot reach the parser unchanged. \"Start the parser once\" "
                             "parses it.");
  EXPECT_EQ(messages[1].rfind("1 file(s), ", 0), 0u) << messages[1];
  EXPECT_EQ(driver->Text("lblFileInfo"), "1 file(s) selected, 1 file(s) in the list.");
  EXPECT_EQ(ReadWindowsFile(texts + "\\plain.par"), "(ROOT plain)\r\n");
  EXPECT_EQ(ReadWindowsFile(texts + "\\Tom"), "decoy");
}

// Every start of the parser takes the program's helper, given to Java from the run's folder: a
// program folder whose name holds the class path's separator still parses, with a start a text
// and with one start. Without the helper nothing starts, and the message says what to do.
TEST_F(WindowRunTest, TheProgramsHelperReachesJavaWhateverTheProgramsFolderIsCalled) {
  program = temp.MakeFolder("odd;program") + "\\";
  temp.Write("odd;program\\stanford-parser.jar", "archive");
  temp.Write("odd;program\\quillmark-texts.jar", "entry point");
  temp.Write("texts 100% & more\\a.txt", "one");
  driver = std::make_unique<TFormDriver>(program);
  driver->ChooseFolder(texts);
  driver->ChooseModel(model);
  auto* box = driver->Get<QCheckBox>("ckbStartOnce");
  for (const bool once : {true, false}) {
    SCOPED_TRACE(once ? "one start" : "a start a text");
    if (box->isChecked() != once) QTest::mouseClick(box, Qt::LeftButton);
    ::DeleteFileA((texts + "\\a.par").c_str());
    driver->ForgetShown();

    driver->Click("btnRun");

    EXPECT_EQ(driver->Errors(), std::vector<std::string>{});
    ASSERT_EQ(driver->Messages().size(), 1u);
    EXPECT_EQ(driver->Messages()[0].rfind("1 file(s), ", 0), 0u) << driver->Messages()[0];
    EXPECT_EQ(ReadWindowsFile(texts + "\\a.par"), "(ROOT one)\r\n");
  }

  ::DeleteFileA((program + "quillmark-texts.jar").c_str());
  driver->ForgetShown();
  driver->Click("btnRun");

  ASSERT_EQ(driver->Errors().size(), 1u);
  EXPECT_NE(driver->Errors()[0].find("quillmark-texts.jar\" is missing. Install Quillmark again."),
            std::string::npos)
      << driver->Errors()[0];
  EXPECT_TRUE(driver->Messages().empty());
}

}  // namespace
