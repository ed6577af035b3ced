// The record as runs leave it: what counts as finished, what a crash leaves, and what pruning
// keeps, on real files.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>

#include "FakePrompts.h"
#include "TempFolder.h"
#include "record/FinishedTexts.h"
#include "record/JournalLine.h"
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

// Lines that a rewrite may drop: begun texts, from other copies of the program too.
void Grow(const std::string& journal, const std::string& gone) {
  std::string lines;
  for (int i = 0; i < 2000; ++i) record::AppendBegun(lines, gone);
  platform::AppendDurably(journal, lines);
}

TEST_F(FinishedTextsTest, PruningDropsSupersededLinesAndTextsGoneFromAFolderThatIsThere) {
  Grow(journal, temp.Path() + "/gone.txt");
  Run({0, 1, 2, 3});
  fs::remove(texts[1]);
  std::ofstream(results[2]) << "(ROOT changed)";
  const auto sizeBefore = fs::file_size(journal);

  record::PruneWhenGrown(journal);

  EXPECT_LT(fs::file_size(journal), sizeBefore / 50);
  // A changed result stays: its text may be put back as it was, and the next run supersedes it.
  EXPECT_EQ(record::TFinishedTexts(journal).Lines(), 3u);
  EXPECT_EQ(Finished(), (std::vector<bool>{true, false, false, true}));
}

// Texts on a disk that is away, renamed or unmounted, while other runs rewrite the journal, and
// texts whose files are years old or years ahead of the clock: none is dropped for it.
TEST_F(FinishedTextsTest, PruningKeepsTextsWhoseFolderIsAwayAndTextsOfAnyAge) {
  const std::string disk = temp.MakeFolder("disk");
  std::vector<record::TRunText> run;
  std::vector<std::string> diskTexts;
  for (int i = 0; i < 400; ++i) {
    diskTexts.push_back(temp.Write("disk/d" + std::to_string(i) + ".txt", "Disk text."));
    run.push_back({diskTexts.back(), disk + "/d" + std::to_string(i) + ".par"});
  }
  record::TRunRecord diskRun(journal, run);
  diskRun.Begin();
  std::vector<int> all;
  for (int i = 0; i < 400; ++i) {
    std::ofstream(run[static_cast<std::size_t>(i)].Result) << "(ROOT)";
    all.push_back(i);
  }
  diskRun.Finished(all);
  Run({0, 1, 2, 3});
  // Two years back and two years ahead.
  const auto now = fs::last_write_time(texts[0]);
  for (const auto& [file, time] : {std::pair{texts[0], now - std::chrono::hours(2 * 366 * 24)},
                                   std::pair{results[0], now - std::chrono::hours(2 * 366 * 24)},
                                   std::pair{texts[1], now + std::chrono::hours(2 * 366 * 24)},
                                   std::pair{results[1], now + std::chrono::hours(2 * 366 * 24)}})
    fs::last_write_time(file, time);
  Run({2, 3});
  for (const int row : {0, 1}) {
    record::TRunRecord again(journal, {{texts[row], results[row]}});
    again.Begin();
    again.Finished({0});
  }
  fs::rename(disk, temp.Path() + "/disk-away");

  for (int prune = 0; prune < 3; ++prune) {
    Grow(journal, temp.Path() + "/gone.txt");
    record::PruneWhenGrown(journal);
  }
  fs::rename(temp.Path() + "/disk-away", disk);

  const record::TFinishedTexts record(journal);
  int finished = 0;
  for (const auto& [text, result] : run) finished += record.IsFinished(std::string(text), result);
  EXPECT_EQ(finished, 400);
  EXPECT_EQ(Finished(), (std::vector<bool>{true, true, true, true}));
  EXPECT_EQ(record.Lines(), 404u) << "the rewrites ran";
}

TEST_F(FinishedTextsTest, AJournalThatHasNotGrownIsLeftAsItIs) {
  Run({0, 1, 2, 3});
  Grow(journal, temp.Path() + "/gone.txt");
  record::PruneWhenGrown(journal);
  const std::string pruned = ReadFile(journal);
  Run({0, 1, 2, 3});
  record::PruneWhenGrown(journal);
  const std::string after = ReadFile(journal);
  EXPECT_GT(after.size(), pruned.size());
  EXPECT_EQ(after.substr(0, pruned.size()), pruned) << "rewritten";
}

