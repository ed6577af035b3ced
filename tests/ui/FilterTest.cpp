/*
 * Tests the form's file-name filter. Each test starts with four texts listed from two folders and
 * a model loaded. It types an expression into the filter box, runs the filter, then checks which
 * entries are checked, the status line, the current row, the folder label and the enabled states.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QSignalSpy>

#include "FormDriver.h"
#include "TempFolder.h"
#include "platform/platform.h"

namespace {

class FilterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Two texts in each folder, so a folder-wide match checks 2 of the 4 entries.
    for (const char* name : {"news/a.txt", "news/b.txt", "sport/c.txt", "sport/d.txt"})
      temp.Write(name, "x");
    driver = std::make_unique<TFormDriver>(temp.MakeFolder("program") + platform::PathSeparator());
    driver->ChooseFolder(temp.MakeFolder("news"));
    driver->ChooseFolder(temp.MakeFolder("sport"), false);
    // With a model loaded, "Parse Now!" can turn on once a match is checked.
    driver->ChooseModel(temp.Write("m.ser.gz"));
    box = driver->Get<QLineEdit>("edtFileFilter");
  }

  // QTest names keys for ASCII characters only; others come as a key that types its text.
  void Type(const QString& text) {
    // Clearing first makes each call replace the box's text instead of appending to it.
    box->clear();
    for (const QChar c : text) {
      if (c.unicode() < 0x80)
        QTest::keyClick(box, c.toLatin1());
      else
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
  }

  TTempFolder temp;
  std::unique_ptr<TFormDriver> driver;
  QLineEdit* box = nullptr;
};

// Blank text, whether spaces or a tab, keeps the button off; text with padding still turns it on.
TEST_F(FilterTest, ButtonIsEnabledExactlyWhenTheTrimmedTextIsNotEmpty) {
  for (const auto& [text, enabled] : std::vector<std::pair<QString, bool>>{
           {"", false}, {"   ", false}, {" \t", false}, {"news", true}, {"  news  ", true}}) {
    Type(text);
    EXPECT_EQ(driver->Enabled("btnFilter"), enabled) << text.toStdString();
  }
}

TEST_F(FilterTest, PassChecksTheMatchesAndRefreshesTheWindow) {
  // After C++ unescaping the pattern reads [/\\]sport[/\\], so either separator matches around
  // "sport".
  Type("  [/\\\\]sport[/\\\\]  ");  // between separators of either kind
  driver->Click("btnFilter");

  const std::string sport = temp.Path() + platform::PathSeparator() + "sport";
  selection::TTextList& list = driver->form.TextList();
  // The current row should end on the last checked match, or stay at -1 if nothing matches.
  int lastMatch = -1;
  for (int i = 0; i < list.Count(); ++i) {
    // rfind from position 0 is a starts-with test on the entry's path.
    const bool match = list.Entry(i).Path.rfind(sport + platform::PathSeparator(), 0) == 0;
    EXPECT_EQ(list.Entry(i).Checked, match);
    if (match) lastMatch = i;
  }
  EXPECT_EQ(driver->Text("lblFileInfo"), "2 file(s) selected, 4 file(s) in the list.");
  EXPECT_EQ(driver->List()->currentIndex().row(), lastMatch);
  EXPECT_EQ(driver->Text("lblDir").toStdString(), sport);
  EXPECT_TRUE(driver->Enabled("btnRun"));

  Type("NEWS");  // case counts: nothing matches
  driver->Click("btnFilter");
  EXPECT_EQ(driver->Text("lblFileInfo"), "0 file(s) selected, 4 file(s) in the list.");
  EXPECT_FALSE(driver->Enabled("gbSetting"));
  EXPECT_FALSE(driver->Enabled("btnRun"));
}

TEST_F(FilterTest, EnterRunsTheFilterAndStillReachesTheBox) {
  QSignalSpy returnPressed(box, &QLineEdit::returnPressed);
  // The dot stands for any character, so "news.a" matches only news/a.txt and checks 1 entry.
  Type("news.a");
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(driver->Text("lblFileInfo"), "1 file(s) selected, 4 file(s) in the list.");
  EXPECT_EQ(returnPressed.count(), 1);

  driver->Click("btnSelAll");
  Type("   ");
  // With blank text the filter leaves the 4 checks from select-all as they were.
  QTest::keyClick(box, Qt::Key_Enter);
  EXPECT_EQ(driver->Text("lblFileInfo"), "4 file(s) selected, 4 file(s) in the list.");
}

TEST_F(FilterTest, BadExpressionShowsTheErrorAndLeavesAConsistentWindow) {
  // The second pattern nests a repeat inside a repeat and is expected to exceed the match limit.
  for (const QString& expression : {QStringLiteral("(news"), QStringLiteral("^(.+)+\\d$")}) {
    driver->Click("btnSelAll");
    // Clearing the shown dialogs lets each pass count exactly its own error.
    driver->ForgetShown();
    Type(expression);
    driver->Click("btnFilter");
    ASSERT_EQ(driver->Errors().size(), 1u) << expression.toStdString();
    EXPECT_EQ(driver->form.TextList().CountChecked(), 0);
    EXPECT_EQ(driver->Text("lblFileInfo"), "0 file(s) selected, 4 file(s) in the list.");
    EXPECT_FALSE(driver->Enabled("btnRun"));
  }
  // After the loop, the first error left is the second expression's.
  const std::string error = driver->Errors().front();
  EXPECT_NE(error.find("match limit"), std::string::npos) << error;
}

// The names' letters as the person types them, whatever encoding the system gives names in.
TEST_F(FilterTest, LettersBeyondAsciiMatchAsTyped) {
  const QString name = QStringLiteral("caf\u00E9");
  const QString folder = QDir::toNativeSeparators(QString::fromStdString(temp.Path()) + '/' + name);
  ASSERT_TRUE(QDir().mkpath(folder));
  QFile text(folder + QDir::separator() + "e.txt");
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.close();
  driver->ChooseFolder(folder.toStdString(), false);

  Type(name);
  driver->Click("btnFilter");
  // Adding the accented folder keeps the first list, so there are now 5 entries, and only e.txt
  // matches.
  EXPECT_EQ(driver->Text("lblFileInfo"), "1 file(s) selected, 5 file(s) in the list.");
  EXPECT_EQ(driver->Text("lblDir"), folder);
}

}  // namespace
