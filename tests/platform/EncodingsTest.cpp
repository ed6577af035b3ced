// Text in the encodings "Texts are in" offers, as UTF-8 and back: every byte an encoding reads is
// its letter, and only a byte it cannot read is U+FFFD.
#include <gtest/gtest.h>

#include "platform/platform.h"

namespace {

// Wine 8 has no GB18030 code page, which Windows has.
bool SystemReads(const char* encoding) {
  try {
    platform::TextToUtf8("", encoding);
    return true;
  } catch (const std::runtime_error&) {
    return false;
  }
}

}  // namespace

TEST(Encodings, EveryLetterReadsAsItself) {
  struct TCase {
    const char* Encoding;
    std::string Bytes;
    const char* Text;
  };
  const TCase cases[] = {
      {"UTF-8", "caf\xC3\xA9", "café"},
      {"ISO-8859-1", "caf\xE9 na\xEFve \xDF", "café naïve ß"},
      {"windows-1252", "\x93quoted\x94 \x80", "“quoted” €"},
      {"GB18030", "\xCE\xD2\xC3\xC7 \x81\x30\x81\x30", "我们 \xC2\x80"},
      {"UTF-16", std::string("\xFE\xFF\x00(\x4E\x2D", 6), "(中"},
      {"UTF-16", std::string("\xFF\xFE(\x00\x2D\x4E", 6), "(中"},
  };
  for (const TCase& test : cases) {
    if (!SystemReads(test.Encoding)) continue;
    EXPECT_EQ(platform::TextToUtf8(test.Bytes, test.Encoding), test.Text) << test.Encoding;
    if (std::string(test.Encoding) != "UTF-16") {
      EXPECT_EQ(platform::Utf8ToText(test.Text, test.Encoding), test.Bytes) << test.Encoding;
    }
  }
}

TEST(Encodings, OnlyUnreadableBytesAreReplaced) {
  EXPECT_EQ(platform::Utf8ToText("中", "ISO-8859-1"), std::nullopt);
  EXPECT_THROW(platform::TextToUtf8("x", "no-such-encoding"), std::runtime_error);
  if (!SystemReads("GB18030")) GTEST_SKIP() << "this system has no GB18030";
  EXPECT_EQ(platform::TextToUtf8("\xCE\xD2\xFF"
                                 "x",
                                 "GB18030"),
            "我\xEF\xBF\xBDx");
}
