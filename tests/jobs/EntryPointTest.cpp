// The program's own entry point, run by the real java with the stand-in parser, reading its list
// of texts as each system writes it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "RunProgram.h"
#include "StatusCases.h"
#include "TempFolder.h"

namespace {

namespace fs = std::filesystem;

// In a Latin-1 locale Java decodes its arguments, and encodes file names, in Latin-1. Windows is
// told apart by os.name alone: Java there also opens files by their UTF-16 names, as Java does
// here with Latin-1 names, while it decodes its arguments in a code page that lacks most letters.
// The list is then UTF-8, and a text read from it in the code page would be another file:
// "café" would become "cafÃ©", the decoy's name.
TEST(EntryPoint, ReadsItsListInUtf8OnWindowsAndInTheFileSystemsBytesElsewhere) {
  if (std::string(QUILLMARK_STANDIN_JAR).empty())
    GTEST_SKIP() << "no Java compiler: the stand-in parser was not built";
  struct TCase {
    const char* system;
    const char* listedName;  // "café" as the list holds it
  };
  const TCase cases[] = {{"Windows 10", "caf\xC3\xA9"}, {"Linux", "caf\xE9"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.system);
    TTempFolder temp;
    const std::string model = temp.Write("english.ser.gz", "model");
    temp.Write("caf\xE9.txt", "Latin text here.");
    temp.Write("caf\xC3\xA9.txt", "A decoy text.");
    const std::string run = temp.MakeFolder("run");
    std::string list = temp.Path() + "/" + c.listedName + ".txt";
    list += '\0' + temp.Path() + "/" + c.listedName + ".par" + '\0';
    std::ofstream(run + "/texts", std::ios::binary) << list;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LOCPATH", QUILLMARK_LATIN1_LOCALES);
    environment.insert("LC_ALL", "en_US.ISO-8859-1");
    environment.insert("LANG", "en_US.ISO-8859-1");

    const TOutcome outcome =
        RunProgram("java",
                   {"-Dos.name=" + QString(c.system), "-cp",
                    QString(QUILLMARK_STANDIN_JAR) + ":" + QUILLMARK_HELPER_JAR,
                    "quillmark.ParseTexts", "-outputFormat", "penn,typedDependencies", Q(model),
                    Q(run + "/texts"), Q(run + "/status")},
                   environment);

    EXPECT_EQ(outcome.status, 0) << outcome.output;
    EXPECT_NE(ReadFile(temp.Path() + "/caf\xE9.par").find("Latin"), std::string::npos)
        << outcome.output;
    EXPECT_FALSE(FileExists(temp.Path() + "/caf\xC3\xA9.par")) << "the decoy was parsed";
    EXPECT_EQ(ReadFile(temp.Path() + "/caf\xC3\xA9.txt"), "A decoy text.");
  }
}

}  // namespace

// The batch form's parser runs under the helper that fails it when its output was not written
// whole; otherwise the helper is not there at all: the same status, the same result. /dev/full
// fails every write as a full disk does. The stand-in ends with System.exit, as a parser may.
TEST(WholeOutput, FailsAParserWhoseResultWasCutAndIsInvisibleOtherwise) {
  if (std::string(QUILLMARK_STANDIN_JAR).empty())
    GTEST_SKIP() << "no Java compiler: the stand-in parser was not built";
  TTempFolder temp;
  const std::string model = temp.Write("english.ser.gz", "model");
  const std::string good = temp.Write("good.txt", "Dogs bark. Cats sleep.");
  const std::string failing = temp.Write("failing.txt", "fail here");
  const std::string result = temp.Path() + "/result.par";
  // The shell's redirection makes the output as cmd's does.
  const auto run = [&](bool whole, const std::string& text, const std::string& output) {
    QStringList command = {"-mx200m", "-cp",
                           QString(QUILLMARK_STANDIN_JAR) + ":" + QUILLMARK_HELPER_JAR};
    if (whole) command << "quillmark.WholeOutput";
    command << "edu.stanford.nlp.parser.lexparser.LexicalizedParser"
            << "-outputFormat"
            << "penn" << Q(model) << Q(text);
    return RunJavaInto(output, command);
  };
  struct TCase {
    const char* what;
    std::string text, output;
    int javasOwnStatus;  // without the helper
  };
  const TCase cases[] = {
      {"written whole", good, result, 0},
      {"a parser that fails", failing, result, 1},
      {"a full disk, which Java never tells of", good, "/dev/full", 0},
      {"a full disk and a parser that fails", failing, "/dev/full", 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    const bool cut = c.output == "/dev/full";
    fs::remove(result);
    const TOutcome alone = run(false, c.text, c.output);
    const std::string aloneResult = ReadFile(result);
    fs::remove(result);
    const TOutcome under = run(true, c.text, c.output);

    EXPECT_EQ(alone.status, c.javasOwnStatus) << alone.output;
    EXPECT_EQ(under.status, cut ? 1 : c.javasOwnStatus) << under.output;
    EXPECT_EQ(ReadFile(result), aloneResult) << "the result as without the helper";
    EXPECT_EQ(under.output.find("Could not write the whole result.") != std::string::npos, cut)
        << under.output;
  }
}

// A start after a crash or a requeue goes by the same reading of its status file as the program:
// it skips the texts done, fails one begun and never done, and parses the others.
TEST(EntryPoint, ReadsItsStatusFileByLinesAsTheProgramDoes) {
  if (std::string(QUILLMARK_STANDIN_JAR).empty())
    GTEST_SKIP() << "no Java compiler: the stand-in parser was not built";
  constexpr int kTexts = 4;
  for (const TStatusCase& c : StatusCases()) {
    SCOPED_TRACE(c.what);
    TTempFolder temp;
    const std::string model = temp.Write("english.ser.gz", "model");
    std::string list;
    for (int k = 1; k <= kTexts; ++k) {
      list += temp.Write("t" + std::to_string(k) + ".txt", "Text speaks.") + '\0';
      list += temp.Path() + "/t" + std::to_string(k) + ".par" + '\0';
    }
    std::ofstream(temp.Path() + "/texts", std::ios::binary) << list;
    std::ofstream(temp.Path() + "/status", std::ios::binary) << c.bytes;

    const TOutcome outcome =
        RunProgram("java", {"-cp", QString(QUILLMARK_STANDIN_JAR) + ":" + QUILLMARK_HELPER_JAR,
                            "quillmark.ParseTexts", "-outputFormat", "penn", Q(model),
                            Q(temp.Path() + "/texts"), Q(temp.Path() + "/status")});

    bool failures = !c.failed.empty();
    for (int k = 1; k <= kTexts; ++k) {
      const bool diedOn = c.begun.count(k) && !c.done.count(k);
      failures = failures || diedOn;
      EXPECT_EQ(FileExists(temp.Path() + "/t" + std::to_string(k) + ".par"),
                !c.done.count(k) && !diedOn)
          << k << "\n"
          << outcome.output;
    }
    EXPECT_EQ(outcome.status, failures ? 2 : 0) << outcome.output;
  }
}
