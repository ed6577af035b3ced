// Whole runs through the real window with the real Stanford Parser and its English model, as a
// user who fetched them with scripts/get-parser has them. Each model load costs seconds, so the
// runs are few and the texts short; the results are checked for their shape, not exact trees.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <filesystem>

#include "FormDriver.h"
#include "TempFolder.h"

namespace {

namespace fs = std::filesystem;

const std::string kParserFolder = QUILLMARK_REAL_PARSER "/";

class RealParserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (fs::exists(kParserFolder + "unreachable"))
      GTEST_SKIP() << "the real parser could not be fetched: "
                   << ReadFile(kParserFolder + "unreachable");
    ASSERT_TRUE(fs::exists(kParserFolder + "englishPCFG.ser.gz"))
        << "no real parser in " << kParserFolder
        << "; ctest fetches it first, or run scripts/get-parser with that folder";
    program = temp.MakeFolder("program") + "/";
    fs::create_symlink(kParserFolder + "stanford-parser.jar", program + "stanford-parser.jar");
    model = kParserFolder + "englishPCFG.ser.gz";
    fox = temp.Write("texts/fox.txt", "The quick brown fox jumps over the lazy dog.\n");
    // A name that is not ASCII reaches the parser intact. Its folder is chosen second, so the
    // texts are listed in this order.
    mary = temp.Write("more/caf\xC3\xA9 notes.txt", "Mary saw John. She waved to him.\n");
    driver = std::make_unique<TFormDriver>(program);
    driver->ChooseFolder(temp.Path() + "/texts");
    driver->ChooseFolder(temp.Path() + "/more", false);
  }

  static std::string ResultOf(const std::string& text) {
    return ReadFile(text.substr(0, text.rfind('.')) + ".par");
  }

  // A real tree and real typed dependencies, not merely some output.
  static void ExpectParsed(const std::string& output, const std::string& word) {
    EXPECT_NE(output.find("(ROOT"), std::string::npos) << output;
    EXPECT_NE(output.find("nsubj("), std::string::npos) << output;
    EXPECT_NE(output.find(word), std::string::npos) << output;
  }

  TTempFolder temp;
  std::string program, model, fox, mary;
  std::unique_ptr<TFormDriver> driver;
};

TEST_F(RealParserTest, PerFileRunWritesATreeAndDependenciesBesideEachText) {
  driver->ChooseModel(model);

  driver->Click("btnRun");

  const std::vector<std::string> messages = driver->Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("2 file(s), ", 0), 0u) << messages[0];
  EXPECT_EQ(driver->answers.openedFolders, std::vector<std::string>{temp.Path() + "/more"});
  ExpectParsed(ResultOf(fox), "(NN fox)");
  ExpectParsed(ResultOf(mary), "(NNP Mary)");
  EXPECT_EQ(ResultOf(fox).find("Mary"), std::string::npos);
}

TEST_F(RealParserTest, OneFileRunGathersEveryTextInOneResult) {
  temp.Write("third/linguists.txt", "Linguists parse sentences.\n");
  driver->ChooseFolder(temp.Path() + "/third", false);
  driver->ChooseModel(model);
  driver->Get<QCheckBox>("ckbOneFile")->setChecked(true);
  const std::string results = temp.MakeFolder("results");
  driver->answers.saveNames.push_back(QString::fromStdString(results + "/all"));

  driver->Click("btnRun");

  const std::vector<std::string> messages = driver->Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("3 file(s), ", 0), 0u) << messages[0];
  const std::string output = ReadFile(results + "/all.tag");
  for (const char* word : {"(NN fox)", "(NNP Mary)", "(NNS Linguists)"}) ExpectParsed(output, word);
}

// The parser ends with status 1 and names the file it could not open, in both cases; the text it
// could open is still parsed.
TEST_F(RealParserTest, MissingModelOrTextFailsTheRunAndShowsWhy) {
  struct TCase {
    const char* name;
    std::function<void()> spoil;
    std::string message;
    bool foxParsed;
  };
  const TCase cases[] = {
      {"missing model", [&] { driver->ChooseModel(temp.Path() + "/none.ser.gz"); },
       "The parsing failed for 2 of 2 texts: " + fox + ", " + mary + " (exit status 1).", false},
      {"missing text among good ones",
       [&] {
         driver->ChooseModel(model);
         fs::remove(mary);
       },
       "The parsing failed for 1 of 2 texts: " + mary + " (exit status 1).", true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    driver->ForgetShown();
    c.spoil();

    driver->Click("btnRun");

    EXPECT_EQ(driver->Messages(), std::vector<std::string>{c.message});
    EXPECT_TRUE(driver->answers.openedFolders.empty());
    EXPECT_TRUE(driver->form.ConsoleWindow().toPlainText().contains("Unable to open"));
    if (c.foxParsed) ExpectParsed(ResultOf(fox), "(NN fox)");
    driver->form.ConsoleWindow().close();
  }
}

}  // namespace
