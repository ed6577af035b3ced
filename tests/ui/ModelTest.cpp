// Models of other languages through the real window: what the window says of a model, and the
// commands its runs get, with the real java, the program's helper and the stand-in parser, whose
// model files say what model they stand for.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <filesystem>

#include "FormDriver.h"
#include "TempFolder.h"
#include "ZipWriter.h"
#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;

const std::string kGerman = "language German\ntyped-dependencies no\nencoding ISO-8859-1\n";
const std::string kEnglishRnn = "language English\nneeds-ejml yes\n";

class ModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string(QUILLMARK_STANDIN_JAR).empty())
      GTEST_SKIP() << "no Java compiler: the stand-in parser was not built";
    ::setenv("XDG_RUNTIME_DIR", temp.MakeFolder("runtime").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (temp.Path() + "/data").c_str(), 1);
    program = temp.MakeFolder("program") + "/";
    fs::copy_file(QUILLMARK_STANDIN_JAR, program + "stanford-parser.jar");
    fs::copy_file(QUILLMARK_HELPER_JAR, program + "quillmark-texts.jar");
    texts = temp.MakeFolder("texts");
    // Words whose letters UTF-8 writes in two bytes each, one of them read as Latin-1 a sign.
    temp.Write("texts/de.txt", "Der Hund l\303\244uft \303\274ber die Stra\303\237e .");
    driver = std::make_unique<TFormDriver>(program);
    driver->ChooseFolder(texts);
  }
  void TearDown() override {
    ::unsetenv("XDG_RUNTIME_DIR");
    ::unsetenv("XDG_DATA_HOME");
  }

  // Chooses a model and waits until the window has its answer.
  void ChooseAndWait(const std::string& model) {
    driver->ChooseModel(model);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ModelText().starts_with("Asking"); }, 30000));
  }
  std::string ModelText() { return driver->Text("lblModel").toStdString(); }
  std::string Result() { return ReadFile(texts + "/de.par"); }
  void Check(const char* box, bool on) {
    QCheckBox* check = driver->Get<QCheckBox>(box);
    if (check->isChecked() != on) QTest::mouseClick(check, Qt::LeftButton);
    ASSERT_EQ(check->isChecked(), on);
  }

  TTempFolder temp;
  std::string program, texts;
  std::unique_ptr<TFormDriver> driver;
};

// Chosen and run at once: the run waits for the model's answer and gives it the command it
// needs, trees only, with the texts' encoding named.
TEST_F(ModelTest, ARunStartedTheInstantAModelIsChosenFitsTheModel) {
  driver->ChooseModel(temp.Write("models/german.ser.gz", kGerman));
  driver->Click("btnRun");

  ASSERT_EQ(driver->Errors(), std::vector<std::string>{});
  ASSERT_EQ(driver->Messages().size(), 1u);
  EXPECT_EQ(driver->Messages()[0].rfind("1 file(s), ", 0), 0u) << driver->Messages()[0];
  EXPECT_EQ(Result(),
            "(ROOT (S (X Der) (X Hund) (X l\303\244uft) (X \303\274ber) (X die) "
            "(X Stra\303\237e) (X .)))\n\n");
  EXPECT_EQ(ModelText(), "German model: it gives trees only");
  EXPECT_FALSE(driver->Enabled("ckbTypedDependencies"));
  EXPECT_FALSE(driver->Enabled("ckbConll2007"));
  EXPECT_TRUE(driver->Enabled("ckbOneline"));
}

// The model is told the texts' encoding only when it is not its own: here Latin-1 texts in a
// Latin-1 model, and in an English one.
TEST_F(ModelTest, TextsAreInNamesTheEncodingWhereTheModelReadsAnother) {
  temp.Write("texts/de.txt", "Stra\337e .");
  auto* encoding = driver->Get<QComboBox>("cbEncoding");
  encoding->setCurrentIndex(encoding->findData(QStringLiteral("ISO-8859-1")));
  for (const std::string& model : {kGerman, std::string("language English\n")}) {
    ChooseAndWait(temp.Write("models/m.ser.gz", model));
    driver->Click("btnRun");
    ASSERT_EQ(driver->Errors(), std::vector<std::string>{}) << model;
    EXPECT_TRUE(Result().starts_with("(ROOT (S (X Stra\337e) (X .)))\n\n")) << model << Result();
  }
}

