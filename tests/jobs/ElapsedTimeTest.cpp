/*
 * Checks three helpers: tick counts turned into seconds, seconds printed with a given decimal
 * separator, and the progress line built from the count, elapsed time and time left.
 */
#include <gtest/gtest.h>

#include "jobs/ElapsedTime.h"

namespace {

TEST(ElapsedSeconds, DifferenceOfTickCountsSurvivesTheWrap) {
  EXPECT_DOUBLE_EQ(jobs::ElapsedSeconds(1000, 3500), 2.5);
  // From 0xFFFFFF00 across the 32-bit wrap to 0x100 is 512 ticks, which at 1000 per second is
  // 0.512.
  EXPECT_DOUBLE_EQ(jobs::ElapsedSeconds(0xFFFFFF00u, 0x00000100u), 0.512);
  EXPECT_DOUBLE_EQ(jobs::ElapsedSeconds(5000, 5000), 0.0);
}

TEST(FormatSeconds, GeneralFormWithTheLocalesSeparator) {
  struct TCase {
    double seconds;
    const char* separator;
    const char* text;
  };
  const TCase cases[] = {
      {0.0, ".", "0"},
      {2.0, ".", "2"},
      {120.0, ",", "120"},
      {2.5, ".", "2.5"},
      {2.5, ",", "2,5"},
      {0.001, ".", "0.001"},
      {0.512, ",", "0,512"},
      {12.345, ".", "12.345"},
      {1234567.891, ".", "1234567.891"},
      {2147483.647, ".", "2147483.647"},
      {-0.25, ".", "-0.25"},
      {1.0 / 3.0, ".", "0.333333333333333"},  // fifteen significant digits
      {2.0 / 3.0 * 100, ".", "66.6666666666667"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(jobs::FormatSeconds(c.seconds, c.separator), c.text) << c.seconds;
}

TEST(ProgressText, CountElapsedAndTimeLeft) {
  // A negative time left, as -1, drops the "left" part.
  EXPECT_EQ(jobs::ProgressText(0, 20, 3.4, -1), "0 of 20, 0:03 elapsed");
  EXPECT_EQ(jobs::ProgressText(3, 20, 72.5, 409.2), "3 of 20, 1:13 elapsed, about 6:49 left");
  // 3725 seconds is 1:02:05, and 0.2 left rounds to 0:00.
  EXPECT_EQ(jobs::ProgressText(1, 1000, 3725, 0.2), "1 of 1000, 1:02:05 elapsed, about 0:00 left");
}

}  // namespace
