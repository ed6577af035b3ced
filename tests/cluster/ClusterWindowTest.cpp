// Job arrays on a real Slurm cluster of one node, started by the tests (test-cluster), through the
// real window as a person uses it, with the stand-in parser: the results and messages of a local
// run with one parser start, progress, Stop, a job found again by the next start of the program.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QSpinBox>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "FormDriver.h"
#include "RunProgram.h"
#include "TakeResults.h"
#include "TempFolder.h"
#include "jobs/UnparsedNote.h"

namespace {

namespace fs = std::filesystem;

// The test cluster's folder, given by a macro. A slurm.conf in it means the cluster was started.
// The test that needs a folder the node cannot read also writes under it, outside the temporary
// folder.
const std::string kCluster = QUILLMARK_TEST_CLUSTER;

// Each test gets its own temporary folder. SetUp points Slurm and the program's data, settings and
// runtime folders into it, fills a program folder with the two archives, and writes a model file.
// OpenWindow then makes the driver. Paths such as temp/data/quillmark/jobs and
// temp/data/quillmark/cluster-job hold only because XDG_DATA_HOME is set here.
class ClusterWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The variables are set before any window exists, so every driver made later reads them. A
    // test skipped here runs without a cluster, and TearDown then cancels nothing.
    if (!fs::exists(kCluster + "/slurm.conf"))
      GTEST_SKIP() << "no test cluster: test-cluster start was skipped";
    ::setenv("SLURM_CONF", (kCluster + "/slurm.conf").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", temp.MakeFolder("runtime").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (temp.Path() + "/data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (temp.Path() + "/config").c_str(), 1);
    // The trailing "/" matters: the archive names below are appended by plain concatenation, and
    // TFormDriver is given the same string.
    program = temp.MakeFolder("program") + "/";
    fs::copy_file(QUILLMARK_STANDIN_JAR, program + "stanford-parser.jar");
    fs::copy_file(QUILLMARK_HELPER_JAR, program + "quillmark-texts.jar");
    // Only the model's path is chosen in the window; its content is never checked by these tests.
    model = temp.Write("models/english.ser.gz", "model");
  }
  void TearDown() override {
    // The window goes first, then every job of this user is cancelled, then the variables are
    // cleared. "scancel --me" cancels all of the user's jobs on the cluster, not just this test's.
    driver.reset();
    // Nothing of a test outlives it on the cluster.
    if (!IsSkipped()) RunProgram("scancel", {"--full", "--quiet", "--me"});
    // Cleared so that a later test in the same process, such as ClusterOfferTest, does not see
    // folders that are deleted with this test's temporary folder.
    for (const char* name : {"SLURM_CONF", "XDG_RUNTIME_DIR", "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
      ::unsetenv(name);
  }

  // `count` texts in `folder`, each with words of its own; those of `special` hold its text
  // instead.
  void WriteTexts(const std::string& folder, int count,
                  const std::map<int, std::string>& special = {}) {
    // Also creates the folders of kCluster's not-shared path, which may not exist yet.
    fs::create_directories(folder);
    for (int i = 0; i < count; ++i) {
      char name[32];
      // The number is zero-padded after a space, so i = 2 gives "/text 002.txt", the name the
      // tests look up.
      std::snprintf(name, sizeof name, "/text %03d.txt", i);
      const auto found = special.find(i);
      // The contents in `special` are read by the parser as instructions. In these tests "fail"
      // and "die" make a text fail, and "hold <path>" makes it wait until that file exists.
      std::ofstream(folder + name)
          << (found != special.end() ? found->second
                                     : "Text" + std::to_string(i) + " speaks first. Then it ends!");
    }
  }
  void OpenWindow(const std::string& texts) {
    // Replaces any earlier driver, which destroys its window. Choosing the folder lists its texts,
    // and the model must be chosen before a run.
    driver = std::make_unique<TFormDriver>(program);
    driver->ChooseFolder(texts);
    driver->ChooseModel(model);
  }
  void SetBox(const char* name, int value) {
    QSpinBox* box = driver->Get<QSpinBox>(name);
    // The box is typed into the way a person would: Ctrl+A selects the old digits so that the
    // typed ones replace them. The assert fails when the box refuses the value, for example when
    // it is out of its range.
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, QString::number(value));
    ASSERT_EQ(box->value(), value);
  }
  void ChooseTarget(bool cluster) {
    QComboBox* target = driver->Get<QComboBox>("cbRunOn");
    target->setFocus();
    // End picks the last item and Home the first. The assert pins the cluster to index 1 and this
    // computer to index 0.
    QTest::keyClick(target, cluster ? Qt::Key_End : Qt::Key_Home);
    ASSERT_EQ(target->currentIndex(), cluster ? 1 : 0);
  }
  // Waits for the message at the end of a cluster run, watching what the progress label says.
  std::string WaitForEnd(int seconds = 180) {
    // Polls every 100 ms, so 180 seconds means 1800 rounds, and it stops at the first message of
    // any kind. Each non-empty progress text is kept in progressSeen, which is never cleared, so a
    // test can read the last one the run showed.
    for (int waited = 0; waited < seconds * 10 && driver->Messages().empty(); ++waited) {
      QTest::qWait(100);
      const QString progress = driver->Get<QLabel>("lblProgress")->text();
      if (!progress.isEmpty()) progressSeen.push_back(progress.toStdString());
    }
    // "(no message)" gives a failed comparison something readable to print.
    return driver->Messages().empty() ? "(no message)" : driver->Messages().back();
  }
  bool WaitFor(const std::function<bool()>& condition, int seconds = 120) {
    for (int waited = 0; waited < seconds * 10; ++waited) {
      // The condition is tested before each wait, so a condition that already holds returns at
      // once.
      if (condition()) return true;
      QTest::qWait(100);
    }
    return false;
  }
  // What the tasks of the jobs so far wrote, for a failure's report.
  std::string TaskOutputs() {
    std::string outputs;
    // Collects the slurm.out and status file of every task of every job, each under its own path,
    // to print with a failure. It is empty when no job folder was made.
    const std::string jobs = temp.Path() + "/data/quillmark/jobs";
    if (fs::exists(jobs))
      for (const auto& file : fs::recursive_directory_iterator(jobs))
        if (file.path().filename() == "slurm.out" || file.path().filename() == "status")
          outputs += file.path().string() + ":\n" + ReadFile(file.path()) + "\n";
    return outputs;
  }
  // A local run with one parser start, as the cluster's tasks make it.
  std::string RunHere() {
    ChooseTarget(false);
    QCheckBox* once = driver->Get<QCheckBox>("ckbStartOnce");
    // A click toggles the box, so it is clicked only when unticked.
    if (!once->isChecked()) QTest::mouseClick(once, Qt::LeftButton);
    // A local run ends before the click returns, so its message is already there.
    driver->Click("btnRun");
    std::string message = driver->Messages().back();
    // Forgetting the shown messages means a later Messages().back() or WaitForEnd sees only the
    // cluster run's.
    driver->ForgetShown();
    driver->form.ConsoleWindow().close();
    return message;
  }
  std::string RunOnCluster(int textsPerTask) {
    ChooseTarget(true);
    // Sets how many texts each array task takes: 200 texts at 50 per task give 4 tasks.
    SetBox("spnTextsPerTask", textsPerTask);
    driver->Click("btnRun");
    return WaitForEnd();
  }
  std::string JobState(const std::string& id) {
    // --array gives each task its own line and --states=all includes finished ones, so the output
    // may hold several states; callers search it with find.
    return RunProgram("squeue",
                      {"--noheader", "--array", "--states=all", "--jobs=" + Q(id), "--format=%T"})
        .output;
  }
  std::string RecordedJobId() {
    // The record file's content is used as the folder's path as written, so it must end in a
    // separator.
    const std::string folder = ReadFile(temp.Path() + "/data/quillmark/cluster-job");
    const std::string job = ReadFile(folder + "job");
    // Skips the first three characters of the job file and keeps the rest of its first line as the
    // id.
    return job.substr(3, job.find('\n') - 3);
  }

  TTempFolder temp;
  std::string program, model;
  std::unique_ptr<TFormDriver> driver;
  std::vector<std::string> progressSeen;
};

