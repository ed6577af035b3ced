/*
 * Drives the real window on its About page and its parser link. It checks the description line by
 * line, the version and date labels and the images, the link's hover styling, and that each click
 * starts the parser's window from the program's folder.
 */
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <filesystem>
#include <thread>

#include "FormDriver.h"
#include "TempFolder.h"

namespace {

TEST(AboutPage, HoldsTheDescriptionInOrderAndTheVersionLabels) {
  TTempFolder temp;
  TFormDriver d(temp.Path() + "/");
  // Before the page is shown, the description widget does not exist yet.
  EXPECT_EQ(d.form.findChild<QWidget*>("memoInfo"), nullptr);  // not loaded before it is needed
  d.ShowPage("tabAbout");
  const QStringList lines = d.Get<QPlainTextEdit>("memoInfo")->toPlainText().split('\n');
  ASSERT_EQ(lines.size(), 22);
  const std::pair<int, QString> quoted[] = {
      {4,
       "This tool automatically transforms, or, technically, parses, English plain text(s) into "
       "grammatically "},
      {5,
       "analyzed texts in both bracketed format and dependency format (cf. Stanford Parser "
       "dependencies "},
      {6, "manual). "},
      {8,
       "The result of parsing will be saved after execution by default in the same directory of "
       "the source text(s) "},
      {9,
       "with the extension *.par. You will be prompted to enter a file name, if you wish to save "
       "many texts into one "},
      {10, "single file."},
      {12, "Please cite the program as:"},
      {19,
       "The software comes on an \"as is\" basis, and the authors will accept no liability for any "
       "damage that "},
      {20, "results from using the software."},
  };
  // The pairs use 1-based line numbers, hence the index line - 1.
  for (const auto& [line, text] : quoted) EXPECT_EQ(lines[line - 1], text) << line;
  for (const int line : {3, 7, 11, 13, 17, 21}) EXPECT_TRUE(lines[line - 1].isEmpty()) << line;
  EXPECT_TRUE(d.Get<QPlainTextEdit>("memoInfo")->isReadOnly());

  // The literal is split because a hex escape takes every hex digit that follows, so \x9A directly
  // before 1 would read as one escape.
  EXPECT_EQ(d.Text("RzLabel4"), QString::fromUtf8("Version\xEF\xBC\x9A"
                                                  "1.0.0"));
  // Month and day may have one or two digits but no leading zero.
  EXPECT_TRUE(QRegularExpression(R"(^Release Date: \d{4}-[1-9]\d?-[1-9]\d?$)")
                  .match(d.Text("RzLabel3"))
                  .hasMatch())
      << d.Text("RzLabel3").toStdString();
  EXPECT_TRUE(d.Get("Image1")->isVisible());
  EXPECT_FALSE(d.Get<QLabel>("Image1")->pixmap().isNull());
  EXPECT_FALSE(d.form.windowIcon().pixmap(32).isNull());
}

TEST(ParserGuiLink, ShowsItselfAsALinkUnderTheMouse) {
  TTempFolder temp;
  TFormDriver d(temp.Path() + "/");
  QWidget* link = d.Get("lbRunGUI");
  EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
  QEnterEvent enter({}, {}, {});
  QApplication::sendEvent(link, &enter);
  EXPECT_TRUE(link->font().bold() && link->font().underline());
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(link, &leave);
  // Leaving removes the bold but keeps the underline.
  EXPECT_TRUE(!link->font().bold() && link->font().underline());
}

TEST(ParserGuiLink, StartsTheParsersWindowFromTheProgramsFolderEachClick) {
  if (std::string(QUILLMARK_STANDIN_JAR).empty())
    GTEST_SKIP() << "no Java compiler: the stand-in parser was not built";
  TTempFolder temp;
  const std::string program = temp.MakeFolder("program folder");
  std::filesystem::copy_file(QUILLMARK_STANDIN_JAR, program + "/stanford-parser.jar");
  const std::string record = temp.Path() + "/gui-record.txt";
  ::setenv("QUILLMARK_STANDIN_GUI_RECORD", record.c_str(), 1);
  const std::filesystem::path before = std::filesystem::current_path();
  // Running from another folder shows the parser is found through the program's folder, not the
  // current one.
  std::filesystem::current_path(temp.MakeFolder("elsewhere"));

  TFormDriver d(program + "/");
  d.Click("lbRunGUI");
  d.Click("lbRunGUI");
  // Polls up to 500 times at 20 ms, about 10 seconds, until both launches have written a line.
  for (int i = 0; i < 500; ++i) {
    const std::string recorded = ReadFile(record);
    if (std::count(recorded.begin(), recorded.end(), '\n') >= 2) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The working folder is restored before the checks, so a failure does not leave it changed.
  std::filesystem::current_path(before);
  ::unsetenv("QUILLMARK_STANDIN_GUI_RECORD");

  const std::string line = "cwd=" + program + "\targs=\n";
  EXPECT_EQ(ReadFile(record), line + line);
}

}  // namespace
