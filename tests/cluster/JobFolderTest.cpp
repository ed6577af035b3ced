// The job's folder as the cluster will read it, and what Slurm's commands print, without a cluster.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "FakePrompts.h"
#include "TempFolder.h"
#include "cluster/JobFolder.h"
#include "cluster/Slurm.h"

namespace {

namespace fs = std::filesystem;

// Five texts t0 to t4 in corpus and one in corpus/more, whose name holds an apostrophe, are all
// listed and checked. The settings are, as the first test's checks show, partition "short", 4
// texts per task, 2000 MB memory, a time limit of 30 and 2 CPUs per task.
class JobFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 5; ++i)
      list.AddText(temp.Write("corpus/t" + std::to_string(i) + ".txt", "x"), "", prompts);
    list.AddText(temp.Write("corpus/more/it's.txt", "x"), "", prompts);
    request.Folder = temp.Path() + "/job/";
    request.ArchiveFolder = temp.Path() + "/parser/";
    request.ModelPath = temp.Path() + "/parser/english.ser.gz";
    request.HelperArchive = temp.Write("program/quillmark-texts.jar", "jar");
    request.Settings = {"short", 4, 2000, 30, 2};
  }
  // The texts and results of a task's list, NUL bytes as "|".
  std::string TaskList(int task) {
    // A task's list holds pairs of text and result paths, each followed by a NUL byte; with NUL as
    // "|", each pair reads "text|result|".
    std::string bytes = ReadFile(cluster::TaskFolder(request.Folder, task) + "texts");
    for (char& c : bytes)
      if (c == '\0') c = '|';
    return bytes;
  }

  TTempFolder temp;
  TFakePrompts fakePrompts;
  selection::TNameMessages prompts{fakePrompts};
  selection::TTextList list;
  cluster::TJobRequest request;
};

TEST_F(JobFolderTest, TheTextsAreSharedOutInListOrderWithTheTaskSettings) {
  // With text 1 unticked, 5 texts remain. At 4 per task, task 1 takes t0, t2, t3 and t4, and task
  // 2 takes the last text; tasks are numbered from 1.
  list.SetChecked(1, false);
  const cluster::TJobLayout layout = cluster::WriteJobFolder(list, request);

  EXPECT_EQ(layout.Texts, 5);
  EXPECT_EQ(layout.Tasks(), 2);
  const std::string corpus = temp.Path() + "/corpus/";
  EXPECT_EQ(TaskList(1), corpus + "t0.txt|" + corpus + "t0.par|" + corpus + "t2.txt|" + corpus +
                             "t2.par|" + corpus + "t3.txt|" + corpus + "t3.par|" + corpus +
                             "t4.txt|" + corpus + "t4.par|");
  EXPECT_EQ(TaskList(2), corpus + "more/it's.txt|" + corpus + "more/it's.par|");
  const std::string job = ReadFile(request.Folder + "job.sh");
  for (const char* line :
       {"#SBATCH --array=1-2\n", "#SBATCH --partition=short\n", "#SBATCH --cpus-per-task=2\n",
        "#SBATCH --mem=2000M\n", "#SBATCH --time=30\n", "#SBATCH --output=tasks/%a/slurm.out\n"})
    EXPECT_NE(job.find(line), std::string::npos) << line;
  // A text of each folder is checked, quoted for the shell.
  EXPECT_NE(job.find("n '" + corpus + "t0.txt'\n"), std::string::npos) << job;
  // Inside single quotes, the apostrophe is written as '\'' to end the quote, put in an escaped
  // apostrophe and open the quote again.
  EXPECT_NE(job.find("n '" + corpus + "more/it'\\''s.txt'\n"), std::string::npos) << job;
  EXPECT_EQ(job.find("t2.txt"), std::string::npos);
  // Each task's script is the one-start script, with the task's list and status file and the
  // entry point copied into the job's folder.
  const std::string script = ReadFile(cluster::TaskFolder(request.Folder, 1) + "result.sh");
  EXPECT_NE(script.find("quillmark.ParseTexts"), std::string::npos) << script;
  EXPECT_NE(script.find("-nthreads 2"), std::string::npos) << script;
  EXPECT_NE(script.find(request.Folder + "quillmark-texts.jar"), std::string::npos) << script;
  EXPECT_NE(script.find(request.Folder + "tasks/1/texts"), std::string::npos) << script;
  EXPECT_NE(script.find(request.Folder + "tasks/1/status"), std::string::npos) << script;
  EXPECT_EQ(ReadFile(request.Folder + "quillmark-texts.jar"), "jar");
}

TEST_F(JobFolderTest, PathsArePutAsTheClusterSeesThem) {
  // Every path beginning with the temporary folder is rewritten to begin with /scratch/me/. All 6
  // texts are checked here, so task 2 takes the fifth and sixth, t4 and it's.txt.
  request.Paths = {temp.Path() + "/", "/scratch/me/"};
  cluster::WriteJobFolder(list, request);

  EXPECT_EQ(TaskList(2),
            "/scratch/me/corpus/t4.txt|/scratch/me/corpus/t4.par|"
            "/scratch/me/corpus/more/it's.txt|/scratch/me/corpus/more/it's.par|");
  const std::string script = ReadFile(cluster::TaskFolder(request.Folder, 2) + "result.sh");
  EXPECT_NE(script.find("cd '/scratch/me/parser/'"), std::string::npos) << script;
  EXPECT_NE(script.find("'/scratch/me/parser/english.ser.gz'"), std::string::npos) << script;
  EXPECT_NE(script.find("'/scratch/me/job/tasks/2/status'"), std::string::npos) << script;
  // No path of this computer may be left in a task's script or in job.sh.
  EXPECT_EQ(script.find(temp.Path()), std::string::npos) << script;
  EXPECT_EQ(ReadFile(request.Folder + "job.sh").find(temp.Path()), std::string::npos);
  EXPECT_NE(ReadFile(request.Folder + "README").find("cd '/scratch/me/job/' && sbatch job.sh"),
            std::string::npos);
}

