#include <gtest/gtest.h>

#include <fstream>

#include "TempFolder.h"
#include "jobs/JavaNames.h"

namespace {

using platform::TNamesJavaReads;

TEST(JavaNames, Utf8IsTakenAsJavasDecoderTakesIt) {
  const std::pair<std::string, bool> cases[] = {
      {"plain.txt", true},
      {"caf\xC3\xA9.txt", true},
      {"\xE2\x80\x9CTom\xE2\x80\x9D", true},
      {"\xF0\x9F\x98\x80", true},   // beyond the basic plane
      {"\xEF\xBF\xBD", true},       // the replacement character itself
      {"caf\xE9.txt", false},       // Latin-1
      {"\xC3", false},              // cut short
      {"\xC0\xAF", false},          // overlong "/"
      {"\xE0\x80\xAF", false},      // overlong, three bytes
      {"\xED\xA0\x80", false},      // a surrogate
      {"\xF4\x90\x80\x80", false},  // beyond U+10FFFF
      {"\xC3\xA9\x80", false},      // a stray continuation byte
  };
  for (const auto& [name, utf8] : cases) EXPECT_EQ(jobs::IsUtf8(name), utf8) << name;
}

TEST(JavaNames, ANameComesBackWhenTheLocaleReadsItAndItHoldsNoControlCharacter) {
  struct TCase {
    TNamesJavaReads reads;
    std::string name;
    bool back;
  };
  const TCase cases[] = {
      {TNamesJavaReads::Utf8, "/t/na\xC3\xAFve.txt", true},
      {TNamesJavaReads::Utf8, "/t/caf\xE9.txt", false},
      {TNamesJavaReads::Ascii, "/t/plain.txt", true},
      {TNamesJavaReads::Ascii, "/t/na\xC3\xAFve.txt", false},
      {TNamesJavaReads::Any, "C:\\t\\caf\xE9.txt", true},
      {TNamesJavaReads::Any, "/t/x\x1b]quillmark;failed\x07.txt", false},
      {TNamesJavaReads::Utf8, "/t/x\x1b[2J.txt", false},
      {TNamesJavaReads::Utf8, "/t/new\nline.txt", false},
      {TNamesJavaReads::Utf8, "/t/del\x7f.txt", false},
  };
  for (const TCase& c : cases) {
    const jobs::TJavaNames names({"", c.reads}, "/run/q/");
    EXPECT_EQ(names.ReadsBack(c.name), c.back) << c.name;
  }
}

// A name Java would not read back reaches it through a link in the run's folder, also to a
// result that does not exist yet; one it reads back is given as it is.
TEST(JavaNames, OtherNamesAreGivenAsLinksInTheRunsFolder) {
  TTempFolder temp;
  const std::string run = temp.MakeFolder("run") + "/";
  const std::string text = temp.Write("caf\xE9.txt", "text");
  const std::string plain = temp.Write("plain.txt", "plain");
  jobs::TJavaNames names({"C.UTF-8", TNamesJavaReads::Utf8}, run);

  EXPECT_EQ(names.For(plain, "text"), plain);
  const std::string link = names.For(text, "text");
  const std::string result = names.For(temp.Path() + "/caf\xE9.par", "result");

  EXPECT_EQ(link, run + "text-1");
  EXPECT_EQ(result, run + "result-2");
  EXPECT_EQ(ReadFile(link), "text");
  EXPECT_TRUE(names.ReadsBack(link) && names.ReadsBack(result));
  std::ofstream(result) << "parsed";
  EXPECT_EQ(ReadFile(temp.Path() + "/caf\xE9.par"), "parsed");
}

}  // namespace