TEST_F(ModelTest, FormatsMemoryAndLongestSentenceReachTheParser) {
  ChooseAndWait(temp.Write("models/english.ser.gz", "language English\n"));
  EXPECT_EQ(ModelText(), "English model");
  Check("ckbPenn", false);
  driver->Click("btnRun");
  EXPECT_EQ(Result().rfind("dep(ROOT-0, Der-1)\n", 0), 0u) << Result();

  Check("ckbTypedDependencies", false);
  EXPECT_FALSE(driver->Enabled("btnRun")) << "no format at all";
  Check("ckbPenn", true);
  driver->Get<QSpinBox>("spnMaxLength")->setValue(3);
  driver->Click("btnRun");
  EXPECT_EQ(Result(), "(())\n\n");

  // The memory warning counts the memory chosen.
  const int machine = static_cast<int>(platform::PhysicalMemory() / (1024 * 1024));
  if (machine > 0 && machine < driver->Get<QSpinBox>("spnHeap")->maximum()) {
    driver->Get<QSpinBox>("spnHeap")->setValue(machine + 100);
    EXPECT_NE(driver->Get("spnWorkers")
                  ->toolTip()
                  .indexOf(QStringLiteral("1 x %1 MB").arg(machine + 100)),
              -1)
        << driver->Get("spnWorkers")->toolTip().toStdString();
  }
}

// A model that needs EJML says so, and no run starts without it; with it, the run has it.
TEST_F(ModelTest, AModelThatNeedsEjmlGetsItOrAClearMessage) {
  ChooseAndWait(temp.Write("models/rnn.ser.gz", kEnglishRnn));
  EXPECT_NE(ModelText().find("It needs ejml-0.23.jar, which is missing."), std::string::npos)
      << ModelText();
  driver->Click("btnRun");
  ASSERT_EQ(driver->Errors().size(), 1u);
  EXPECT_NE(driver->Errors()[0].find("the model needs the matrix library ejml-0.23.jar"),
            std::string::npos)
      << driver->Errors()[0];
  EXPECT_FALSE(fs::exists(texts + "/de.par"));

  fs::copy_file(QUILLMARK_STANDIN_EJML_JAR, program + "ejml-0.23.jar");
  fs::remove_all(temp.Path() + "/data");  // the answer is remembered by model file
  ChooseAndWait(temp.Path() + "/models/rnn.ser.gz");
  EXPECT_EQ(ModelText(), "English model");
  driver->Click("btnRun");
  EXPECT_EQ(driver->Errors().size(), 1u);
  EXPECT_NE(Result().find("(X Der)"), std::string::npos);
}

// A model that cannot be read: the window says so, and the run uses the described command and
// fails with the parser's own message.
TEST_F(ModelTest, AModelThatCannotBeReadIsSaidSoAndItsRunFails) {
  ChooseAndWait(temp.Write("models/broken.ser.gz", "broken\n"));
  EXPECT_NE(ModelText().find("StreamCorruptedException"), std::string::npos) << ModelText();
  driver->Click("btnRun");
  ASSERT_EQ(driver->Messages().size(), 1u);
  EXPECT_EQ(driver->Messages()[0].rfind("The parsing failed for 1 of 1 texts", 0), 0u)
      << driver->Messages()[0];
  EXPECT_NE(
      driver->form.ConsoleWindow().toPlainText().toStdString().find("StreamCorruptedException"),
      std::string::npos);
}

// The answer is remembered by file: the same file is not asked again, a changed one is.
TEST_F(ModelTest, TheAnswerIsRememberedUntilTheModelFileChanges) {
  const std::string model = temp.Write("models/m.ser.gz", kGerman);
  ChooseAndWait(model);
  fs::remove(program + "quillmark-texts.jar");  // nothing could ask it now
  driver->ChooseModel(model);
  EXPECT_EQ(ModelText(), "German model: it gives trees only") << "at once, from memory";

  fs::copy_file(QUILLMARK_HELPER_JAR, program + "quillmark-texts.jar");
  temp.Write("models/m.ser.gz", "language Chinese\n");
  ChooseAndWait(model);
  EXPECT_EQ(ModelText(), "Chinese model");
}

// get-parser puts the models in a folder beside the archive: the dialog opens there.
TEST_F(ModelTest, LoadParserOpensWhereTheModelsAre) {
  temp.MakeFolder("program/models");
  driver->ChooseModel(temp.Write("program/models/german.ser.gz", kGerman));
  ASSERT_FALSE(driver->answers.shown.empty());
  EXPECT_EQ(driver->answers.shown.back().folder, QString::fromStdString(program + "models"));
}

