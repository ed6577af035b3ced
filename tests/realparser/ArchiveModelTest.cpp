// The parser's real models archive, as its release has it (stanford-parser-3.9.2-models.jar, 627
// MB), chosen in "Load Parser": its 17 models are listed with their languages, the German one is
// unpacked into the user's data folder byte for byte, asked what it is, and parses.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "FormDriver.h"
#include "TempFolder.h"

namespace {

namespace fs = std::filesystem;

// The folder the build names as QUILLMARK_REAL_PARSER, ending in a slash so that file names join
// to it by plain concatenation.
const std::string kParserFolder = QUILLMARK_REAL_PARSER "/";

TEST(ArchiveModelTest, AModelOfTheRealModelsArchiveIsUnpackedAndParses) {
  // A file named "unreachable" in that folder marks a failed fetch; its text is the reason given
  // with the skip, so the test skips instead of failing.
  if (fs::exists(kParserFolder + "unreachable"))
    GTEST_SKIP() << "the real parser could not be fetched: "
                 << ReadFile(kParserFolder + "unreachable");
  const std::string archive = kParserFolder + "stanford-parser-3.9.2-models.jar";
  ASSERT_TRUE(fs::exists(archive)) << "no models archive; ctest fetches it first";
  // XDG_DATA_HOME points into this temporary folder, so the unpacked model lands under its data
  // subfolder, where the checks below look for it.
  TTempFolder temp;
  ::setenv("XDG_DATA_HOME", (temp.Path() + "/data").c_str(), 1);
  const std::string program = temp.MakeFolder("program") + "/";
  fs::create_symlink(kParserFolder + "stanford-parser.jar", program + "stanford-parser.jar");
  fs::copy_file(QUILLMARK_HELPER_JAR, program + "quillmark-texts.jar");
  const std::string text =
      temp.Write("texts/de.txt", "Der Hund l\303\244uft schnell \303\274ber die Stra\303\237e .\n");
  TFormDriver driver(program);
  driver.ChooseFolder(temp.Path() + "/texts");
  // The queued choice is what the driver answers when the archive's dialog asks which model to
  // take, so the German model is the one unpacked.
  driver.answers.listChoices.push_back(QStringLiteral("germanPCFG.ser.gz"));

  driver.ChooseModel(archive);

  ASSERT_EQ(driver.Errors(), std::vector<std::string>{});
  const auto shown =
      std::find_if(driver.answers.shown.begin(), driver.answers.shown.end(),
                   [](const ui::TShownDialog& d) { return d.objectName == "ArchiveModelDialog"; });
  ASSERT_NE(shown, driver.answers.shown.end());
  EXPECT_EQ(shown->items.size(), 17);
  // Each item begins with the model's file name and its language in parentheses, then ", "; only
  // that start is checked, so the rest of the item may vary.
  for (const char* model : {"englishPCFG.ser.gz (English), ", "xinhuaPCFG.ser.gz (Chinese), ",
                            "frenchFactored.ser.gz (French), ", "arabicFactored.ser.gz (Arabic), "})
    EXPECT_TRUE(std::any_of(shown->items.begin(), shown->items.end(), [&](const QString& item) {
      return item.startsWith(model);
    })) << model;
  // The data folder, then quillmark/models, then the archive's name without ".jar", then the
  // model's file name.
  const std::string unpacked =
      temp.Path() + "/data/quillmark/models/stanford-parser-3.9.2-models/germanPCFG.ser.gz";
  EXPECT_EQ(driver.form.ModelPath(), unpacked);
  EXPECT_EQ(ReadFile(unpacked), ReadFile(kParserFolder + "models/germanPCFG.ser.gz"));
  // The label starts with "Asking" while the model is queried in the background; this waits up to
  // 120 s for the answer.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return !driver.Text("lblModel").startsWith(QStringLiteral("Asking")); }, 120000));
  EXPECT_EQ(driver.Text("lblModel"), QStringLiteral("German model: it gives trees only"));

  driver.Click("btnRun");

  ASSERT_EQ(driver.Messages().size(), 1u);
  // rfind with position 0 matches only at the start, so this checks that the message begins with
  // the file count.
  EXPECT_EQ(driver.Messages()[0].rfind("1 file(s), ", 0), 0u) << driver.Messages()[0];
  const std::string result = ReadFile(temp.Path() + "/texts/de.par");
  EXPECT_NE(result.find("Stra\303\237e"), std::string::npos) << result;
  EXPECT_NE(result.find("(ROOT"), std::string::npos) << result;
  ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
