// The record as runs leave it: what counts as finished, what a crash leaves, and what pruning
// keeps, on real files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "FakePrompts.h"
#include "TempFolder.h"
#include "record/FinishedTexts.h"
#include "record/RunRecord.h"
#include "record/SelectUnparsed.h"

namespace {

namespace fs = std::filesystem;

class FinishedTextsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    journal = temp.Path() + "/data/quillmark/finished-texts";
    for (int i = 0; i < 4; ++i) {
      texts.push_back(temp.Write("t" + std::to_string(i) + ".txt", "Text " + std::to_string(i)));
      results.push_back(temp.Path() + "/t" + std::to_string(i) + ".par");
    }
  }
  std::vector<record::TRunText> RunTexts() const {
    std::vector<record::TRunText> run;
    for (std::size_t i = 0; i < texts.size(); ++i) run.push_back({texts[i], results[i]});
    return run;
  }
  // A run that writes every result and records the texts `finished` as done.
  void Run(const std::vector<int>& finished) {
    record::TRunRecord run(journal, RunTexts());
    run.Begin();
    for (const std::string& result : results) std::ofstream(result) << "(ROOT)";
    run.Finished(finished);
    ASSERT_EQ(run.Problem(), "");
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

TEST_F(FinishedTextsTest, OnlyTextsReportedDoneCountAndALaterBeginTakesThemBack) {
  Run({0, 2});
  EXPECT_EQ(Finished(), (std::vector<bool>{true, false, true, false}));
  // A run that begins them all and is cut off before any ends.
  record::TRunRecord(journal, RunTexts()).Begin();
  EXPECT_EQ(Finished(), (std::vector<bool>{false, false, false, false}));
}

TEST_F(FinishedTextsTest, ATextOrResultChangedOrGoneSinceCountsAsNotFinished) {
  Run({0, 1, 2, 3});
  std::ofstream(texts[0], std::ios::app) << " and more";
  std::ofstream(results[1]) << "(ROOT edited)";
  // The same size, changed later.
  std::ofstream(results[2]) << "(ROOX)";
  fs::last_write_time(results[2], fs::last_write_time(results[2]) + std::chrono::seconds(2));
  fs::remove(results[3]);
  EXPECT_EQ(Finished(), (std::vector<bool>{false, false, false, false}));
}

TEST_F(FinishedTextsTest, ATextChangedDuringTheRunIsNotRecorded) {
  record::TRunRecord run(journal, RunTexts());
  run.Begin();
  for (const std::string& result : results) std::ofstream(result) << "(ROOT)";
  std::ofstream(texts[1], std::ios::app) << " edited while it was parsed";
  run.Finished({0, 1});
  EXPECT_EQ(run.FinishedCount(), 1);
  EXPECT_EQ(Finished(), (std::vector<bool>{true, false, false, false}));
}

TEST_F(FinishedTextsTest, ALineACrashCutShortCostsNoOtherLine) {
  Run({0});
  std::ofstream(journal, std::ios::app | std::ios::binary) << "finished\t" << texts[1] << "\t1";
  Run({0, 2});
  EXPECT_EQ(Finished(), (std::vector<bool>{true, false, true, false}));
}

TEST_F(FinishedTextsTest, OnlyAResultThatTheRunWroteIsRemovedAsHalfWritten) {
  std::ofstream(results[1]) << "(ROOT earlier)";
  record::TRunRecord run(journal, RunTexts());
  run.Begin();
  std::ofstream(results[0]) << "(ROOT";
  EXPECT_TRUE(run.RemoveHalfWritten(0));
  EXPECT_FALSE(fs::exists(results[0]));
  EXPECT_FALSE(run.RemoveHalfWritten(1)) << "never begun: an earlier run's result";
  EXPECT_TRUE(fs::exists(results[1]));
  EXPECT_FALSE(run.RemoveHalfWritten(2)) << "nothing written";
}

TEST_F(FinishedTextsTest, PruningKeepsWhatStillCountsAndDropsTheRest) {
  // Runs over texts that are gone since.
  std::string gone;
  for (int i = 0; i < 1100; ++i) record::AppendBegun(gone, temp.Path() + "/gone.txt");
  platform::AppendDurably(journal, gone);
  Run({0, 1, 2, 3});
  fs::remove(texts[1]);
  std::ofstream(results[2]) << "(ROOT changed)";
  const auto sizeBefore = fs::file_size(journal);
  const std::int64_t now = std::time(nullptr);

  record::PruneWhenGrown(journal, now);

  EXPECT_LT(fs::file_size(journal), sizeBefore / 100);
  const record::TFinishedTexts pruned(journal);
  EXPECT_EQ(pruned.Lines(), 2u);
  EXPECT_EQ(Finished(), (std::vector<bool>{true, false, false, true}));
  // A year and more later, nothing is kept.
  platform::AppendDurably(journal, gone);
  record::PruneWhenGrown(journal, now + 400 * 24 * 3600);
  EXPECT_EQ(record::TFinishedTexts(journal).Lines(), 0u);
}

TEST_F(FinishedTextsTest, AJournalThatStillCountsIsLeftAsItIs) {
  Run({0, 1, 2, 3});
  const auto before = fs::last_write_time(journal);
  record::PruneWhenGrown(journal, std::time(nullptr));
  EXPECT_EQ(fs::last_write_time(journal), before);
}

TEST_F(FinishedTextsTest, SelectUnparsedTicksExactlyTheTextsNotFinished) {
  Run({1, 3});
  selection::TTextList list;
  TFakePrompts prompts;
  list.AddTextsOfFolder(temp.Path(), prompts);
  ASSERT_EQ(list.Count(), 4);
  EXPECT_EQ(record::SelectUnparsed(list, record::TFinishedTexts(journal)), 2);
  for (int i = 0; i < list.Count(); ++i) {
    const std::string& path = list.Entry(i).Path;
    EXPECT_EQ(list.Entry(i).Checked, path == texts[0] || path == texts[2]) << path;
  }
}

}  // namespace
