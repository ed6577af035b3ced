// CoreNLP 4.5.10, the newest release of the parser's code, in place of stanford-parser.jar: its
// archive under that name, with the parser's English model, runs from the window in every mode, and
// the viewer reads what it writes, whose dependencies are Universal Dependencies v2 (obl:over,
// where the parser 3.9.2 writes nmod:over).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <algorithm>
#include <filesystem>

#include "FormDriver.h"
#include "TempFolder.h"
#include "ui/ResultsWindow.h"

namespace {

namespace fs = std::filesystem;

const std::string kParserFolder = QUILLMARK_REAL_PARSER "/";

// Each test starts with the CoreNLP archive standing in as the parser, two short texts in one
// folder, and the English model already chosen and identified.
class CoreNlpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (fs::exists(kParserFolder + "unreachable"))
      GTEST_SKIP() << "the real parser could not be fetched: "
                   << ReadFile(kParserFolder + "unreachable");
    ASSERT_TRUE(fs::exists(kParserFolder + "stanford-corenlp-4.5.10.jar"))
        << "no CoreNLP in " << kParserFolder << "; ctest fetches it first";
    ::setenv("XDG_DATA_HOME", (temp.Path() + "/data").c_str(), 1);
    const std::string program = temp.MakeFolder("program") + "/";
    // The link carries the name the program looks for, so the program runs CoreNLP as its parser
    // without knowing it.
    fs::create_symlink(kParserFolder + "stanford-corenlp-4.5.10.jar",
                       program + "stanford-parser.jar");
    fs::copy_file(QUILLMARK_HELPER_JAR, program + "quillmark-texts.jar");
    fox = temp.Write("texts/fox.txt", "The quick brown fox jumps over the lazy dog.\n");
    cat = temp.Write("texts/cat.txt", "A cat sat on the mat.\n");
    driver = std::make_unique<TFormDriver>(program);
    driver->ChooseFolder(temp.Path() + "/texts");
    driver->ChooseModel(kParserFolder + "englishPCFG.ser.gz");
    // CoreNLP answers the question of what the model is, too.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return driver->Text("lblModel") == QStringLiteral("English model"); }, 60000))
        << driver->Text("lblModel").toStdString();
  }
  void TearDown() override { ::unsetenv("XDG_DATA_HOME"); }

  // ForgetShown clears earlier dialogs, so the error and message checks see only this run: no
  // errors and exactly one message carrying the file count.
  void Run() {
    driver->ForgetShown();
    driver->Click("btnRun");
    ASSERT_EQ(driver->Errors(), std::vector<std::string>{});
    ASSERT_EQ(driver->Messages().size(), 1u);
    EXPECT_NE(driver->Messages()[0].find(" file(s), "), std::string::npos)
        << driver->Messages()[0] << "\n"
        << driver->form.ConsoleWindow().toPlainText().toStdString();
  }
  static std::string ResultOf(const std::string& text) {
    // Replaces everything after the last dot with "par": ".../texts/fox.txt" gives
    // ".../texts/fox.par".
    return ReadFile(text.substr(0, text.rfind('.')) + ".par");
  }

  TTempFolder temp;
  std::string fox, cat;
  std::unique_ptr<TFormDriver> driver;
};

TEST_F(CoreNlpTest, EveryModeParsesAndTheViewerReadsUniversalDependencies) {
  Run();
  const std::string separately = ResultOf(fox);
  EXPECT_NE(separately.find("(NN fox)"), std::string::npos) << separately;
  // The numbers count words from 1: "jumps" is the 5th word of the fox sentence and "dog" the 9th.
  EXPECT_NE(separately.find("obl:over(jumps-5, dog-9)"), std::string::npos) << separately;
  EXPECT_NE(ResultOf(cat).find("obl:on(sat-3, mat-6)"), std::string::npos) << ResultOf(cat);

  // The viewer, from "View This Run's Results", draws the arc with its v2 name.
  driver->Click("btnViewRun");
  ui::TResultsWindow& viewer = driver->form.ResultsWindow();
  // The viewer loads in the background, so this waits up to 20 s until it is idle and holds at
  // least one sentence.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !viewer.Busy() && viewer.SentenceCount() > 0; }, 20000));
  const auto& dependencies = viewer.Sentence().Dependencies;
  // Either relation is accepted, since the sentence shown may come from either text.
  const bool oblOn = std::any_of(dependencies.begin(), dependencies.end(), [](const auto& d) {
    return d.Relation == "obl:on" || d.Relation == "obl:over";
  });
  EXPECT_TRUE(oblOn) << viewer.Sentence().TreeText;
  viewer.close();

  // The results are removed so the one-start run must write them again; a leftover file would pass
  // the comparison below.
  for (const std::string& text : {fox, cat}) fs::remove(text.substr(0, text.rfind('.')) + ".par");
  // A click toggles the box, turning on one Java start for all texts.
  QTest::mouseClick(driver->Get<QCheckBox>("ckbStartOnce"), Qt::LeftButton);
  Run();
  EXPECT_EQ(ResultOf(fox), separately) << "one start";

  driver->Get<QCheckBox>("ckbOneFile")->setChecked(true);
  // The queued name answers the save dialog of one-file mode; the combined result appears under
  // that name with ".tag" added.
  driver->answers.saveNames.push_back(QString::fromStdString(temp.Path() + "/all"));
  Run();
  const std::string combined = ReadFile(temp.Path() + "/all.tag");
  EXPECT_NE(combined.find("obl:over(jumps-5, dog-9)"), std::string::npos) << combined;
  EXPECT_NE(combined.find("obl:on(sat-3, mat-6)"), std::string::npos) << combined;
}

}  // namespace
