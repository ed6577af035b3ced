// "Select Unparsed" after runs of the batch script in the real cmd.exe, from the real window.
#include <gtest/gtest.h>

#include <QTimer>
#include <set>

#include "FormDriver.h"
#include "WindowsFiles.h"
#include "platform/platform.h"
#include "record/FinishedTexts.h"

namespace {

class UnparsedRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The user's data folder is the prefix's own: the record starts empty for each test.
    platform::RemoveFile(record::JournalPath());
    program = temp.MakeFolder("program") + "\\";
    temp.Write("program\\stanford-parser.jar", "archive");
    temp.Write("program\\quillmark-texts.jar", "helper");
    model = temp.Write("models\\english.ser.gz", "model");
    texts = temp.MakeFolder("texts");
    for (int i = 0; i < 4; ++i) temp.Write("texts\\t" + std::to_string(i) + ".txt", "text");
    driver = std::make_unique<TFormDriver>(program);
    driver->ChooseFolder(texts);
    driver->ChooseModel(model);
  }

  // Returns the full path shown in the given row of the window's text list, so a test can write to
  // or look up the file behind that row.
  const std::string& Text(int row) { return driver->form.TextList().Entry(row).Path; }
  // Builds the tail of the run's closing message; for example, NotParsed(3, 4) gives " 3 of 4
  // texts were not parsed; \"Select Unparsed\" ticks them."
  static std::string NotParsed(int count, int of) {
    return " " + std::to_string(count) + " of " + std::to_string(of) +
           " texts were not parsed; \"Select Unparsed\" ticks them.";
  }

  TSearchPathFirst java{FromHost(QUILLMARK_JAVA_FOLDER)};  // the stand-in parser
  TWindowsFolder temp;
  std::string program, model, texts;
  std::unique_ptr<TFormDriver> driver;
};

TEST_F(UnparsedRunTest, AfterAStopItTicksTheTextInProgressAndTheOnesAfter) {
  WriteWindowsFile(Text(1), "sleep 20000");
  const std::string held = OutputPath(Text(1));
  QTimer stopper;
  // Polls every 100 ms until the held text's result file appears, then stops itself before
  // clicking Stop so Stop is clicked only once.
  QObject::connect(&stopper, &QTimer::timeout, [&] {
    if (Exists(held)) {
      stopper.stop();
      driver->Click("btnStop");
    }
  });
  stopper.start(100);
  driver->Click("btnRun");

  EXPECT_EQ(driver->Messages(),
            std::vector<std::string>{"The parsing was stopped." + NotParsed(3, 4) +
                                     " The half-written result \"" + held + "\" was removed."});
  EXPECT_FALSE(Exists(held));
  // Row 0 finished before the stop, so only the text in progress and the two after it count as
  // unparsed.
  EXPECT_EQ(driver->SelectUnparsed(), (std::set<int>{1, 2, 3}));
}

// A Java that crashes in the middle of a text, with a start a text and with one start.
TEST_F(UnparsedRunTest, AfterFailuresAndACrashItTicksThoseTextsOnly) {
  WriteWindowsFile(Text(0), "fail 3");
  WriteWindowsFile(Text(2), "crash");
  for (const bool startOnce : {false, true}) {
    SCOPED_TRACE(startOnce ? "one start" : "a start a text");
    // Clears what the previous pass showed, so the size check below counts only this run's
    // message.
    driver->ForgetShown();
    driver->Click("btnSelAll");
    auto* box = driver->Get<QAbstractButton>("ckbStartOnce");
    // Clicks the box only when its state differs, so each pass runs in the mode it names.
    if (box->isChecked() != startOnce) QTest::mouseClick(box, Qt::LeftButton);

    driver->Click("btnRun");

    ASSERT_EQ(driver->Messages().size(), 1u);
    // rfind with position 0 is true only when the message starts with this text.
    EXPECT_EQ(driver->Messages()[0].rfind("The parsing failed for 2 of 4 texts: ", 0), 0u)
        << driver->Messages()[0];
    EXPECT_TRUE(driver->Messages()[0].ends_with(NotParsed(2, 4))) << driver->Messages()[0];
    EXPECT_EQ(driver->SelectUnparsed(), (std::set<int>{0, 2}));
  }
}

TEST_F(UnparsedRunTest, ChangedTextsAndResultsAndHandWrittenResultsCountAsUnparsed) {
  driver->Click("btnRun");
  ASSERT_EQ(driver->Messages().size(), 1u);
  // A clean first run leaves nothing to tick, which the later changes are measured against.
  EXPECT_EQ(driver->SelectUnparsed(), std::set<int>{});

  WriteWindowsFile(Text(0), "text edited");
  ::DeleteFileA(OutputPath(Text(1)).c_str());
  WriteWindowsFile(OutputPath(Text(2)), "(ROOT by hand)\r\n");
  temp.Write("texts\\new.txt", "new");
  temp.Write("texts\\by hand.txt", "hand");
  temp.Write("texts\\by hand.par", "(ROOT hand)\r\n");
  driver->ChooseFolder(texts, false);

  std::set<std::string> names;
  // Drops the folder and its backslash, so "...\\texts\\t0.txt" becomes "t0.txt"; t3.txt, left
  // untouched, must not appear.
  for (const int row : driver->SelectUnparsed()) names.insert(Text(row).substr(texts.size() + 1));
  EXPECT_EQ(names, (std::set<std::string>{"t0.txt", "t1.txt", "t2.txt", "new.txt", "by hand.txt"}));
}

}  // namespace
