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

TEST(ConsoleWindow, KeepsOnlyTheNewestLinesOfAFloodOfOutput) {
  ui::TConsoleWindow console;
  console.Open(1, [] {});
  std::string flood;
  for (int i = 0; i < 100000; ++i) flood += "dep(word-" + std::to_string(i) + ", other-1)\n";
  console.Write(0, flood);
  console.Close(true);
  EXPECT_LE(console.document()->blockCount(), 20001);
  EXPECT_TRUE(console.toPlainText().endsWith("dep(word-99999, other-1)\n"));
}

}  // namespace
