/*
 * Checks that a line built by AppendLine reads back through ReadLine as the same fields, whatever
 * bytes a name holds, and that a line cut short, altered or padded is refused rather than read as
 * some other line.
 */
#include <gtest/gtest.h>

#include "record/JournalLine.h"

namespace {

using Fields = std::vector<std::string>;

TEST(JournalLine, AnyBytesOfANameComeBackAsTheyWere) {
  const Fields names = {"plain",           "tab\there", "line\nend",
                        "back\\slash\\t",  "cr\r",      std::string("nul\0byte", 8),
                        "caf\xC3\xA9 \xFF"};
  for (const std::string& name : names) {
    std::string line;
    record::AppendLine(line, {"finished", name, "12"});
    ASSERT_EQ(line.back(), '\n');
    EXPECT_EQ(line.find('\n'), line.size() - 1) << "a name broke the line";
    line.pop_back();
    // The views start out stale, so the equality below also shows that ReadLine replaces what the
    // vector held rather than adding to it.
    std::vector<std::string_view> fields = {"left", "from", "an", "earlier", "line"};
    Fields unescaped;
    ASSERT_TRUE(record::ReadLine(line, fields, unescaped)) << name;
    EXPECT_EQ(Fields(fields.begin(), fields.end()), (Fields{"finished", name, "12"})) << name;
  }
}

TEST(JournalLine, ALineCutShortOrGarbledIsNoLine) {
  std::string line;
  record::AppendLine(line, {"finished", "/texts/a.txt", "120", "/texts/a.par"});
  line.pop_back();
  const std::string garbled = [&] {
    std::string copy = line;
    // A single changed byte inside the line must be caught, not read as another path.
    copy[5] = 'X';
    return copy;
  }();
  for (const std::string& bad :
       {line.substr(0, line.size() - 1), line.substr(0, 20), garbled, std::string(40, '\0'),
        std::string("finished\t/texts/a.txt"), line + "0"}) {
    std::vector<std::string_view> fields;
    Fields unescaped;
    EXPECT_FALSE(record::ReadLine(bad, fields, unescaped)) << bad;
  }
}

}  // namespace
