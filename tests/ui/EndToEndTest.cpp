// Whole runs as a person makes them: a real window, the real /bin/sh, the real java and the
// stand-in parser archive beside the program.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTimer>
#include <filesystem>

#include "FormDriver.h"
#include "TempFolder.h"

namespace {

namespace fs = std::filesystem;

class EndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string(QUILLMARK_STANDIN_JAR).empty())
      GTEST_SKIP() << "no Java compiler: the stand-in parser was not built";
    program = temp.MakeFolder("program") + "/";
    fs::copy_file(QUILLMARK_STANDIN_JAR, program + "stanford-parser.jar");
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

  bool ScriptLeft() const { return fs::exists(program + "result.sh"); }

  TTempFolder temp;
  std::string program, model, first, second;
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
  ASSERT_EQ(driver->desktop.errors, std::vector<std::string>{});
  ASSERT_EQ(driver->desktop.prompts.messages.size(), 1u);
  EXPECT_EQ(driver->desktop.prompts.messages[0].rfind("8 file(s), ", 0), 0u)
      << driver->desktop.prompts.messages[0];
  EXPECT_EQ(driver->desktop.openedFolders, std::vector<std::string>{second});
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

TEST_F(EndToEndTest, OneFileModeGathersTheTextsLastToFirst) {
  driver->ChooseModel(model);
  driver->Get<QCheckBox>("ckbOneFile")->setChecked(true);
  const std::string results = temp.MakeFolder("results");
  driver->desktop.saveNames.push_back(results + "/all texts");

  Run();

  EXPECT_EQ(driver->desktop.dialogFolders.back(),
            second);  // the save dialog opens in the current folder
  ASSERT_EQ(driver->desktop.prompts.messages.size(), 1u);
  EXPECT_EQ(driver->desktop.prompts.messages[0].rfind("8 file(s), ", 0), 0u);
  EXPECT_EQ(driver->desktop.openedFolders, std::vector<std::string>{results + "/"});
  const std::string output = ReadFile(results + "/all texts.tag");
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
  };
  const TCase cases[] = {
      {"missing model", [&] { driver->ChooseModel(temp.Path() + "/models/none.ser.gz"); }},
      {"missing text",
       [&] {
         driver->ChooseModel(model);
         fs::remove(second + "/b.txt");  // the last one, whose messages the console keeps
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    driver->desktop.prompts.messages.clear();
    c.spoil();
    Run();
    EXPECT_EQ(driver->desktop.prompts.messages,
              std::vector<std::string>{"The parsing failed with exit status 1."});
    EXPECT_TRUE(driver->desktop.openedFolders.empty());
    EXPECT_FALSE(ScriptLeft());
    // The console stays so that the parser's complaint can be read.
    EXPECT_TRUE(driver->form.ConsoleWindow().isVisible());
    EXPECT_TRUE(driver->form.ConsoleWindow().toPlainText().contains("Unable to open"));
    driver->form.ConsoleWindow().close();
  }
}

}  // namespace
