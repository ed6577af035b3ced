// The file calls the record of finished texts stands on, on the real file system: on Windows too.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "TempFolder.h"
#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& relative) const {
    return temp.Path() + platform::PathSeparator() + relative;
  }
  TTempFolder temp;
};

TEST_F(FilesTest, AppendingMakesTheFolderAndFileAndAddsToTheEnd) {
  const std::string journal = Path("data") + platform::PathSeparator() + "journal";
  platform::AppendDurably(journal, "one\n");
  platform::AppendDurably(journal, std::string("two\0\n", 5));
  EXPECT_EQ(platform::ReadWholeFile(journal), std::string("one\ntwo\0\n", 9));
  EXPECT_EQ(platform::FileStamp(journal)->Size, 9u);
}

TEST_F(FilesTest, ReplacingLeavesOnlyTheNewContentAndNoOtherFile) {
  const std::string journal = temp.Write("journal", "old content that is longer");
  platform::ReplaceDurably(journal, "new");
  EXPECT_EQ(platform::ReadWholeFile(journal), "new");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(temp.Path()))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"journal"});
}

TEST_F(FilesTest, AStampChangesWithTheSizeOrTheTimeOfTheLastChange) {
  const std::string text = temp.Write("text.txt", "four");
  const auto before = platform::FileStamp(text);
  ASSERT_TRUE(before.has_value());
  EXPECT_EQ(before->Size, 4u);
  EXPECT_EQ(platform::FileStamp(text), before);
  // Nanoseconds since 1970: within a day of the system's clock. The C++ library may read the time
  // to the second only, so both times are set through it.
  const auto written = fs::last_write_time(text);
  fs::last_write_time(text, written);
  const auto set = platform::FileStamp(text);
  fs::last_write_time(text, written + std::chrono::seconds(3));
  const auto later = platform::FileStamp(text);
  ASSERT_TRUE(set.has_value() && later.has_value());
  EXPECT_EQ(later->Size, 4u);
  EXPECT_EQ(later->Modified - set->Modified, 3'000'000'000);
  const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
  EXPECT_LT(std::abs(now - before->Modified), 24LL * 3600 * 1'000'000'000);
}

// An edit, or a copy put in its place, that keeps the size and sets the time back.
TEST_F(FilesTest, AFileRewrittenWithItsSizeAndTimeKeptHasAnotherStamp) {
  const std::string text = temp.Write("text.txt", "four");
  // The C++ library may read the time to the second only: it is set through it first.
  const auto time = fs::last_write_time(text);
  fs::last_write_time(text, time);
  const auto before = platform::FileStamp(text);
  // The change time is kept as finely as the system's clock ticks.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  temp.Write("text.txt", "five");
  fs::last_write_time(text, time);
  const auto edited = platform::FileStamp(text);
  ASSERT_TRUE(before && edited);
  EXPECT_EQ(edited->Size, before->Size);
  EXPECT_EQ(edited->Modified, before->Modified);
  EXPECT_NE(edited, before);

  const std::string copy = temp.Write("copy.txt", "five");
  fs::last_write_time(copy, time);
  fs::rename(copy, text);
  const auto copied = platform::FileStamp(text);
  ASSERT_TRUE(copied);
  EXPECT_EQ(copied->Modified, before->Modified);
  EXPECT_NE(copied->Id, edited->Id);
}

TEST_F(FilesTest, AFileLockExcludesAnotherUntilItIsLetGo) {
  const std::string path = Path("data") + platform::PathSeparator() + "lock";
  EXPECT_FALSE(platform::TFileLock::TryTake(path)) << "no file, no lock";
  {
    const platform::TFileLock held(path);
    EXPECT_FALSE(platform::TFileLock::TryTake(path));
  }
  std::optional<platform::TFileLock> taken = platform::TFileLock::TryTake(path);
  EXPECT_TRUE(taken);
  const std::optional<platform::TFileLock> moved = std::move(taken);
  EXPECT_FALSE(platform::TFileLock::TryTake(path)) << "a moved lock is still held";
}

TEST_F(FilesTest, AFolderOrAMissingFileHasNoStampAndNoContent) {
  for (const std::string& path : {temp.MakeFolder("folder"), Path("missing")}) {
    EXPECT_EQ(platform::FileStamp(path), std::nullopt) << path;
    EXPECT_EQ(platform::ReadWholeFile(path), std::nullopt) << path;
  }
  EXPECT_FALSE(platform::RemoveFile(Path("missing")));
  const std::string gone = temp.Write("gone", "x");
  EXPECT_TRUE(platform::RemoveFile(gone));
  EXPECT_FALSE(fs::exists(gone));
}

}  // namespace