TEST_F(ClusterWindowTest, TwoHundredTextsInFourTasksGiveTheResultsOfALocalRun) {
  const std::string texts = temp.Path() + "/texts";
  WriteTexts(texts, 200);
  OpenWindow(texts);
  // rfind(prefix, 0) == 0 tests whether the message starts with prefix. The local run gives the
  // results the cluster run must match.
  ASSERT_EQ(RunHere().rfind("200 file(s), ", 0), 0u);
  const auto here = TakeResults(texts);
  ASSERT_EQ(here.size(), 200u);

  const std::string message = RunOnCluster(50);

  EXPECT_EQ(message.rfind("200 file(s), ", 0), 0u) << message;
  // A run without failures ends by opening the texts' folder. FailedTextsAreNamedAsInALocalRun
  // expects no folder to be opened after failures.
  EXPECT_EQ(driver->answers.openedFolders.back(), texts);
  EXPECT_EQ(TakeResults(texts), here);
  // Four tasks, and the bar counted texts.
  EXPECT_EQ(driver->Get<QProgressBar>("ProgressBar1")->maximum(), 200);
  ASSERT_FALSE(progressSeen.empty());
  EXPECT_NE(progressSeen.back().find(" of 200"), std::string::npos) << progressSeen.back();
  int tasks = 0;
  // Counts the task folders of every job under the jobs folder; this test submits one job, so 200
  // texts at 50 per task must give 4.
  for (const auto& job : fs::directory_iterator(temp.Path() + "/data/quillmark/jobs"))
    for ([[maybe_unused]] const auto& task : fs::directory_iterator(job.path() / "tasks")) ++tasks;
  EXPECT_EQ(tasks, 4);
  // Once the job ends, its record is gone, the bar is hidden and Run can be clicked again.
  EXPECT_FALSE(fs::exists(temp.Path() + "/data/quillmark/cluster-job"));
  EXPECT_FALSE(driver->Get("ProgressBar1")->isVisible());
  EXPECT_TRUE(driver->Enabled("btnRun"));
}

