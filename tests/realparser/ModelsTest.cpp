// Every model get-parser puts in place, through the real window with the real parser: one short
// sentence in the model's language, in UTF-8. The model is asked what it is, and its run gets the
// command it needs. One test a model, so that ctest runs them side by side.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <filesystem>

#include "FormDriver.h"
#include "TempFolder.h"

namespace {

namespace fs = std::filesystem;

const std::string kParserFolder = QUILLMARK_REAL_PARSER "/";

struct TLanguage {
  const char* name;
  const char* sentence;
  std::vector<std::string> words;  // what must come back byte for byte
  bool typedDependencies;
};

const TLanguage kEnglish{"English",
                         "The na\xC3\xAFve caf\xC3\xA9 owner smiled .\n",
                         {"na\xC3\xAFve", "caf\xC3\xA9"},
                         true};
// The treebank's segmentation, words apart.
const TLanguage kChinese{
    "Chinese",
    "\xE6\x88\x91 \xE5\x96\x9C\xE6\xAC\xA2 \xE8\xBF\x99 \xE6\x9C\xAC "
    "\xE4\xB9\xA6 \xE3\x80\x82\n",
    {"\xE6\x88\x91", "\xE5\x96\x9C\xE6\xAC\xA2", "\xE8\xBF\x99", "\xE4\xB9\xA6"},
    true};
// The segmenting model takes the characters as they are written, and finds the words itself.
const TLanguage kChineseUnsegmented{
    "Chinese",
    "\xE6\x88\x91\xE5\x96\x9C\xE6\xAC\xA2\xE8\xBF\x99\xE6\x9C\xAC\xE4\xB9\xA6\xE3\x80\x82\n",
    {"\xE6\x88\x91", "\xE5\x96\x9C", "\xE6\xAC\xA2", "\xE8\xBF\x99", "\xE4\xB9\xA6"},
    true};
const TLanguage kGerman{"German",
                        "Der Hund l\303\244uft schnell \303\274ber die Stra\303\237e .\n",
                        {"l\xC3\xA4uft", "\303\274ber", "Stra\303\237e"},
                        false};
const TLanguage kFrench{"French",
                        "Le gar\xC3\xA7on a mang\xC3\xA9 une pomme .\n",
                        {"gar\xC3\xA7on", "mang\xC3\xA9"},
                        false};
const TLanguage kSpanish{"Spanish",
                         "El ni\xC3\xB1o comi\xC3\xB3 una manzana .\n",
                         {"ni\xC3\xB1o", "comi\xC3\xB3"},
                         false};
// In the treebank's segmentation, in Arabic letters.
const TLanguage kArabic{
    "Arabic",
    "\xD8\xB0\xD9\x87\xD8\xA8 \xD8\xA7\xD9\x84\xD9\x88\xD9\x84\xD8\xAF "
    "\330\247\331\204\331\211 \330\247\331\204\331\205\330\257\330\261\330\263\xD8\xA9 .\n",
    {"\xD8\xB0\xD9\x87\xD8\xA8", "\xD8\xA7\xD9\x84\xD9\x88\xD9\x84\xD8\xAF",
     "\xD8\xA7\xD9\x84\xD9\x85\xD8\xAF\xD8\xB1\xD8\xB3\xD8\xA9"},
    false};

struct TModel {
  const char* file;  // in the models folder
  const TLanguage* language;
};

std::ostream& operator<<(std::ostream& out, const TModel& model) { return out << model.file; }

class ModelsTest : public ::testing::TestWithParam<TModel> {
 protected:
  void SetUp() override {
    if (fs::exists(kParserFolder + "unreachable"))
      GTEST_SKIP() << "the real parser could not be fetched: "
                   << ReadFile(kParserFolder + "unreachable");
    ASSERT_TRUE(fs::exists(kParserFolder + "models/" + GetParam().file))
        << "no models in " << kParserFolder
        << "; ctest fetches them first, or run scripts/get-parser with that folder";
    ::setenv("XDG_DATA_HOME", (temp.Path() + "/data").c_str(), 1);
    program = temp.MakeFolder("program") + "/";
    for (const char* archive : {"stanford-parser.jar", "ejml-0.23.jar"})
      fs::create_symlink(kParserFolder + archive, program + archive);
    fs::copy_file(QUILLMARK_HELPER_JAR, program + "quillmark-texts.jar");
    text = temp.Write("texts/sentence.txt", GetParam().language->sentence);
    driver = std::make_unique<TFormDriver>(program);
    driver->ChooseFolder(temp.Path() + "/texts");
    driver->ChooseModel(kParserFolder + "models/" + GetParam().file);
    // Asked in the background; a run started now would wait for it, as a run later does not.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !driver->Text("lblModel").startsWith(QStringLiteral("Asking")); }, 120000));
  }
  void TearDown() override { ::unsetenv("XDG_DATA_HOME"); }

