#include <gtest/gtest.h>

#include <QTest>

#include "ui/ConsoleWindow.h"

namespace {

TEST(ConsoleWindow, ShowsOutputAsItComesAndClearsWhereTheScriptClears) {
  ui::TConsoleWindow console;
  console.Open(1, [] {});
  EXPECT_TRUE(console.isVisible());
  EXPECT_TRUE(console.isReadOnly());
  console.Write(
      0,
      "first text's messages\n\x1b[2J\x1b[Hjava -mx1000m ... 'caf\xC3");  // é split over two writes
  console.Write(0, "\xA9.txt'\nLoading parser");
  QTest::qWait(200);  // output is shown in batches
  EXPECT_EQ(console.toPlainText(),
            QString::fromUtf8("java -mx1000m ... 'caf\xC3\xA9.txt'\nLoading parser"));
  console.Write(0, " ... done\n");
  console.Close(false);
  EXPECT_EQ(console.toPlainText(),
            QString::fromUtf8("java -mx1000m ... 'caf\xC3\xA9.txt'\nLoading parser ... done\n"));
  EXPECT_TRUE(console.isVisible()) << "a failed run's messages must stay readable";
}

TEST(ConsoleWindow, ClosesItselfAfterSuccess) {
  ui::TConsoleWindow console;
  console.Open(1, [] {});
  console.Write(0, "Parsed file: a.txt [2 sentences].\n");
  console.Close(true);
  EXPECT_FALSE(console.isVisible());
}

TEST(ConsoleWindow, ClosingItDuringARunStopsTheScriptOnce) {
  ui::TConsoleWindow console;
  int stops = 0;
  console.Open(1, [&] { ++stops; });
  console.close();
  EXPECT_EQ(stops, 1);
  console.Close(false);  // the run then ends in failure; the closed window stays closed
  EXPECT_FALSE(console.isVisible());
  EXPECT_EQ(stops, 1);
}

// One echoed command of a one-file run over many texts is a single line of 128 KB: the cap counts
// characters, not lines.
TEST(ConsoleWindow, KeepsOnlyTheNewestCharactersOfAFloodOfOutput) {
  ui::TConsoleWindow console;
  console.Open(1, [] {});
  const std::string longLine(128 * 1024, 'x');
  for (int i = 0; i < 40; ++i) console.Write(0, longLine + "\n");
  std::string flood;
  for (int i = 0; i < 100000; ++i) flood += "dep(word-" + std::to_string(i) + ", other-1)\n";
  console.Write(0, flood);
  console.Close(true);
  EXPECT_LE(console.document()->characterCount(), ui::TConsoleWindow::kKeptCharacters);
  EXPECT_GT(console.document()->characterCount(), ui::TConsoleWindow::kKeptCharacters / 2);
  EXPECT_TRUE(console.toPlainText().endsWith("dep(word-99999, other-1)\n"));
  for (int i = 0; i < 8; ++i) {
    console.Write(0, longLine + "\n");
    QTest::qWait(60);  // each batch on its own
  }
  EXPECT_LE(console.document()->characterCount(), ui::TConsoleWindow::kKeptCharacters);
}

// Several workers' output comes interleaved in pieces; each whole line shows with its worker.
TEST(ConsoleWindow, MarksEachLineWithItsWorkerWhenThereAreSeveral) {
  ui::TConsoleWindow console;
  console.Open(2, [] {});
  console.Write(0, "\x1b[2J\x1b[H/t/a.txt\nParsing fi");
  console.Write(1, "/t/b.txt\n");
  console.Write(0, "le: a\n");
  console.Write(1, "no line end");
  console.Close(false);
  EXPECT_EQ(console.toPlainText(),
            "[1] /t/a.txt\n[2] /t/b.txt\n[1] Parsing file: a\n[2] no line end\n");
}

// What the script prints where a text's section begins, and after a text that failed.
const std::string kSection = "\x1b[H";
const std::string kFailed = "\x1b]quillmark;failed\x07";

// Every line of the console, and whether each is within the longest the window lays out.
bool LinesAreShort(const QString& text) {
  for (const QStringView line : QStringView(text).split(u'\n'))
    if (line.size() > 4096) return false;
  return true;
}

// Megabytes with no line end, as the pipe brings them: the line is broken as it grows, and its
// newest part kept, with one worker or several.
TEST(ConsoleWindow, AFloodWithNoLineEndIsBrokenAndItsNewestPartKept) {
  for (const std::size_t workers : {1u, 2u}) {
    SCOPED_TRACE(workers);
    ui::TConsoleWindow console;
    console.Open(workers, [] {});
    console.Write(0, "/t/a.txt\n");
    const std::string piece(64 * 1024, 'x');
    for (int i = 0; i < 48; ++i) console.Write(0, piece);  // 3 MB
    console.Write(0, std::string(100, 'x') + "end\n");
    console.Close(true);
    const QString text = console.toPlainText();
    EXPECT_LE(console.document()->characterCount(), ui::TConsoleWindow::kKeptCharacters);
    EXPECT_GT(console.document()->characterCount(), ui::TConsoleWindow::kKeptCharacters - 8192);
    EXPECT_TRUE(text.endsWith("xxxend\n")) << text.right(40).toStdString();
    EXPECT_TRUE(LinesAreShort(text));
  }
}

// After a failure the script stops clearing, so a long run piles up output; the cap takes the
// texts that went well, and the failed text's messages are there at the end.
TEST(ConsoleWindow, TheSectionsOfFailedTextsOutlastTheCap) {
  std::string lines;
  while (lines.size() < 100'000) lines += "dep(word-1, other-2)\r\n";  // as a parser may end them
  for (const std::size_t workers : {1u, 2u}) {
    SCOPED_TRACE(workers);
    ui::TConsoleWindow console;
    console.Open(workers, [] {});
    console.Write(0, "\x1b[2J" + kSection + "/t/good.txt\nParsed fine\n");
    console.Write(0, "\x1b[2J" + kSection + "/t/bad.txt\nUnable to open bad.txt\n" + kFailed);
    for (int text = 0; text < 40; ++text) {  // 4 MB
      const std::size_t worker = static_cast<std::size_t>(text) % workers;
      console.Write(worker, kSection + "/t/text-" + std::to_string(text) + ".txt\n");
      console.Write(worker, lines);
      if (text % 8 == 0) QTest::qWait(60);  // some batches shown on their own
    }
    console.Write(0, kSection + "/t/worse.txt\nOut of memory\n" + kFailed);
    console.Close(false);
    const QString text = console.toPlainText();
    EXPECT_LE(console.document()->characterCount(), ui::TConsoleWindow::kKeptCharacters);
    EXPECT_GT(console.document()->characterCount(), ui::TConsoleWindow::kKeptCharacters - 10'000);
    EXPECT_TRUE(text.contains("/t/bad.txt\n")) << text.left(200).toStdString();
    EXPECT_TRUE(text.contains("Unable to open bad.txt\n"));
    EXPECT_TRUE(text.contains("/t/worse.txt\n"));
    EXPECT_TRUE(text.contains("Out of memory\n"));
    EXPECT_FALSE(text.contains("Parsed fine")) << "cleared while nothing had failed";
    EXPECT_FALSE(text.contains("/t/text-0.txt")) << "the oldest good output goes first";
    EXPECT_TRUE(text.contains("/t/text-39.txt"));
    EXPECT_FALSE(text.contains("\x1b"));
  }
}

// The pipe may split a mark, or a line end of "\r\n", between two reads.
TEST(ConsoleWindow, AMarkSplitBetweenTwoWritesIsStillAMark) {
  ui::TConsoleWindow console;
  console.Open(1, [] {});
  console.Write(0, "old\n\x1b[2");
  console.Write(0, "J\x1b");
  console.Write(0, "[Hnew\r");
  console.Write(0, "\n\x1b[1mbold\n\x1b]quillmark;fai");
  console.Close(false);
  EXPECT_EQ(console.toPlainText(), "new\n\x1b[1mbold\n\x1b]quillmark;fai");
}

// A line end after the start of a mark shows that it was none: all of it is shown.
TEST(ConsoleWindow, TheStartOfAMarkBeforeALineEndIsShown) {
  const std::vector<std::vector<std::string>> cases = {
      {"a\n\x1b]quill\r", "\nb\n"},
      {"a\n\x1b[\r", "\nb\n"},
      {"a\n\x1b\r", "\nb\n"},
  };
  for (const auto& writes : cases) {
    ui::TConsoleWindow console;
    console.Open(1, [] {});
    for (const std::string& write : writes) console.Write(0, write);
    console.Close(false);
    const std::string partial = writes[0].substr(2, writes[0].size() - 3);
    EXPECT_EQ(console.toPlainText().toStdString(), "a\n" + partial + "\nb\n") << partial;
  }
}

}  // namespace
