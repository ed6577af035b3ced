// Whole runs through the real window with the real Stanford Parser and its English model, as a
// user who fetched them with scripts/get-parser has them. Each model load costs seconds, so the
// runs are few and the texts short; the results are checked for their shape, not exact trees.
#include <gtest/gtest.h>
#include <locale.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QCheckBox>
#include <QSpinBox>
#include <QTimer>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>

#include "FormDriver.h"
#include "RunProgram.h"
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
    // Where runs record their finished texts: never the user's own.
    ::setenv("XDG_DATA_HOME", (temp.Path() + "/data").c_str(), 1);
    program = temp.MakeFolder("program") + "/";
    fs::create_symlink(kParserFolder + "stanford-parser.jar", program + "stanford-parser.jar");
    fs::copy_file(QUILLMARK_HELPER_JAR, program + "quillmark-texts.jar");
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

  void TearDown() override { ::unsetenv("XDG_DATA_HOME"); }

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
       "The parsing failed for 2 of 2 texts: " + fox + ", " + mary +
           " (exit status 1). 2 of 2 texts were not parsed; \"Select Unparsed\" ticks them.",
       false},
      {"missing text among good ones",
       [&] {
         driver->ChooseModel(model);
         fs::remove(mary);
       },
       "The parsing failed for 1 of 2 texts: " + mary +
           " (exit status 1). 1 of 2 texts were not parsed; \"Select Unparsed\" ticks them.",
       true},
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

// A small corpus of real English, with blanks and letters outside ASCII in the names.
class OneStartTest : public RealParserTest {
 protected:
  void SetUp() override {
    RealParserTest::SetUp();
    if (IsSkipped()) return;
    temp.Write("texts/two words.txt",
               "Colorless green ideas sleep furiously. \"Is it?\" she asked (twice).\n");
    temp.Write("texts/na\xC3\xAFve r\xC3\xA9sum\xC3\xA9.txt",
               "The na\xC3\xAFve student wrote a r\xC3\xA9sum\xC3\xA9 in 2019.\n\nIt was long!\n");
    temp.Write("texts/numbers.txt", "Mr. Smith paid $5.50 for three apples on Jan. 3rd.\n");
    driver->ChooseFolder(temp.Path() + "/texts", false);
    driver->ForgetShown();
    driver->ChooseModel(model);
  }

  std::map<std::string, std::string> Results() {
    std::map<std::string, std::string> results;
    for (const auto& entry : fs::recursive_directory_iterator(temp.Path()))
      if (entry.path().extension() == ".par") results[entry.path()] = ReadFile(entry.path());
    return results;
  }
  void StartOnce() {
    QCheckBox* box = driver->Get<QCheckBox>("ckbStartOnce");
    QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_TRUE(box->isChecked());
  }
};

TEST_F(OneStartTest, EveryResultIsTheSameAsWithAStartForEachText) {
  driver->Click("btnRun");
  ASSERT_EQ(driver->Messages().size(), 1u);
  const std::map<std::string, std::string> separately = Results();
  ASSERT_EQ(separately.size(), 5u);
  for (const auto& entry : separately) fs::remove(entry.first);
  driver->ForgetShown();
  StartOnce();

  driver->Click("btnRun");

  ASSERT_EQ(driver->Messages().size(), 1u);
  EXPECT_EQ(driver->Messages()[0].rfind("5 file(s), ", 0), 0u) << driver->Messages()[0];
  EXPECT_EQ(Results(), separately);
  ExpectParsed(separately.at(temp.Path() + "/texts/two words.par"), "(NNS ideas)");
}

TEST_F(OneStartTest, AMissingTextInTheMiddleIsNamedAndTheTextsAfterItAreParsed) {
  StartOnce();
  const std::string missing = temp.Path() + "/texts/na\xC3\xAFve r\xC3\xA9sum\xC3\xA9.txt";
  fs::remove(missing);

  driver->Click("btnRun");

  EXPECT_EQ(driver->Messages(),
            std::vector<std::string>{
                "The parsing failed for 1 of 5 texts: " + missing +
                " (exit status 2). 1 of 5 texts were not parsed; \"Select Unparsed\" ticks them."});
  ExpectParsed(ResultOf(temp.Path() + "/texts/numbers.txt"), "(NNP Smith)");
  ExpectParsed(ResultOf(temp.Path() + "/texts/two words.txt"), "(NNS ideas)");
  EXPECT_TRUE(driver->form.ConsoleWindow().toPlainText().contains("Could not open path"));
  driver->form.ConsoleWindow().close();
}