  // A run that succeeds, and a result holding a tree with every word, and typed dependencies
  // exactly where the language has them.
  void ExpectParsed(const std::string& result) {
    const TLanguage& language = *GetParam().language;
    EXPECT_NE(result.find("(ROOT"), std::string::npos) << result;
    for (const std::string& word : language.words)
      EXPECT_NE(result.find(word), std::string::npos) << word << " in\n" << result;
    EXPECT_EQ(result.find("(ROOT-0") != std::string::npos ||
                  result.find("root(ROOT-0") != std::string::npos,
              language.typedDependencies)
        << result;
  }
  void Run() {
    driver->ForgetShown();
    driver->Click("btnRun");
    ASSERT_EQ(driver->Errors(), std::vector<std::string>{});
    ASSERT_EQ(driver->Messages().size(), 1u);
    EXPECT_EQ(driver->Messages()[0].rfind("1 file(s), ", 0), 0u)
        << driver->Messages()[0] << "\n"
        << driver->form.ConsoleWindow().toPlainText().toStdString();
  }
  std::string Result() const { return ReadFile(temp.Path() + "/texts/sentence.par"); }

  TTempFolder temp;
  std::string program, text;
  std::unique_ptr<TFormDriver> driver;
};

TEST_P(ModelsTest, ParsesASentenceOfItsLanguage) {
  const TLanguage& language = *GetParam().language;
  EXPECT_EQ(driver->Text("lblModel").toStdString().rfind(std::string(language.name) + " model", 0),
            0u)
      << driver->Text("lblModel").toStdString();
  Run();
  ExpectParsed(Result());
}

INSTANTIATE_TEST_SUITE_P(
    EveryModel, ModelsTest,
    ::testing::Values(
        TModel{"englishPCFG.ser.gz", &kEnglish}, TModel{"englishPCFG.caseless.ser.gz", &kEnglish},
        TModel{"englishFactored.ser.gz", &kEnglish}, TModel{"englishRNN.ser.gz", &kEnglish},
        TModel{"wsjPCFG.ser.gz", &kEnglish}, TModel{"wsjFactored.ser.gz", &kEnglish},
        TModel{"wsjRNN.ser.gz", &kEnglish}, TModel{"chinesePCFG.ser.gz", &kChinese},
        TModel{"chineseFactored.ser.gz", &kChinese}, TModel{"xinhuaPCFG.ser.gz", &kChinese},
        TModel{"xinhuaFactored.ser.gz", &kChinese},
        TModel{"xinhuaFactoredSegmenting.ser.gz", &kChineseUnsegmented},
        TModel{"germanPCFG.ser.gz", &kGerman}, TModel{"germanFactored.ser.gz", &kGerman},
        TModel{"frenchFactored.ser.gz", &kFrench}, TModel{"spanishPCFG.ser.gz", &kSpanish},
        TModel{"arabicFactored.ser.gz", &kArabic}),
    [](const ::testing::TestParamInfo<TModel>& info) {
      std::string name = info.param.file;
      name = name.substr(0, name.find(".ser.gz"));
      std::replace(name.begin(), name.end(), '.', '_');
      return name;
    });

// One model of each kind that needs more than the described command: trees only with its
// encoding named (German), and EJML (RNN). One start and one-file mode give the same.
using ModelKindsTest = ModelsTest;

TEST_P(ModelKindsTest, OneStartAndOneFileFitTheModelToo) {
  Run();
  const std::string separately = Result();
  ExpectParsed(separately);
  fs::remove(temp.Path() + "/texts/sentence.par");
  QTest::mouseClick(driver->Get<QCheckBox>("ckbStartOnce"), Qt::LeftButton);
  Run();
  EXPECT_EQ(Result(), separately);

  driver->Get<QCheckBox>("ckbOneFile")->setChecked(true);
  driver->answers.saveNames.push_back(QString::fromStdString(temp.Path() + "/all"));
  Run();
  ExpectParsed(ReadFile(temp.Path() + "/all.tag"));
}

INSTANTIATE_TEST_SUITE_P(EachKind, ModelKindsTest,
                         ::testing::Values(TModel{"germanPCFG.ser.gz", &kGerman},
                                           TModel{"wsjRNN.ser.gz", &kEnglish}),
                         [](const ::testing::TestParamInfo<TModel>& info) {
                           std::string name = info.param.file;
                           return name.substr(0, name.find(".ser.gz"));
                         });

}  // namespace