// A copy that keeps the size and the time (`cp -p`, tar, a sync tool) is still another file.
TEST_F(FinishedTextsTest, AFileOfTheSameSizeWithItsTimeSetBackCountsAsChanged) {
  Run({0, 1, 2, 3});
  const auto keepTime = [](const std::string& file, const std::string& content) {
    const auto time = fs::last_write_time(file);
    std::ofstream(file) << content;
    fs::last_write_time(file, time);
  };
  keepTime(texts[0], "Text X");
  keepTime(results[1], "(ROOX)");
  const std::string copy = temp.Write("copy.par", "(ROOT)");
  fs::last_write_time(copy, fs::last_write_time(results[2]));
  fs::rename(copy, results[2]);
  EXPECT_EQ(Finished(), (std::vector<bool>{false, false, false, true}));
}

// The journal of an earlier version: its lines lack the change time and the file's id.
TEST_F(FinishedTextsTest, ALineOfTheOlderFormCountsAsNotParsedAndTakesBackItsText) {
  Run({0, 1, 2, 3});
  std::string older;
  for (const int row : {0, 1}) {
    const auto text = *platform::FileStamp(texts[row]);
    const auto result = *platform::FileStamp(results[row]);
    record::AppendLine(older, {"finished", texts[row], std::to_string(text.Size),
                               std::to_string(text.Modified), "*.par", std::to_string(result.Size),
                               std::to_string(result.Modified), "1700000000"});
  }
  platform::AppendDurably(journal, older);
  EXPECT_EQ(Finished(), (std::vector<bool>{false, false, true, true}));
  EXPECT_EQ(record::TFinishedTexts(journal).Texts(), 2u);
}

#ifndef _WIN32
// Two copies of the program, each recording runs of its own texts and rewriting the journal after
// each, at the same time: every text either recorded stays recorded.
TEST_F(FinishedTextsTest, TwoProcessesAppendingAndPruningAtOnceLoseNoLine) {
  constexpr int kRuns = 40, kTextsARun = 3;
  std::vector<pid_t> children;
  for (const std::string name : {"a", "b"}) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child > 0) {
      children.push_back(child);
      continue;
    }
    for (int run = 0; run < kRuns; ++run) {
      std::vector<record::TRunText> texts;
      for (int i = 0; i < kTextsARun; ++i) {
        const std::string stem = temp.Path() + "/" + name + std::to_string(run * kTextsARun + i);
        std::ofstream(stem + ".txt") << "Text.";
        texts.push_back({"", stem + ".par"});
      }
      std::vector<std::string> paths;
      for (auto& text : texts)
        paths.push_back(text.Result.substr(0, text.Result.size() - 4) + ".txt");
      for (std::size_t i = 0; i < texts.size(); ++i) texts[i].Text = paths[i];
      record::TRunRecord recorded(journal, texts);
      recorded.Begin();
      for (const auto& text : texts) std::ofstream(text.Result) << "(ROOT)";
      recorded.Finished({0, 1, 2});
      // Lines that a rewrite drops, so that every few runs rewrite the journal.
      std::vector<record::TRunText> gone(300, record::TRunText{temp.Path() + "/gone.txt", ""});
      record::TRunRecord(journal, gone).Begin();
      recorded.Prune();
      if (!recorded.Problem().empty()) ::_exit(1);
    }
    ::_exit(0);
  }
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const record::TFinishedTexts record(journal);
  int finished = 0;
  for (const std::string name : {"a", "b"})
    for (int i = 0; i < kRuns * kTextsARun; ++i) {
      const std::string stem = temp.Path() + "/" + name + std::to_string(i);
      finished += record.IsFinished(stem + ".txt", stem + ".par");
    }
  EXPECT_EQ(finished, 2 * kRuns * kTextsARun);
  EXPECT_LT(record.Lines(), 2u * kRuns * (kTextsARun * 2 + 300)) << "no rewrite ran";
}
#endif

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