// The Java is killed while it parses a long text; a new start takes the texts after it.
TEST_F(OneStartTest, AJavaKilledInTheMiddleCostsOnlyTheTextItWasOn) {
  std::string longText;
  for (int i = 0; i < 300; ++i) longText += "The old man who lived by the sea told a long story. ";
  const std::string killed = temp.Write("texts/long.txt", longText);
  driver->ChooseFolder(temp.Path() + "/texts", false);
  driver->ForgetShown();
  StartOnce();
  // Only this run's Java: its list lies in a runtime folder of this test's own.
  const std::string runtime = temp.MakeFolder("runtime");
  ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  int killedJava = 0;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (killedJava || !driver->form.ConsoleWindow().toPlainText().contains(
                          QString::fromStdString("Parsing file: " + killed)))
      return;
    for (const auto& entry : fs::directory_iterator("/proc")) {
      const std::string line = ReadFile(entry.path() / "cmdline");
      if (line.find("quillmark.ParseTexts") == std::string::npos ||
          line.find(runtime) == std::string::npos)
        continue;
      killedJava = std::atoi(entry.path().filename().c_str());
      ::kill(killedJava, SIGKILL);
    }
  });
  poll.start(20);

  driver->Click("btnRun");

  ::unsetenv("XDG_RUNTIME_DIR");
  ASSERT_NE(killedJava, 0);
  ASSERT_EQ(driver->Messages().size(), 1u);
  EXPECT_EQ(driver->Messages()[0].rfind("The parsing failed for 1 of 6 texts: " + killed, 0), 0u)
      << driver->Messages()[0];
  ExpectParsed(ResultOf(temp.Path() + "/texts/numbers.txt"), "(NNP Smith)");
  ExpectParsed(ResultOf(temp.Path() + "/texts/two words.txt"), "(NNS ideas)");
  ExpectParsed(ResultOf(mary), "(NNP Mary)");
  driver->form.ConsoleWindow().close();
}

// In one-file mode, texts at a time has the one parser parse that many sentences at once: the
// combined result stays the same, byte for byte.
TEST_F(OneStartTest, OneFileResultIsTheSameWithSentencesInParallel) {
  QSpinBox* workers = driver->Get<QSpinBox>("spnWorkers");
  if (workers->maximum() < 2) GTEST_SKIP() << "one core: one at a time only";
  driver->Get<QCheckBox>("ckbOneFile")->setChecked(true);
  const std::string results = temp.MakeFolder("results");
  std::map<int, std::string> combined;
  for (const int atATime : {1, 2}) {
    workers->setValue(atATime);
    driver->answers.saveNames.push_back(
        QString::fromStdString(results + "/all" + std::to_string(atATime)));
    driver->ForgetShown();
    driver->Click("btnRun");
    ASSERT_EQ(driver->Messages().size(), 1u) << atATime;
    EXPECT_EQ(driver->Messages()[0].rfind("5 file(s), ", 0), 0u) << driver->Messages()[0];
    combined[atATime] = ReadFile(results + "/all" + std::to_string(atATime) + ".tag");
  }
  ExpectParsed(combined[1], "(NNS ideas)");
  EXPECT_EQ(combined[2], combined[1]);
}

// The session's locale for one scope: LANG as given, nothing above it.
class TSessionLocale {
 public:
  explicit TSessionLocale(const std::string& lang) {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
      if (const char* value = std::getenv(name)) saved_.emplace_back(name, value);
      ::unsetenv(name);
    }
    ::setenv("LANG", lang.c_str(), 1);
  }
  ~TSessionLocale() {
    ::unsetenv("LANG");
    for (const auto& [name, value] : saved_) ::setenv(name, value.c_str(), 1);
  }

 private:
  std::vector<std::pair<const char*, std::string>> saved_;
};

// A UTF-8 locale this system never generated, as on a minimal system, in a container or in a
// session started by ssh or cron: Java falls back to ASCII there.
std::string UngeneratedUtf8Locale() {
  for (const char* name : {"en_US.UTF-8", "xx_XX.UTF-8"}) {
    const locale_t locale = ::newlocale(LC_ALL_MASK, name, locale_t{});
    if (locale == locale_t{}) return name;
    ::freelocale(locale);
  }
  return "xx_XX.UTF-8";
}

