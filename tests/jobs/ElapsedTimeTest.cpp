#include <gtest/gtest.h>

#include "jobs/ElapsedTime.h"

namespace {

TEST(ElapsedSeconds, DifferenceOfTickCountsSurvivesTheWrap) {
  EXPECT_DOUBLE_EQ(jobs::ElapsedSeconds(1000, 3500), 2.5);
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

}  // namespace