TEST_F(ClusterWindowTest, NamesJavaWouldNotReadBackReachTheParserAsOnThisComputer) {
  const std::string texts = temp.Path() + "/texts";
  WriteTexts(texts, 2);
  // Not UTF-8, and a name with a control character.
  std::ofstream(texts + "/caf\xE9.txt") << "Latin speaks first.";
  // One name holds a lone byte that is not UTF-8 and the other a tab. JobFolderTest shows that
  // such names reach a task as links in its folder.
  std::ofstream(texts + "/tab\there.txt") << "Tab speaks first.";
  OpenWindow(texts);
  ASSERT_EQ(RunHere().rfind("4 file(s), ", 0), 0u);
  const auto here = TakeResults(texts);
  ASSERT_EQ(here.size(), 4u);

  // One text per task, so each of the 4 names goes through a task of its own.
  const std::string message = RunOnCluster(1);

  EXPECT_EQ(message.rfind("4 file(s), ", 0), 0u) << message << TaskOutputs();
  EXPECT_EQ(TakeResults(texts), here);
}

TEST_F(ClusterWindowTest, FailedTextsAreNamedAsInALocalRun) {
  const std::string texts = temp.Path() + "/texts";
  // Texts 2 and 9 fail and text 10 dies, which gives "3 of 12" in the local message.
  WriteTexts(texts, 12, {{2, "fail"}, {9, "fail"}, {10, "die"}});
  OpenWindow(texts);
  const std::string here = RunHere();
  ASSERT_NE(here.find("The parsing failed for 3 of 12 texts: "), std::string::npos) << here;
  // Called only for its effect, before the cluster run writes results of its own.
  TakeResults(texts);

  // The same message, down to the texts left unparsed, which "Select Unparsed" then ticks alone.
  EXPECT_EQ(RunOnCluster(4), here);
  EXPECT_TRUE(driver->answers.openedFolders.empty());
  std::set<int> failed;
  // Rows are found by path, so the test does not depend on the list's order.
  for (int row = 0; row < driver->form.TextList().Count(); ++row)
    for (const char* name : {"/text 002.txt", "/text 009.txt", "/text 010.txt"})
      if (driver->form.TextList().Entry(row).Path == texts + name) failed.insert(row);
  EXPECT_EQ(driver->SelectUnparsed(), failed);
}