// In a session whose locale is not UTF-8, each text is parsed under its own name, in both modes:
// a UTF-8 name and a Latin-1 one, beside look-alikes that Java would make of them, made after
// the texts were listed. No look-alike is read or written.
TEST_F(RealParserTest, EveryNameIsParsedAsItselfInALocaleThatIsNotUtf8) {
  const std::string folder = temp.MakeFolder("names") + "/";
  const std::string naive = temp.Write("names/na\xC3\xAFve.txt", "Dogs bark loudly.\n");
  const std::string latin = temp.Write("names/caf\xE9.txt", "Birds sing sweetly.\n");
  driver->ChooseFolder(folder.substr(0, folder.size() - 1), true);
  driver->ChooseModel(model);
  ASSERT_EQ(driver->form.TextList().Count(), 2);
  const std::vector<std::string> lookAlikes = {"na??ve.txt", "na\xEF\xBF\xBD\xEF\xBF\xBDve.txt",
                                               "caf?.txt", "caf\xEF\xBF\xBD.txt"};
  for (const std::string& name : lookAlikes) temp.Write("names/" + name, "Cats sleep.\n");
  for (const std::string& lang : {std::string("C"), UngeneratedUtf8Locale()}) {
    for (const bool once : {false, true}) {
      SCOPED_TRACE(lang + (once ? ", one start" : ", a start a text"));
      const TSessionLocale session(lang);
      QCheckBox* box = driver->Get<QCheckBox>("ckbStartOnce");
      if (box->isChecked() != once) QTest::mouseClick(box, Qt::LeftButton);
      driver->ForgetShown();

      driver->Click("btnRun");

      ASSERT_EQ(driver->Messages().size(), 1u);
      EXPECT_EQ(driver->Messages()[0].rfind("2 file(s), ", 0), 0u) << driver->Messages()[0];
      ExpectParsed(ResultOf(naive), "Dogs)");
      ExpectParsed(ResultOf(latin), "Birds)");
      for (const std::string& text : {naive, latin}) {
        EXPECT_EQ(ResultOf(text).find("Cats"), std::string::npos) << text;
        fs::remove(text.substr(0, text.rfind('.')) + ".par");
      }
      for (const std::string& name : lookAlikes) {
        EXPECT_EQ(ReadFile(folder + name), "Cats sleep.\n") << name;
        EXPECT_FALSE(fs::exists(folder + name.substr(0, name.rfind('.')) + ".par")) << name;
      }
      driver->form.ConsoleWindow().close();
    }
  }
}

// A file system of its own that holds 16 KB, mounted for one test; only root may mount one.
class TSmallFileSystem {
 public:
  explicit TSmallFileSystem(const std::string& folder) : folder_(folder) {
    mounted_ = ::geteuid() == 0 &&
               ::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=16k") == 0;
  }
  ~TSmallFileSystem() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  bool Mounted() const { return mounted_; }

 private:
  std::string folder_;
  bool mounted_ = false;
};

// A result cut short by a full disk is a failed text, never a success, in both modes; the text
// before it, whose result fitted, is not.
TEST_F(RealParserTest, AResultCutShortByAFullDiskFailsItsText) {
  const std::string full = temp.MakeFolder("full");
  const TSmallFileSystem small(full);
  if (!small.Mounted()) GTEST_SKIP() << "needs root, to mount a small file system";
  const std::string fits = temp.Write("full/a/short.txt", "Dogs bark.\n");
  std::string sentences;
  for (int i = 0; i < 29; ++i)
    sentences += "The old farmer who lived near the river sold his horses in the spring. ";
  const std::string cut = temp.Write("full/b/long.txt", sentences);
  driver->ChooseFolder(full + "/a", true);
  driver->ChooseFolder(full + "/b", false);
  driver->ChooseModel(model);
  for (const bool once : {false, true}) {
    SCOPED_TRACE(once ? "one start" : "a start a text");
    QCheckBox* box = driver->Get<QCheckBox>("ckbStartOnce");
    if (box->isChecked() != once) QTest::mouseClick(box, Qt::LeftButton);
    driver->ForgetShown();

    driver->Click("btnRun");

    ASSERT_EQ(driver->Messages().size(), 1u);
    EXPECT_EQ(driver->Messages()[0].rfind("The parsing failed for 1 of 2 texts: " + cut + " (", 0),
              0u)
        << driver->Messages()[0];
    ExpectParsed(ResultOf(fits), "(NNS Dogs)");
    EXPECT_TRUE(driver->answers.openedFolders.empty());
    driver->form.ConsoleWindow().close();
    for (const std::string& text : {fits, cut})
      fs::remove(text.substr(0, text.rfind('.')) + ".par");
  }
}

// On Windows, where cmd cannot learn a writer's status, the program's helper runs the parser and
// fails it when its result was cut. That rests on the parser writing its result through Java's
// standard output: shown with the real one, /dev/full standing for a full disk.
TEST_F(RealParserTest, TheHelperFailsTheParserWhoseResultWasCutAndChangesNothingElse) {
  const std::string result = temp.Path() + "/fox.par";
  const auto run = [&](bool whole, const std::string& output) {
    QStringList command = {"-mx500m", "-cp",
                           Q(program + "stanford-parser.jar:" + program + "quillmark-texts.jar")};
    if (whole) command << "quillmark.WholeOutput";
    command << "edu.stanford.nlp.parser.lexparser.LexicalizedParser"
            << "-outputFormat"
            << "penn,typedDependencies" << Q(model) << Q(fox);
    return RunJavaInto(output, command);
  };
  EXPECT_EQ(run(false, "/dev/full").status, 0) << "Java never tells of a failed write";
  const TOutcome cut = run(true, "/dev/full");
  EXPECT_EQ(cut.status, 1) << cut.output;
  EXPECT_NE(cut.output.find("Could not write the whole result."), std::string::npos) << cut.output;

  ASSERT_EQ(run(false, result).status, 0);
  const std::string alone = ReadFile(result);
  ExpectParsed(alone, "(NN fox)");
  const TOutcome whole = run(true, result);
  EXPECT_EQ(whole.status, 0) << whole.output;
  EXPECT_EQ(ReadFile(result), alone);
}

}  // namespace
