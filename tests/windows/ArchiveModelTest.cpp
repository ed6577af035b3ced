// "Load Parser" given the parser's models archive, or the zip holding it, on Windows: an archive
// whose folder is named beyond the code pages is read by its UTF-16 name, the chosen model is
// unpacked into %LOCALAPPDATA%\Quillmark\models and parsed with; a damaged one is refused.
#include <gtest/gtest.h>

#include <algorithm>

#include "FormDriver.h"
#include "WindowsFiles.h"
#include "ZipWriter.h"
#include "platform/platform.h"

namespace {

// The English entry's content: the first test compares the unpacked model with it, and the second
// flips one bit inside it.
const std::string kModel = "a model for the stand-in";

// Each test starts with a program folder holding placeholder archives and a texts folder with one
// text, and a driver that has already chosen that folder.
class ArchiveModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    program = temp.MakeFolder("program") + "\\";
    temp.Write("program\\stanford-parser.jar", "archive");
    temp.Write("program\\quillmark-texts.jar", "entry point");
    texts = temp.MakeFolder("texts");
    temp.Write("texts\\one.txt", "one");
    driver = std::make_unique<TFormDriver>(program);
    driver->ChooseFolder(texts);
  }
  // Removes what a test unpacked, so that it does not stay in the user's data folder after the
  // test.
  void TearDown() override { RemoveFolder(unpackedFolder); }
  static void RemoveFolder(const std::string& folder) {
    std::error_code ignored;
    // Errors are ignored, so removing a folder that was never made does not fail.
    std::filesystem::remove_all(platform::StreamPath(folder), ignored);
  }

  // Declared first, so it is constructed before the folder and the driver and destroyed after
  // them.
  TSearchPathFirst java{FromHost(QUILLMARK_JAVA_FOLDER)};  // the stand-in parser
  TWindowsFolder temp;
  std::string program, texts;
  // A name of this process's own in the user's data folder, which is the prefix's.
  const std::string stem = "quillmark-test-" + std::to_string(::GetCurrentProcessId()) + "-models";
  const std::string unpackedFolder = platform::UserDataFolder() + "models\\" + stem;
  std::unique_ptr<TFormDriver> driver;
};

TEST_F(ArchiveModelTest, AModelIsUnpackedFromTheArchiveOrItsZipAndParsesWith) {
  // Two model entries, so choosing from a list is needed; the queued answer picks the English one.
  const std::string jar =
      ZipBytes({{"edu/stanford/nlp/models/lexparser/englishPCFG.ser.gz", kModel},
                {"edu/stanford/nlp/models/lexparser/germanPCFG.ser.gz", "other", false}});
  // The same jar twice: once as it is, once inside a zip beside a README, with entry names using
  // both kinds of separator.
  for (const std::string& archive :
       {temp.Write("\xC5\x81\xC3\xB3\x64\xC5\xBA downloads\\" + stem + ".jar", jar),
        temp.Write("\xE6\x97\xA5\xE6\x9C\xAC\\stanford-parser-full.zip",
                   ZipBytes({{"stanford-parser-full\\README.txt", "x"},
                             {"stanford-parser-full/" + stem + ".jar", jar}}))}) {
    SCOPED_TRACE(archive);
    // Cleared before each archive, so the second pass must unpack again rather than find the first
    // pass's file.
    RemoveFolder(unpackedFolder);
    driver->ForgetShown();
    driver->answers.listChoices.push_back(QStringLiteral("englishPCFG.ser.gz"));

    driver->ChooseModel(archive);

    ASSERT_EQ(driver->Errors(), std::vector<std::string>{});
    const std::string unpacked = unpackedFolder + "\\englishPCFG.ser.gz";
    EXPECT_EQ(driver->form.ModelPath(), unpacked);
    EXPECT_EQ(ReadWindowsFile(unpacked), kModel);
    EXPECT_EQ(driver->Text("lbParser"), "Parser:  englishPCFG.ser.gz");
    driver->ForgetShown();
    driver->Click("btnRun");
    ASSERT_EQ(driver->Messages().size(), 1u);
    EXPECT_EQ(driver->Messages()[0].rfind("1 file(s), ", 0), 0u) << driver->Messages()[0];
    EXPECT_EQ(ReadWindowsFile(texts + "\\one.par"), "(ROOT one)\r\n");
  }
}

TEST_F(ArchiveModelTest, ADamagedArchiveIsRefusedWithAMessage) {
  std::string jar =
      ZipBytes({{"edu/stanford/nlp/models/lexparser/englishPCFG.ser.gz", kModel, false}});
  // Flipping one bit leaves the entry's recorded CRC-32 unchanged, so reading it finds a mismatch.
  jar[jar.find(kModel) + 3] ^= 1;
  const std::string archive = temp.Write("\xC5\x81\xC3\xB3\x64\xC5\xBA\\" + stem + ".jar", jar);
  driver->answers.listChoices.push_back(QStringLiteral("englishPCFG.ser.gz"));

  driver->ChooseModel(archive);

  ASSERT_EQ(driver->Errors().size(), 1u);
  EXPECT_EQ(driver->Errors()[0], "\"edu/stanford/nlp/models/lexparser/englishPCFG.ser.gz\" in \"" +
                                     archive +
                                     "\" is damaged: its content does not match its CRC-32.");
  // A refused model leaves no model chosen and nothing unpacked.
  EXPECT_EQ(driver->form.ModelPath(), "");
  EXPECT_FALSE(
      std::filesystem::exists(platform::StreamPath(unpackedFolder + "\\englishPCFG.ser.gz")));
}

}  // namespace