TEST_F(ClusterWindowTest, AKilledTaskCostsOnlyItsTexts) {
  const std::string texts = temp.Path() + "/texts";
  const std::string release = temp.Path() + "/release";
  // Text 2 holds until the release file exists. At 2 texts per task there are 3 tasks, and only
  // the task holding text 2 keeps running.
  WriteTexts(texts, 6, {{2, "hold " + release}});
  OpenWindow(texts);
  ChooseTarget(true);
  SetBox("spnTextsPerTask", 2);
  driver->Click("btnRun");
  // The second task waits on its first text; the others end.
  ASSERT_TRUE(WaitFor([&] {
    return driver->Get<QLabel>("lblProgress")->text().contains("4 of 6");
  })) << driver->Get<QLabel>("lblProgress")->text().toStdString();
  const std::string id = RecordedJobId();
  // id_2 cancels array task 2 alone and leaves the job's other tasks.
  ASSERT_EQ(RunProgram("scancel", {Q(id + "_2")}).status, 0);
  ASSERT_TRUE(WaitFor([&] { return JobState(id + "_2").find("CANCELLED") != std::string::npos; }));
  // Its parser is gone: the held text is never parsed, though it may go on now.
  std::ofstream(release) << "go";

  const std::string message = WaitForEnd();

  // The held text's task is the killed one: it and its neighbour in that task are named.
  const selection::TTextList& list = driver->form.TextList();
  int held = 0;
  while (list.Entry(held).Path != texts + "/text 002.txt") ++held;
  // Tasks take 2 rows each in list order, so held = 2 gives first = 2: rows 2 and 3, which is task
  // held / 2 + 1 = 2, the one cancelled above.
  const int first = held / 2 * 2;
  // The message is compared only up to " (exit", where the exit details begin.
  EXPECT_EQ(message.substr(0, message.find(" (exit")),
            "The parsing failed for 2 of 6 texts: " + list.Entry(first).Path + ", " +
                list.Entry(first + 1).Path)
      << message;
  // Its texts have no result, or the empty one a redirection leaves; the others have theirs.
  for (int i = 0; i < 6; ++i) {
    // The result's path replaces ".txt" with ".par". An empty result counts as unparsed, since a
    // redirection creates the file before anything is written to it.
    const std::string result = list.Entry(i).Path.substr(0, list.Entry(i).Path.size() - 4) + ".par";
    const bool parsed = fs::exists(result) && fs::file_size(result) > 0;
    EXPECT_EQ(parsed, i / 2 != held / 2) << result << TaskOutputs();
  }
  // The run is picked up where it ended.
  EXPECT_EQ(driver->SelectUnparsed(), (std::set<int>{first, first + 1}));
}

