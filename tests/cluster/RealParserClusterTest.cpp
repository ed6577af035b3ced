// A small real corpus through the real Stanford Parser on the test cluster, from the window: the
// same results as a local run with one parser start.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <filesystem>
#include <map>

#include "FormDriver.h"
#include "TakeResults.h"
#include "TempFolder.h"

namespace {

namespace fs = std::filesystem;

const std::string kCluster = QUILLMARK_TEST_CLUSTER;
const std::string kParserFolder = QUILLMARK_REAL_PARSER "/";

TEST(RealParserClusterTest, ARealCorpusGivesTheResultsOfALocalRun) {
  // Runs only where both the test cluster's configuration and the real parser model exist;
  // otherwise the test is skipped, not failed.
  if (!fs::exists(kCluster + "/slurm.conf")) GTEST_SKIP() << "no test cluster";
  if (!fs::exists(kParserFolder + "englishPCFG.ser.gz")) GTEST_SKIP() << "no real parser";
  TTempFolder temp;
  ::setenv("SLURM_CONF", (kCluster + "/slurm.conf").c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", temp.MakeFolder("runtime").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (temp.Path() + "/data").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (temp.Path() + "/config").c_str(), 1);
  // The driver's program folder holds a link to the real parser archive and a copy of the helper
  // entry point.
  const std::string program = temp.MakeFolder("program") + "/";
  fs::create_symlink(kParserFolder + "stanford-parser.jar", program + "stanford-parser.jar");
  fs::copy_file(QUILLMARK_HELPER_JAR, program + "quillmark-texts.jar");
  temp.Write("texts/fox.txt", "The quick brown fox jumps over the lazy dog.\n");
  temp.Write("texts/mary.txt", "Mary saw John. She waved to him.\n");
  temp.Write("texts/rain.txt", "It rained all day, so we stayed inside and read.\n");
  const std::string texts = temp.Path() + "/texts";
  TFormDriver driver(program);
  driver.ChooseFolder(texts);
  driver.ChooseModel(kParserFolder + "englishPCFG.ser.gz");
  // With this box ticked, the local run starts the parser once for all three texts.
  QTest::mouseClick(driver.Get<QCheckBox>("ckbStartOnce"), Qt::LeftButton);
  driver.Click("btnRun");
  // The local run finishes inside the click, so exactly one message is already shown.
  ASSERT_EQ(driver.Messages().size(), 1u);
  ASSERT_EQ(driver.Messages()[0].rfind("3 file(s), ", 0), 0u) << driver.Messages()[0];
  // Taking the results out lets the cluster run write fresh ones, and clearing the shown messages
  // lets the wait below see only the new one.
  const auto local = TakeResults(texts);
  driver.ForgetShown();

  QComboBox* target = driver.Get<QComboBox>("cbRunOn");
  target->setFocus();
  // End moves the run target to the combo's last entry.
  QTest::keyClick(target, Qt::Key_End);
  QSpinBox* perTask = driver.Get<QSpinBox>("spnTextsPerTask");
  perTask->setFocus();
  // Ctrl+A selects the spin box's text, so the typed 2 replaces it: three texts at two per task.
  QTest::keyClick(perTask, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(perTask, "2");
  driver.Click("btnRun");
  // This run returns before it finishes, so the test polls up to 3000 times at 100 ms, about five
  // minutes, for its message.
  for (int waited = 0; waited < 3000 && driver.Messages().empty(); ++waited) QTest::qWait(100);

  ASSERT_EQ(driver.Messages().size(), 1u);
  EXPECT_EQ(driver.Messages()[0].rfind("3 file(s), ", 0), 0u) << driver.Messages()[0];
  const auto onCluster = TakeResults(texts);
  EXPECT_EQ(onCluster, local);
  ASSERT_EQ(onCluster.size(), 3u);
  // Each result must hold typed dependencies, not only trees.
  for (const auto& [path, result] : onCluster) EXPECT_NE(result.find("nsubj("), std::string::npos);
  // Unset so that later tests do not inherit the cluster or the temporary folders.
  for (const char* name : {"SLURM_CONF", "XDG_RUNTIME_DIR", "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
    ::unsetenv(name);
}

}  // namespace