TEST_F(JobFolderTest, ANameJavaWouldNotReadBackIsGivenAsALinkInTheTasksFolder) {
  selection::TTextList odd;
  odd.AddText(temp.Write("corpus/caf\xE9.txt", "x"), "", prompts);
  cluster::WriteJobFolder(odd, request);

  const std::string task = cluster::TaskFolder(request.Folder, 1);
  // The name is not put in the list at all: the list gives a link named text-1 in the task's
  // folder, and a result named result-2 there.
  EXPECT_EQ(TaskList(1), task + "text-1|" + task + "result-2|") << TaskList(1);
  EXPECT_EQ(fs::read_symlink(task + "text-1"), temp.Path() + "/corpus/caf\xE9.txt");
  // Exported to other paths, such a link would point to this computer's: it is refused.
  request.Paths = {temp.Path() + "/", "/scratch/me/"};
  // With rewritten paths the link would point into this computer's folders, so writing the job
  // folder throws.
  EXPECT_THROW(cluster::WriteJobFolder(odd, request), std::runtime_error);
}

TEST_F(JobFolderTest, SettingsSlurmWouldMisreadAreRefused) {
  // A partition with a space, one with a newline followed by a directive line, and one with a
  // semicolon are each refused.
  for (const char* partition : {"a b", "x\n#SBATCH --uid=0", "p;rm"}) {
    request.Settings.Partition = partition;
    EXPECT_THROW(cluster::WriteJobFolder(list, request), std::runtime_error) << partition;
  }
  // An empty partition together with 0 texts per task is also refused, and no job.sh is left
  // behind by a refusal.
  request.Settings = {"", 0, 2000, 30, 1};
  EXPECT_THROW(cluster::WriteJobFolder(list, request), std::runtime_error);
  EXPECT_FALSE(fs::exists(request.Folder + "job.sh"));
}

TEST(SlurmTest, QueueAndSubmissionOutputsAreRead) {
  // Each line reads "task|state|reason". The warning and the empty line are dropped, so 5 lines
  // give 3 tasks.
  const auto tasks = cluster::ParseQueue(
      "1|COMPLETED|None\n2|RUNNING|None\n3|PENDING|Resources\nsqueue: warning\n\n");
  ASSERT_EQ(tasks.size(), 3u);
  EXPECT_EQ(tasks[2].Task, 3);
  EXPECT_EQ(tasks[2].State, "PENDING");
  EXPECT_EQ(tasks[2].Reason, "Resources");
  EXPECT_EQ(cluster::SubmittedJobId({0, "42\n"}), "42");
  // The id ends at a semicolon or a newline, so "42;west" gives "42".
  EXPECT_EQ(cluster::SubmittedJobId({0, "42;west\n"}), "42");
  try {
    // A non-zero status throws, and the error gives sbatch's output after a fixed prefix, without
    // its trailing newline.
    cluster::SubmittedJobId({1, "sbatch: error: invalid partition specified: x\n"});
    FAIL();
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(),
                 "Slurm did not take the job: sbatch: error: invalid partition specified: x");
  }
  EXPECT_TRUE(cluster::FinalState("CANCELLED"));
  EXPECT_FALSE(cluster::FinalState("COMPLETING"));
  // Only a reply saying the job id is invalid counts as a forgotten job; a controller that cannot
  // be reached does not.
  EXPECT_TRUE(cluster::JobForgotten({1, "slurm_load_jobs error: Invalid job id specified\n"}));
  EXPECT_FALSE(cluster::JobForgotten({1, "Unable to contact slurm controller\n"}));
}

// With the umask many clusters use, which lets the group write: a task's script, read when the
// task starts, must still be the owner's alone.
TEST_F(JobFolderTest, TheJobsFolderAndFilesAreTheOwnersAloneWhateverTheUmask) {
  namespace fs = std::filesystem;
  // A umask of 002 lets the group write. The old mask is restored right after, so later tests keep
  // it.
  const mode_t umask = ::umask(002);
  cluster::WriteJobFolder(list, request);
  ::umask(umask);
  // The folder must be exactly owner_all, that is read, write and execute for the owner alone.
  EXPECT_EQ(fs::status(request.Folder).permissions(), fs::perms::owner_all);
  int files = 0;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(request.Folder)) {
    SCOPED_TRACE(entry.path().string());
    // Links are skipped, since their status is that of the file they point to.
    if (entry.is_symlink()) continue;
    if (entry.is_directory()) {
      EXPECT_EQ(entry.status().permissions(), fs::perms::owner_all);
    } else {
      ++files;
      EXPECT_EQ(entry.status().permissions() & (fs::perms::group_write | fs::perms::others_write),
                fs::perms::none);
    }
  }
  EXPECT_GE(files, 6) << "job.sh, README, the helper and each task's script and list";
}

}  // namespace