TEST_F(ClusterWindowTest, TheNextStartFindsARunningJobAndStopCancelsEveryTask) {
  const std::string texts = temp.Path() + "/texts";
  const std::string release = temp.Path() + "/release";
  std::map<int, std::string> held;
  // Every text holds, so at 4 per task both tasks stay running, and progress reads "0 of 8" until
  // the release file is written.
  for (int i = 0; i < 8; ++i) held[i] = "hold " + release;
  WriteTexts(texts, 8, held);
  OpenWindow(texts);
  ChooseTarget(true);
  SetBox("spnTextsPerTask", 4);
  driver->Click("btnRun");
  ASSERT_TRUE(WaitFor([&] {
    return driver->Get<QLabel>("lblProgress")->text().contains("2 running");
  })) << driver->Get<QLabel>("lblProgress")->text().toStdString()
      << TaskOutputs();
  const std::string id = RecordedJobId();

  // The window closes while the job runs, and the next start follows it.
  EXPECT_TRUE(driver->form.close());
  driver.reset();
  // Closing the window leaves the job running on the cluster.
  EXPECT_NE(JobState(id).find("RUNNING"), std::string::npos);
  // The new driver chooses no folder; it finds the job only from the record under the data folder.
  driver = std::make_unique<TFormDriver>(program);
  ASSERT_TRUE(WaitFor([&] {
    return driver->Get<QLabel>("lblProgress")->text().contains("0 of 8");
  })) << driver->Get<QLabel>("lblProgress")->text().toStdString();
  EXPECT_TRUE(driver->Get("btnStop")->isVisible());
  EXPECT_FALSE(driver->Enabled("btnRun"));

  driver->Click("btnStop");

  // After Stop the message counts all 8 texts as unparsed, and the record of the job is gone.
  EXPECT_EQ(WaitForEnd(), "The parsing was stopped." + jobs::UnparsedNote(8, 8, {}, ""));
  driver->ChooseFolder(texts);
  EXPECT_EQ(driver->SelectUnparsed(), (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  const std::string states = JobState(id);
  EXPECT_EQ(states.find("RUNNING"), std::string::npos) << states;
  EXPECT_EQ(states.find("PENDING"), std::string::npos) << states;
  EXPECT_NE(states.find("CANCELLED"), std::string::npos) << states;
  EXPECT_FALSE(fs::exists(temp.Path() + "/data/quillmark/cluster-job"));
  // Written only after the checks, so no held text could be parsed while they ran.
  std::ofstream(release) << "go";
}

TEST_F(ClusterWindowTest, TextsTheClusterCannotReadAreNamedPlainly) {
  // The node sees an empty file system over this folder, as a node sees a folder it does not share.
  const std::string texts = kCluster + "/not-shared/texts";
  // The folder lies outside the temporary folder, so nothing removes it on its own; it is cleared
  // before the test and again at the end.
  fs::remove_all(texts);
  WriteTexts(texts, 3);
  OpenWindow(texts);

  const std::string message = RunOnCluster(2);

  // The message names the first text in the list, entry 0.
  EXPECT_EQ(message, "The cluster cannot read \"" + driver->form.TextList().Entry(0).Path +
                         "\". The texts, the parser, the model and the job's folder "
                         "must be in folders that this computer shares with the cluster.");
  fs::remove_all(texts);
}

TEST_F(ClusterWindowTest, OneCombinedResultStaysOnThisComputerAndSaysWhy) {
  const std::string texts = temp.Path() + "/texts";
  WriteTexts(texts, 3);
  OpenWindow(texts);
  ChooseTarget(true);
  EXPECT_FALSE(driver->Get("lblClusterNote")->isVisible());
  // With one combined result ticked, the cluster note shows and the texts-per-task box hides. The
  // run then happens on this computer even though the cluster is the chosen target.
  QTest::mouseClick(driver->Get<QCheckBox>("ckbOneFile"), Qt::LeftButton);
  EXPECT_TRUE(driver->Get("lblClusterNote")->isVisible());
  EXPECT_FALSE(driver->Get("spnTextsPerTask")->isVisible());
  // The answer for the save dialog must be queued before the click that asks for it; the combined
  // result then appears as temp/all.tag.
  driver->answers.saveNames.push_back(QString::fromStdString(temp.Path() + "/all"));

  driver->Click("btnRun");  // a local run ends before the click returns

  ASSERT_EQ(driver->Messages().size(), 1u);
  EXPECT_EQ(driver->Messages()[0].rfind("3 file(s), ", 0), 0u);
  EXPECT_TRUE(fs::exists(temp.Path() + "/all.tag"));
  EXPECT_FALSE(fs::exists(temp.Path() + "/data/quillmark/cluster-job"));
}

TEST_F(ClusterWindowTest, AnExportedJobSubmittedByHandGivesTheResultsOfALocalRun) {
  // The cluster sees this computer's "here" as "view".
  const std::string here = temp.MakeFolder("here"), view = temp.Path() + "/view";
  // The link lets this computer reach the files under the name the cluster would use, so the
  // exported job can be submitted here.
  fs::create_directory_symlink(here, view);
  const std::string texts = here + "/texts";
  WriteTexts(texts, 10, {{3, "fail"}});
  OpenWindow(texts);
  const std::string local = RunHere();
  const auto localResults = TakeResults(texts);
  ChooseTarget(true);
  SetBox("spnTextsPerTask", 4);
  driver->Get<QLineEdit>("edtPathsHere")->setFocus();
  QTest::keyClicks(driver->Get<QLineEdit>("edtPathsHere"), Q(here));
  driver->Get<QLineEdit>("edtPathsThere")->setFocus();
  QTest::keyClicks(driver->Get<QLineEdit>("edtPathsThere"), Q(view));
  driver->answers.folders.push_back(Q(temp.MakeFolder("here/exports")));

  driver->Click("btnExport");

  ASSERT_EQ(driver->Messages().size(), 1u);
  const std::string message = driver->Messages()[0];
  // The submit command is everything from "cd '" to the end of the message.
  const std::string submit = message.substr(message.find("cd '"));
  EXPECT_EQ(submit.rfind("cd '" + view + "/exports/quillmark-", 0), 0u) << message;
  // The job folder's path starts at character 15 of the message and ends at the next double quote.
  const std::string folder = message.substr(15, message.find('"', 15) - 15);
  // The folder's "here" prefix is swapped for "view", so the command changes into the folder as
  // the cluster sees it.
  EXPECT_EQ(submit, "cd '" + view + folder.substr(here.size()) + "' && sbatch job.sh") << message;
  EXPECT_NE(ReadFile(folder + "README").find(submit), std::string::npos);
  // Neither the job script nor a task's script may hold this computer's path.
  EXPECT_EQ(ReadFile(folder + "job.sh").find(here), std::string::npos);
  EXPECT_EQ(ReadFile(folder + "tasks/1/result.sh").find(here), std::string::npos);
  EXPECT_TRUE(TakeResults(texts).empty());  // nothing ran

  // As a user would, on a machine of the cluster.
  const TOutcome submitted = RunProgram("/bin/sh", {"-c", Q(submit)});
  ASSERT_EQ(submitted.status, 0) << submitted.output;
  // The id is the last word of sbatch's output, which may still end in a newline; the newline is
  // cut off before squeue is asked.
  const std::string id = submitted.output.substr(submitted.output.rfind(' ') + 1);
  ASSERT_TRUE(WaitFor([&] {
    const std::string states = JobState(id.substr(0, id.find('\n')));
    // The job is done once squeue lists it and no task is pending, running or completing. An empty
    // output means no answer yet and keeps the wait going.
    return !states.empty() && states.find("PENDING") == std::string::npos &&
           states.find("RUNNING") == std::string::npos &&
           states.find("COMPLETING") == std::string::npos;
  })) << TaskOutputs();
  EXPECT_EQ(TakeResults(texts), localResults) << TaskOutputs();
  EXPECT_NE(local.find("The parsing failed for 1 of 10 texts"), std::string::npos);
  EXPECT_EQ(ReadFile(folder + "tasks/1/status").find("failed"), std::string::npos);
}

TEST_F(ClusterWindowTest, AJobSlurmRefusesIsShownInSlurmsWordsAndLeavesNothing) {
  const std::string texts = temp.Path() + "/texts";
  WriteTexts(texts, 2);
  OpenWindow(texts);
  ChooseTarget(true);
  driver->Get<QLineEdit>("edtPartition")->setFocus();
  // Slurm refuses the partition "nowhere" when the job is submitted.
  QTest::keyClicks(driver->Get<QLineEdit>("edtPartition"), "nowhere");

  driver->Click("btnRun");

  ASSERT_EQ(driver->Errors().size(), 1u);
  EXPECT_EQ(driver->Errors()[0].rfind("Slurm did not take the job: sbatch: error: ", 0), 0u)
      << driver->Errors()[0];
  EXPECT_NE(driver->Errors()[0].find("nowhere"), std::string::npos) << driver->Errors()[0];
  // The jobs folder still exists, since fs::is_empty would throw otherwise, but the refused job's
  // folder is gone.
  EXPECT_TRUE(fs::is_empty(temp.Path() + "/data/quillmark/jobs"));
  EXPECT_FALSE(fs::exists(temp.Path() + "/data/quillmark/cluster-job"));
  EXPECT_FALSE(driver->Get("ProgressBar1")->isVisible());
  EXPECT_TRUE(driver->Enabled("btnRun"));
}

TEST_F(ClusterWindowTest, TheSettingsAreRemembered) {
  const std::string texts = temp.Path() + "/texts";
  WriteTexts(texts, 1);
  OpenWindow(texts);
  ChooseTarget(true);
  driver->Get<QLineEdit>("edtPartition")->setFocus();
  QTest::keyClicks(driver->Get<QLineEdit>("edtPartition"), "other");
  SetBox("spnTextsPerTask", 7);
  SetBox("spnTaskMemory", 3000);
  SetBox("spnTimeLimit", 90);
  // Destroying the driver closes the window; the next one reads the settings back from the config
  // folder under temp.
  driver.reset();

  OpenWindow(texts);

  EXPECT_EQ(driver->Get<QComboBox>("cbRunOn")->currentIndex(), 1);
  EXPECT_EQ(driver->Get<QLineEdit>("edtPartition")->text(), "other");
  EXPECT_EQ(driver->Get<QSpinBox>("spnTextsPerTask")->value(), 7);
  EXPECT_EQ(driver->Get<QSpinBox>("spnTaskMemory")->value(), 3000);
  EXPECT_EQ(driver->Get<QSpinBox>("spnTimeLimit")->value(), 90);
}

// Without sbatch on the search path the window is the one it always was.
TEST(ClusterOfferTest, WithoutSbatchNoTargetIsOffered) {
  // This test has no fixture: it starts no cluster and sets no Slurm variables.
  TTempFolder temp;
  const std::string path = std::getenv("PATH");
  ::setenv("PATH", (temp.Path()).c_str(), 1);
  {
    // Scoped so that this window is gone before PATH is restored.
    TFormDriver driver(temp.Path() + "/");
    EXPECT_EQ(driver.form.findChild<QWidget*>("gbRunOn"), nullptr);
    EXPECT_EQ(driver.form.findChild<QWidget*>("cbRunOn"), nullptr);
  }
  ::setenv("PATH", path.c_str(), 1);
  TFormDriver driver(temp.Path() + "/");
  // Only /usr/bin/sbatch is looked for before checking that the target is offered.
  if (!std::filesystem::exists("/usr/bin/sbatch")) GTEST_SKIP() << "no sbatch here";
  EXPECT_NE(driver.form.findChild<QWidget*>("cbRunOn"), nullptr);
}

}  // namespace
