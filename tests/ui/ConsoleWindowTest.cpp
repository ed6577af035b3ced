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

}  // namespace
