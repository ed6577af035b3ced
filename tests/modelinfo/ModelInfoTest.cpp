// Asking a model what it is: the helper's answer as read, and the answers remembered by model
// file, with the real java, the program's helper and the stand-in parser.
#include <gtest/gtest.h>

#include <filesystem>

#include "TempFolder.h"
#include "modelinfo/ModelCache.h"
#include "modelinfo/ModelInfo.h"

namespace {

namespace fs = std::filesystem;
using modelinfo::TModelInfo;

// ReadAnswer only turns a captured run into a TModelInfo, so every outcome can be checked without
// Java. The cases show the order the reader keeps: a run that never started is "Java could not be
// started"; a "problem" line becomes the problem word for word, even when earlier lines set
// traits; an answer without a problem line that stops before all four traits is unknown, with the
// exit status in the message, even for status 0.
TEST(ModelAnswer, ReadsWhatTheHelperSays) {
  // As the "no Java" case shows, a run whose first member is false never started, whatever its
  // status and output.
  struct TCase {
    const char* what;
    platform::TCapturedRun run;
    bool known;
    jobs::TModelTraits traits;
    std::string problem;
  };
  // The first line and the language-pack line are not traits: the expected result holds only the
  // four traits, so the reader passes over lines it does not know.
  const std::string german =
      "Initializing lexicon scores ... \n"
      "language-pack edu.stanford.nlp.trees.international.negra.NegraPennLanguagePack\n"
      "language German\ntyped-dependencies no\nencoding ISO-8859-1\nneeds-ejml no\n";
  const TCase cases[] = {
      {"a German model", {true, 0, german}, true, {"German", false, "ISO-8859-1", false}, ""},
      {"an answer with CR LF",
       {true, 0,
        "language English\r\ntyped-dependencies yes\r\n"
        "encoding UTF-8\r\nneeds-ejml yes\r\n"},
       true,
       {"English", true, "UTF-8", true},
       ""},
      {"no Java", {false, 0, ""}, false, {}, "Java could not be started"},
      {"a broken model",
       {true, 1, "problem java.io.StreamCorruptedException: bad\n"},
       false,
       {},
       "java.io.StreamCorruptedException: bad"},
      {"EJML missing",
       {true, 1, "needs-ejml yes\nproblem java.lang.NoClassDefFoundError: x\n"},
       false,
       {"", true, "UTF-8", true},
       "java.lang.NoClassDefFoundError: x"},
      {"an answer cut short",
       {true, 0, "language German\n"},
       false,
       {},
       "the model could not be asked (exit status 0)"},
      {"a helper that is missing",
       {true, 1, ""},
       false,
       {},
       "the model could not be asked (exit status 1)"},
  };
  // Each field is compared on its own, and each failure is tagged with the case's `what`, so a
  // wrong answer names both the case and the field.
  for (const TCase& c : cases) {
    const TModelInfo info = modelinfo::ReadAnswer(c.run);
    EXPECT_EQ(info.Known, c.known) << c.what;
    EXPECT_EQ(info.Traits.Language, c.traits.Language) << c.what;
    EXPECT_EQ(info.Traits.TypedDependencies, c.traits.TypedDependencies) << c.what;
    EXPECT_EQ(info.Traits.Encoding, c.traits.Encoding) << c.what;
    EXPECT_EQ(info.Traits.NeedsEjml, c.traits.NeedsEjml) << c.what;
    EXPECT_EQ(info.Problem, c.problem) << c.what;
  }
}

// Each test gets a fresh parser folder holding a copy of the built parser jar, so a test can add
// or remove jars without touching the others. The cache file sits in folders below the temporary
// folder that the test never makes itself.
class AskModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The jar path is empty when the build could not make it: the test is skipped, not failed.
    if (std::string(QUILLMARK_STANDIN_JAR).empty())
      GTEST_SKIP() << "no Java compiler: the stand-in parser was not built";
    parser = temp.MakeFolder("parser") + "/";
    fs::copy_file(QUILLMARK_STANDIN_JAR, parser + "stanford-parser.jar");
    cache = temp.Path() + "/data/quillmark/model-info";
  }
  TModelInfo Ask(const std::string& model) {
    // AskModel takes the helper jar, the parser folder and the model path, and checks the cache
    // before asking Java.
    return modelinfo::AskModel({QUILLMARK_HELPER_JAR, parser, model}, cache);
  }

  TTempFolder temp;
  std::string parser, cache;
};