// The parser's models archive, as its release has it and as the parser's zip holds it, chosen in
// "Load Parser": the chosen model is unpacked into the user's data folder, asked what it is, and
// run; cancelling the choice keeps the model there was.
TEST_F(ModelTest, AModelIsLoadedFromTheModelsArchiveOrTheZipHoldingIt) {
  const std::string lexparser = "edu/stanford/nlp/models/lexparser/";
  const std::string jar = ZipBytes({{"META-INF/MANIFEST.MF", "Manifest-Version: 1.0\n"},
                                    {lexparser + "englishPCFG.ser.gz", "language English\n", false},
                                    {lexparser + "germanPCFG.ser.gz", kGerman}});
  const std::string unpacked =
      temp.Path() + "/data/quillmark/models/stanford-parser-3.9.2-models/germanPCFG.ser.gz";
  for (const std::string& archive :
       {temp.Write("downloads/stanford-parser-3.9.2-models.jar", jar),
        temp.Write("downloads/stanford-parser-full-2018-10-17.zip",
                   ZipBytes({{"stanford-parser-full-2018-10-17/stanford-parser.jar", "classes"},
                             {"stanford-parser-full-2018-10-17/stanford-parser-3.9.2-models.jar",
                              jar}}))}) {
    SCOPED_TRACE(archive);
    fs::remove_all(temp.Path() + "/data");
    fs::remove(texts + "/de.par");
    driver->ForgetShown();
    driver->answers.listChoices.push_back(QStringLiteral("germanPCFG.ser.gz"));

    ChooseAndWait(archive);

    const auto shown = std::find_if(
        driver->answers.shown.begin(), driver->answers.shown.end(),
        [](const ui::TShownDialog& d) { return d.objectName == "ArchiveModelDialog"; });
    ASSERT_NE(shown, driver->answers.shown.end());
    ASSERT_EQ(shown->items.size(), 2);
    EXPECT_TRUE(shown->items[0].startsWith("englishPCFG.ser.gz (English), "))
        << shown->items[0].toStdString();
    EXPECT_TRUE(shown->items[1].startsWith("germanPCFG.ser.gz (German), "))
        << shown->items[1].toStdString();
    EXPECT_EQ(driver->form.ModelPath(), unpacked);
    EXPECT_EQ(ReadFile(unpacked), kGerman);
    EXPECT_EQ(driver->Text("lbParser"), "Parser:  germanPCFG.ser.gz");
    EXPECT_EQ(ModelText(), "German model: it gives trees only");
    driver->Click("btnRun");
    ASSERT_EQ(driver->Errors(), std::vector<std::string>{});
    EXPECT_TRUE(Result().starts_with("(ROOT (S (X Der) (X Hund)")) << Result();

    driver->answers.listChoices.push_back(std::nullopt);
    driver->ChooseModel(archive);
    EXPECT_EQ(driver->form.ModelPath(), unpacked) << "cancelled";
  }
}

// A damaged archive is refused with a message; the model chosen before stays, and so does the
// window's use.
TEST_F(ModelTest, ADamagedArchiveIsRefusedWithAMessage) {
  const std::string model = temp.Write("models/english.ser.gz", "language English\n");
  ChooseAndWait(model);
  const std::string german = "edu/stanford/nlp/models/lexparser/germanPCFG.ser.gz";
  const std::string jar = ZipBytes({{german, kGerman, false}});
  std::string badCrc = jar;
  badCrc[badCrc.find(kGerman) + 5] ^= 1;
  const std::string folder = temp.Path() + "/downloads/";
  const std::pair<std::string, std::string> cases[] = {
      {temp.Write("downloads/not-a-zip.zip", "<html>Not found</html>\n"),
       "\"" + folder + "not-a-zip.zip\" is not a zip archive, or it is cut short"},
      {temp.Write("downloads/cut-models.jar", jar.substr(0, jar.size() - 30)),
       "\"" + folder + "cut-models.jar\" is not a zip archive, or it is cut short"},
      {temp.Write("downloads/bad-models.jar", badCrc),
       "\"" + german + "\" in \"" + folder +
           "bad-models.jar\" is damaged: its content does not match its CRC-32."},
  };
  for (const auto& [archive, message] : cases) {
    SCOPED_TRACE(archive);
    driver->ForgetShown();
    driver->answers.listChoices.push_back(QStringLiteral("germanPCFG.ser.gz"));

    driver->ChooseModel(archive);

    ASSERT_EQ(driver->Errors().size(), 1u);
    EXPECT_EQ(driver->Errors()[0].rfind(message, 0), 0u) << driver->Errors()[0];
    EXPECT_EQ(driver->form.ModelPath(), model);
    EXPECT_EQ(ModelText(), "English model");
    EXPECT_TRUE(driver->Enabled("btnLoadParser"));
    EXPECT_TRUE(driver->Enabled("btnRun"));
    driver->answers.listChoices.clear();
  }
}

}  // namespace
