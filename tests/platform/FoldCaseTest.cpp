#include <gtest/gtest.h>

#include "platform/platform.h"

namespace {

TEST(FoldCase, FoldsLettersOfTheLocaleAndKeepsOtherBytes) {
  struct TCase {
    std::string text;
    std::string folded;
  };
  const TCase cases[] = {
      {"/Corpus/NOTES.TXT", "/corpus/notes.txt"},
      {"\xC3\x89TUDE", "\xC3\xA9tude"},  // É → é
      {"\xC3\x9C"
       "BER",
       "\xC3\xBC"
       "ber"},                                   // Ü → ü
      {"\xCE\xA3\xCE\x9F", "\xCF\x83\xCE\xBF"},  // Greek ΣΟ → σο
      {"bad\xFF\xC3", "bad\xFF\xC3"},            // invalid and cut-off sequences stay as they are
      {"\xC0\xAF", "\xC0\xAF"},                  // an over-long form is not a letter
      {"", ""},
  };
  std::string folded = "left over from an earlier, longer text";
  for (const TCase& c : cases) EXPECT_EQ(platform::FoldCase(c.text, folded), c.folded) << c.text;
}

}  // namespace
