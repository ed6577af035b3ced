// The runs of this user's copies of the program as the record sees them: one that is writing a
// result keeps another from recording it, and what a run whose program died had finished is
// recorded at the next start.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "TempFolder.h"
#include "jobs/LiveRuns.h"
#include "record/FinishedTexts.h"
#include "record/RunRecord.h"

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

class LiveRunsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("XDG_DATA_HOME", (temp.Path() + "/data").c_str(), 1);
    journal = record::JournalPath();
    for (int i = 0; i < 3; ++i) {
      texts.push_back(temp.Write("t" + std::to_string(i) + ".txt", "Text."));
      results.push_back(temp.Path() + "/t" + std::to_string(i) + ".par");
    }
  }
  void TearDown() override { ::unsetenv("XDG_DATA_HOME"); }

  // A run of the texts `rows`, begun and noted; its results are written.
  std::unique_ptr<record::TRunRecord> Begun(const std::vector<int>& rows,
                                            const jobs::TLiveRun& live) {
    std::vector<record::TRunText> run;
    for (const int row : rows) run.push_back({texts[row], results[row]});
    auto record = std::make_unique<record::TRunRecord>(journal, run);
    record->Begin(live.TextsNote());
    record->Problem();  // once it has begun
    for (const int row : rows) std::ofstream(results[row]) << "(ROOT)";
    return record;
  }
  std::vector<bool> Finished() const {
    const record::TFinishedTexts record(journal);
    std::vector<bool> finished;
    for (std::size_t i = 0; i < texts.size(); ++i)
      finished.push_back(record.IsFinished(texts[i], results[i]));
    return finished;
  }

  TTempFolder temp;
  std::string journal;
  std::vector<std::string> texts, results;
};

// Two models over one corpus, say: the bytes of the result may be both runs'.
TEST_F(LiveRunsTest, AResultThatAnotherLiveRunWritesIsRecordedByNeither) {
  jobs::TLiveRun firstLive(temp.MakeFolder("run1"), {});
  const auto first = Begun({0, 1}, firstLive);
  jobs::TLiveRun secondLive(temp.MakeFolder("run2"), {});
  const auto second = Begun({1, 2}, secondLive);

  first->Finished(firstLive.NotWrittenByOthers({0, 1}, *first));
  second->Finished(secondLive.NotWrittenByOthers({0, 1}, *second));

  EXPECT_EQ(Finished(), (std::vector<bool>{true, false, true}));
}

#ifndef _WIN32
// The program dies with its run under way, and its scripts' status files tell what they finished;
// the live run of another copy is left alone.
TEST_F(LiveRunsTest, WhatADeadRunFinishedIsRecordedAndWhatItLeftIsRemoved) {
  const std::string runFolder = temp.MakeFolder("dead") + "/";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Two scripts: texts 0 and 2 go to the first, 1 to the second, which failed it.
    const auto* live =
        new jobs::TLiveRun(runFolder, {runFolder + "status-1", runFolder + "status-2"});
    Begun({0, 1, 2}, *live).release();
    std::ofstream(runFolder + "status-1") << "done 1\ndone 2\n";
    std::ofstream(runFolder + "status-2") << "failed 1\ndone 1\n";
    ::_exit(0);  // as a crash: nothing is cleaned up
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  const jobs::TLiveRun liveRun(temp.MakeFolder("live"), {});
  const auto live = Begun({}, liveRun);
  ASSERT_EQ(Finished(), (std::vector<bool>{false, false, false}));

  jobs::RecordEndedRuns(journal);

  EXPECT_EQ(Finished(), (std::vector<bool>{true, false, true}));
  EXPECT_FALSE(fs::exists(runFolder)) << "the dead run's folder was left";
  int notes = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(jobs::RunsFolder())) ++notes;
  EXPECT_EQ(notes, 1) << "the live run's note goes with it, the dead one's now";
  EXPECT_TRUE(fs::exists(temp.Path() + "/live"));
}
#endif

}  // namespace
