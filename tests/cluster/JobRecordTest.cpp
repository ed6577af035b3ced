// What a cluster's job adds to the record of finished texts, without a cluster: the job's own
// files are all it reads, as a later start of the program that follows the job would.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "FakePrompts.h"
#include "TempFolder.h"
#include "cluster/JobRecord.h"
#include "jobs/UnparsedNote.h"
#include "record/FinishedTexts.h"
#include "record/SelectUnparsed.h"

namespace {

namespace fs = std::filesystem;

class JobRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("XDG_DATA_HOME", (temp.Path() + "/data").c_str(), 1);
    for (int i = 0; i < 4; ++i)
      list.AddText(temp.Write("texts/t" + std::to_string(i) + ".txt", "words"), "", prompts);
    job = temp.MakeFolder("job") + "/";
  }
  void TearDown() override { ::unsetenv("XDG_DATA_HOME"); }

  std::string ResultOf(int i) { return temp.Path() + "/texts/t" + std::to_string(i) + ".par"; }
  // Ticks them, as the button does.
  std::set<int> Unparsed() {
    record::SelectUnparsed(list, record::TFinishedTexts(record::JournalPath()));
    std::set<int> ticked;
    for (int row = 0; row < list.Count(); ++row)
      if (list.Entry(row).Checked) ticked.insert(row);
    return ticked;
  }

  TTempFolder temp;
  TFakePrompts fakePrompts;
  selection::TNameMessages prompts{fakePrompts};
  selection::TTextList list;
  std::string job;
};

// Texts 0 to 2 finished, 3 failed; text 1 was changed while the job ran, so its result may be of
// the text as it was. A text recorded by an earlier run counts as not finished once the job is
// submitted, until the job has finished it.
TEST_F(JobRecordTest, RecordsTheTextsTheTasksFinishedUnlessTheyChangedMeanwhile) {
  for (int i = 0; i < 4; ++i) temp.Write("texts/t" + std::to_string(i) + ".par", "(ROOT old)");
  const std::string earlier = temp.MakeFolder("earlier") + "/";
  cluster::NoteJobTexts(earlier, list);
  cluster::BeginJobRecord(earlier);
  EXPECT_EQ(cluster::RecordFinishedTexts(earlier, {0, 1, 2, 3}, 4), "");
  EXPECT_EQ(Unparsed(), std::set<int>{});

  for (int row = 0; row < list.Count(); ++row) list.SetChecked(row, true);
  cluster::NoteJobTexts(job, list);
  cluster::BeginJobRecord(job);
  EXPECT_EQ(Unparsed(), (std::set<int>{0, 1, 2, 3}));
  for (int i = 0; i < 4; ++i) temp.Write("texts/t" + std::to_string(i) + ".par", "(ROOT new)");
  temp.Write("texts/t1.txt", "words changed");

  EXPECT_EQ(cluster::RecordFinishedTexts(job, {0, 1, 2}, 4), jobs::UnparsedNote(2, 4, {}, ""));
  EXPECT_EQ(Unparsed(), (std::set<int>{1, 3}));
}

}  // namespace