// The model tells, not its name; EJML is noticed as the model loads it.
TEST_F(AskModelTest, TheModelItselfTells) {
  // The file name points to one language and the contents to another; the test expects the
  // contents to win.
  const TModelInfo german = Ask(temp.Write("englishPCFG.ser.gz",
                                           "language German\ntyped-dependencies no\n"
                                           "encoding ISO-8859-1\n"));
  EXPECT_TRUE(german.Known) << german.Problem;
  EXPECT_EQ(german.Traits.Language, "German");
  EXPECT_FALSE(german.Traits.TypedDependencies);
  EXPECT_EQ(german.Traits.Encoding, "ISO-8859-1");
  EXPECT_FALSE(german.Traits.NeedsEjml);

  // This model asks for EJML and the parser folder has no EJML jar yet, so the first ask fails but
  // still reports NeedsEjml.
  const std::string rnn = temp.Write("rnn.ser.gz", "needs-ejml yes\n");
  const TModelInfo missing = Ask(rnn);
  EXPECT_FALSE(missing.Known);
  EXPECT_TRUE(missing.Traits.NeedsEjml);
  // Once the EJML jar is in the parser folder, the same model is asked again, because the failed
  // answer was not kept. The model gives no language, and the answer reads English.
  fs::copy_file(QUILLMARK_STANDIN_EJML_JAR, parser + "ejml-0.23.jar");
  const TModelInfo there = Ask(rnn);
  EXPECT_TRUE(there.Known) << there.Problem;
  EXPECT_EQ(there.Traits.Language, "English");
  EXPECT_TRUE(there.Traits.NeedsEjml);
}

// Remembered by path, size and time; what could not be asked is asked again.
TEST_F(AskModelTest, AnswersAreRememberedByModelFile) {
  const std::string model = temp.Write("m.ser.gz", "language Chinese\n");
  // Nothing is remembered before the first ask; after it, Remembered returns the same traits that
  // Ask returned.
  EXPECT_FALSE(modelinfo::Remembered(cache, model).has_value());
  EXPECT_EQ(Ask(model).Traits.Language, "Chinese");
  ASSERT_TRUE(modelinfo::Remembered(cache, model).has_value());
  EXPECT_EQ(modelinfo::Remembered(cache, model)->Traits.Language, "Chinese");

  fs::remove(parser + "stanford-parser.jar");  // nothing can be asked any more
  EXPECT_EQ(Ask(model).Traits.Language, "Chinese") << "from memory";
  const std::string other = temp.Write("other.ser.gz", "language German\n");
  EXPECT_FALSE(Ask(other).Known);
  EXPECT_FALSE(modelinfo::Remembered(cache, other).has_value()) << "a failure is not remembered";

  const platform::TFileStamp stamp = *platform::FileStamp(model);
  temp.Write("m.ser.gz", "language German\n");  // same size, another time
  // Moving the time five seconds forward gives the file a new stamp. Remembered looks up the
  // current stamp and finds nothing, while FindTraits with the old stamp still finds the old
  // entry.
  fs::last_write_time(model, fs::last_write_time(model) + std::chrono::seconds(5));
  EXPECT_FALSE(modelinfo::Remembered(cache, model).has_value());
  EXPECT_TRUE(modelinfo::FindTraits(cache, model, stamp).has_value()) << "kept for that time";
}

// Java would read a name that is not UTF-8 as another name, which may be another model's: such a
// model is not asked, and its run uses the English models' command.
TEST_F(AskModelTest, ANameJavaWouldReadAsAnotherIsNotAsked) {
  const TModelInfo named = Ask(temp.Write("caf\xC3\xA9.ser.gz", "language German\n"));
  EXPECT_TRUE(named.Known) << named.Problem;
  EXPECT_EQ(named.Traits.Language, "German");
  const TModelInfo latin1 = Ask(temp.Write("caf\xE9.ser.gz", "language German\n"));
  EXPECT_FALSE(latin1.Known);
  EXPECT_EQ(latin1.Problem, "its name cannot reach Java unchanged");
}

// A path may hold any byte but NUL, new lines too; another path's answer is never taken.
TEST_F(AskModelTest, TheCacheKeepsEveryPathApart) {
  // StoreTraits and FindTraits are used directly with a made-up stamp, so no Java runs here.
  const platform::TFileStamp stamp{10, 20};
  // The first path holds a new line and begins with the second, and its part after the new line
  // looks like the third. A key built from lines or prefixes would mix these paths up. The last
  // path is not valid UTF-8.
  const std::vector<std::string> paths = {"/m/a\nb.ser.gz", "/m/a", "/m/b.ser.gz",
                                          "/m/\xFF.ser.gz"};
  for (std::size_t i = 0; i < paths.size(); ++i)
    modelinfo::StoreTraits(cache, paths[i], stamp, {"L" + std::to_string(i), true, "UTF-8", false});
  for (std::size_t i = 0; i < paths.size(); ++i)
    EXPECT_EQ(modelinfo::FindTraits(cache, paths[i], stamp)->Language, "L" + std::to_string(i));
  // Storing under a path that is already kept replaces its traits.
  modelinfo::StoreTraits(cache, paths[0], stamp, {"again", true, "UTF-8", false});
  EXPECT_EQ(modelinfo::FindTraits(cache, paths[0], stamp)->Language, "again");
  EXPECT_FALSE(modelinfo::FindTraits(cache, "/m/c", stamp).has_value());
  // A stamp that differs in one member from the stored one finds nothing.
  EXPECT_FALSE(modelinfo::FindTraits(cache, paths[1], {10, 21}).has_value());
  // After every store, the cache file is the only entry in its folder, so writing leaves no extra
  // file behind.
  for (const auto& entry : fs::directory_iterator(fs::path(cache).parent_path()))
    EXPECT_EQ(entry.path(), cache) << "no file of the writing is left";
}

}  // namespace
