#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <set>

#include "FakePrompts.h"
#include "FormDriver.h"
#include "TempFolder.h"
#include "platform/platform.h"
#include "ui/DisplayText.h"
#include "ui/TextListModel.h"

namespace {

class FormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
      temp.Write(std::string("news/") + name, "News.");
    temp.Write("sport/d.txt", "Sport.");
    news = temp.MakeFolder("news");
    sport = temp.MakeFolder("sport");
    program = temp.MakeFolder("program") + platform::PathSeparator();
    model = temp.Write("models/english.ser.gz", "model");
    // The user's own data folder, where an installed program's parser may be.
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(temp.Path() + "/data"));
    driver = std::make_unique<TFormDriver>(program);
  }
  void TearDown() override { qunsetenv("XDG_DATA_HOME"); }

  // Enabled states of the folder label, the list tools, the settings group and "Parse Now!".
  std::string States() {
    std::string states;
    for (const char* name : {"lblDir", "plSettings", "gbSetting", "btnRun"})
      states += driver->Enabled(name) ? '1' : '0';
    return states;
  }

  TTempFolder temp;
  std::string news, sport, program, model;
  std::unique_ptr<TFormDriver> driver;
};

TEST_F(FormTest, StartsEmptyWithTheFirstPageAndEverythingButTheListToolsOff) {
  TFormDriver& d = *driver;
  EXPECT_EQ(d.form.windowTitle(), "Quillmark 1.0 (Based on Stanford-Parser 2010)");
  EXPECT_EQ(d.Get<QTabWidget>("PageControl1")->currentWidget(), d.Get("tabSettings"));
  EXPECT_EQ(States(), "0000");
  EXPECT_EQ(d.Text("lblDir"), "");
  EXPECT_EQ(d.Text("lblFileInfo"), "");
  EXPECT_EQ(d.Text("lbParser"), "Parser:");
  EXPECT_FALSE(d.Enabled("btnFilter"));
  EXPECT_FALSE(d.Get("ProgressBar1")->isVisible());
  EXPECT_TRUE(d.Enabled("lbRunGUI"));
  EXPECT_EQ(d.Get("lblDir")->toolTip(), "Double click will open the folder");
}

TEST_F(FormTest, TabOrderFollowsTheControlsAsLaidOut) {
  TFormDriver& d = *driver;
  std::vector<QString> order;
  QWidget* widget = d.Get("btnChoseText");
  for (int i = 0; i < 11; ++i, widget = widget->nextInFocusChain()) {
    while (widget->focusPolicy() == Qt::NoFocus || widget->objectName().startsWith("qt_"))
      widget = widget->nextInFocusChain();
    order.push_back(widget->objectName());
  }
  EXPECT_EQ(order, (std::vector<QString>{"btnChoseText", "clbFileList", "btnFilter",
                                         "edtFileFilter", "btnClearSel", "btnSelAll", "ckbOneFile",
                                         "btnLoadParser", "spnWorkers", "ckbStartOnce", "btnRun"}));
}

// Each step is something a person does; after it, the enabled states and the status line.
struct TStep {
  const char* action;
  std::string states;  // lblDir, plSettings, gbSetting, btnRun
  QString status;
};

TEST_F(FormTest, EnabledStatesFollowTheChecksAndTheModel) {
  TFormDriver& d = *driver;
  const std::map<std::string, std::function<void()>> actions = {
      {"choose news", [&] { d.ChooseFolder(news); }},
      {"clear selection", [&] { d.Click("btnClearSel"); }},
      {"select all", [&] { d.Click("btnSelAll"); }},
      {"load model", [&] { d.ChooseModel(model); }},
      {"untick row 0", [&] { d.ToggleRow(0); }},
      {"untick row 1", [&] { d.ToggleRow(1); }},
      {"untick row 2", [&] { d.ToggleRow(2); }},
      {"tick row 1", [&] { d.ToggleRow(1); }},
      {"add sport, keep list", [&] { d.ChooseFolder(sport, false); }},
  };
  const TStep steps[] = {
      {"choose news", "1110", "3 file(s) selected, 3 file(s) in the list."},
      {"clear selection", "1100", "0 file(s) selected, 3 file(s) in the list."},
      {"select all", "1110", "3 file(s) selected, 3 file(s) in the list."},
      {"load model", "1111", "3 file(s) selected, 3 file(s) in the list."},
      {"untick row 0", "1111", "2 file(s) selected, 3 file(s) in the list."},
      {"untick row 1", "1111", "1 file(s) selected, 3 file(s) in the list."},
      {"untick row 2", "1100", "0 file(s) selected, 3 file(s) in the list."},
      {"tick row 1", "1111", "1 file(s) selected, 3 file(s) in the list."},
      {"add sport, keep list", "1111", "2 file(s) selected, 4 file(s) in the list."},
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.action);
    actions.at(step.action)();
    EXPECT_EQ(States(), step.states);
    EXPECT_EQ(d.Text("lblFileInfo"), step.status);
  }
  // The picker starts in the program's folder.
  EXPECT_EQ(d.DialogFolders().front() + platform::PathSeparator(), program);
}

// Every way a person changes a check, none of which needs the entry to be current first.
TEST_F(FormTest, EveryCheckThePersonChangesRefreshesTheWindow) {
  TFormDriver& d = *driver;
  const std::map<std::string, std::function<void(int)>> ways = {
      {"mouse on the box", [&](int row) { d.ClickCheckBox(row); }},
      {"space on the row", [&](int row) { d.ToggleRow(row); }},
  };
  for (const auto& [way, toggle] : ways) {
    SCOPED_TRACE(way);
    d.ChooseFolder(news, true);
    d.ChooseModel(model);
    ASSERT_EQ(d.form.TextList().Current(), -1);
    const std::pair<int, const char*> steps[] = {
        {0, "2 file(s) selected, 3 file(s) in the list."},
        {2, "1 file(s) selected, 3 file(s) in the list."},
        {1, "0 file(s) selected, 3 file(s) in the list."},
    };
    for (const auto& [row, status] : steps) {
      toggle(row);
      EXPECT_FALSE(d.form.TextList().Entry(row).Checked) << row;
      EXPECT_EQ(d.Text("lblFileInfo"), status);
    }
    EXPECT_EQ(States(), "1100");  // nothing checked: neither settings nor "Parse Now!"
    toggle(2);
    EXPECT_EQ(States(), "1111");
  }
}

TEST_F(FormTest, ModelCanOnlyBeChosenOnceATextIsChecked) {
  TFormDriver& d = *driver;
  d.ChooseModel(model);  // the group is disabled: the click does nothing
  EXPECT_TRUE(d.DialogFolders().empty());
  d.ChooseFolder(news);
  d.Click("btnClearSel");
  d.ChooseModel(model);
  EXPECT_EQ(d.form.ModelPath(), "");
}

TEST_F(FormTest, ChosenModelShowsItsNameAndACancelledDialogChangesNothing) {
  TFormDriver& d = *driver;
  d.ChooseFolder(news);
  d.ChooseModel(model);
  EXPECT_EQ(d.form.ModelPath(), model);
  EXPECT_EQ(d.Text("lbParser"), "Parser:  english.ser.gz");
  EXPECT_EQ(d.ToolTipShown("lbParser"), QString::fromStdString(model));
  EXPECT_EQ(d.DialogFolders().back() + platform::PathSeparator(), program);

  d.answers.modelFiles.push_back(std::nullopt);
  d.Click("btnLoadParser");
  EXPECT_EQ(d.form.ModelPath(), model);
  EXPECT_EQ(d.Text("lbParser"), "Parser:  english.ser.gz");
  EXPECT_EQ(d.ToolTipShown("lbParser"), QString::fromStdString(model));
  EXPECT_TRUE(d.Enabled("btnRun"));
}

// The parser's archive and its model are fetched into one folder: the model dialog starts there.
TEST_F(FormTest, ModelDialogStartsWhereTheParsersArchiveIs) {
  const std::string userData = temp.Path() + "/data/quillmark/";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", program}, {userData, userData}, {program, program}};
  for (const auto& [archiveFolder, dialogFolder] : cases) {
    SCOPED_TRACE(archiveFolder);
    if (!archiveFolder.empty())
      temp.Write(archiveFolder.substr(temp.Path().size() + 1) + "stanford-parser.jar");
    TFormDriver d(program);
    d.ChooseFolder(news);
    d.ChooseModel(model);
    EXPECT_EQ(d.DialogFolders().back() + "/", dialogFolder);
  }
}

// One combined result is one start of the parser already: starting it once has nothing to say
// then, while texts at a time becomes sentences at a time within that start.
TEST_F(FormTest, StartingOnceIsOffWhileTheResultsGoToOneFile) {
  TFormDriver& d = *driver;
  // Before any text is listed too: some names are listed only with it.
  EXPECT_TRUE(d.Enabled("ckbStartOnce"));
  EXPECT_FALSE(d.Enabled("gbSetting"));
  d.ChooseFolder(news);
  EXPECT_TRUE(d.Enabled("spnWorkers"));
  EXPECT_TRUE(d.Enabled("ckbStartOnce"));
  for (const bool oneFile : {true, false}) {
    d.Click("ckbOneFile");
    ASSERT_EQ(d.Get<QCheckBox>("ckbOneFile")->isChecked(), oneFile);
    EXPECT_TRUE(d.Enabled("spnWorkers"));
    EXPECT_TRUE(d.Enabled("lblWorkers"));
    EXPECT_EQ(d.Enabled("ckbStartOnce"), !oneFile);
  }
}

TEST_F(FormTest, CancelledPickerWithTextsStillRefreshes) {
  TFormDriver& d = *driver;
  d.ChooseFolder(news);
  d.form.TextList().SetChecked(0, false);  // not yet counted
  d.answers.folders.push_back(std::nullopt);
  d.Click("btnChoseText");
  EXPECT_EQ(d.Text("lblFileInfo"), "2 file(s) selected, 3 file(s) in the list.");
  EXPECT_EQ(d.form.SelectedCount(), 2);
}

// The picker hands names over as Unicode, which the paths' encoding may not hold: a byte that is
// not UTF-8 on POSIX, half a surrogate pair on Windows.
TEST_F(FormTest, FolderThePickerCannotNameExactlyIsReportedNotListedEmpty) {
  TFormDriver& d = *driver;
#ifdef _WIN32
  d.answers.folders.push_back(QString::fromStdString(temp.Path()) + QStringLiteral("\\odd ") +
                              QChar(0xD800));
  d.Click("btnChoseText");
  const std::string given = "\"" + temp.Path() + "\\odd ";
#else
  const std::string folder = temp.MakeFolder("odd \xFF");
  temp.Write("odd \xFF/a.txt");
  d.ChooseFolder(folder);
  const std::string given = "\"" + temp.Path() + "/odd \xEF\xBF\xBD\"";  // U+FFFD for the byte
#endif
  ASSERT_EQ(d.Errors().size(), 1u);
  EXPECT_NE(d.Errors()[0].find(given), std::string::npos) << d.Errors()[0];
  EXPECT_EQ(d.form.TextList().Count(), 0);
  EXPECT_EQ(States(), "0000");
}

TEST_F(FormTest, EmptiedListLeavesNothingReadyToParse) {
  TFormDriver& d = *driver;
  d.ChooseFolder(news);
  d.ChooseModel(model);
  d.ChooseFolder(temp.MakeFolder("nothing"), true);  // Yes to the clear question, no texts there
  EXPECT_EQ(d.form.TextList().Count(), 0);
  EXPECT_EQ(d.Text("lblFileInfo"), "0 file(s) selected, 0 file(s) in the list.");
  EXPECT_EQ(States(), "1100");
}

TEST_F(FormTest, DuplicatesAreReportedAndTheLastBecomesTheCurrentRow) {
  TFormDriver& d = *driver;
  d.ChooseFolder(news);
  d.ChooseFolder(news, false);
  EXPECT_EQ(d.Questions(), std::vector<std::string>{"Clear the file list?"});
  EXPECT_EQ(d.Messages().size(), 3u);
  EXPECT_EQ(d.List()->currentIndex().row(), 2);
  EXPECT_EQ(d.form.TextList().Current(), 2);
}

TEST_F(FormTest, DuplicatesOfOneFolderCanBeSilencedForTheRestOfThatChoice) {
  TFormDriver& d = *driver;
  d.ChooseFolder(news);
  d.ToggleRow(0);
  d.answers.silences = {false, true};
  d.ChooseFolder(news, false);
  ASSERT_EQ(d.Messages().size(), 2u);  // the third duplicate is not shown
  EXPECT_EQ(d.answers.shown.back().checkBoxText, "Don't show this again for this folder");
  EXPECT_EQ(d.List()->currentIndex().row(), 2);  // the last duplicate is still made current
  EXPECT_EQ(d.form.TextList().Current(), 2);
  EXPECT_EQ(d.form.TextList().CountChecked(), 2);
  EXPECT_EQ(d.Text("lblFileInfo"), "2 file(s) selected, 3 file(s) in the list.");

  d.ForgetShown();
  d.ChooseFolder(news, false);  // a new choice shows its duplicates again
  EXPECT_EQ(d.Messages().size(), 3u);
}

TEST_F(FormTest, ClickingAnEntryShowsItsFolderAndTheLabelOpensIt) {
  TFormDriver& d = *driver;
  d.Click("lblDir");  // disabled before any text
  EXPECT_TRUE(d.answers.openedFolders.empty());

  d.ChooseFolder(news);
  d.ChooseFolder(sport, false);
  EXPECT_EQ(d.Text("lblDir").toStdString(), sport);
  d.ClickRow(0);
  EXPECT_EQ(d.Text("lblDir").toStdString(), news);
  d.Click("lblDir");
  EXPECT_EQ(d.answers.openedFolders, std::vector<std::string>{news});
}

// A deep folder or a long model name is shown as far as there is room: the window never grows
// past the screen for it, and the list and "Parse Now!" keep their places.
TEST_F(FormTest, LongNamesNeitherWidenTheWindowNorSqueezeTheList) {
  TFormDriver& d = *driver;
  // The ANSI calls on Windows take no longer path than this.
#ifdef _WIN32
  const std::size_t longest = 259;
#else
  const std::size_t longest = 4095;
#endif
  const std::size_t room = longest - temp.Path().size() - std::strlen("//deep.txt");
  std::string deep = "a-rather-long-folder-name";
  for (int i = 1; i < 30; ++i) {
    const std::string next = "/a-rather-long-folder-name-" + std::to_string(i);
    if (deep.size() + next.size() > room) break;
    deep += next;
  }
  const std::string deepFolder = temp.MakeFolder(deep);
  temp.Write(deep + "/deep.txt");
  const std::string longModel = temp.Write("models/" + std::string(300, 'm') + ".ser.gz");
  d.ChooseFolder(news);
  d.ChooseModel(model);
  QApplication::sendPostedEvents();  // the window takes the width its layout asks for
  const int formWidth = d.form.width();
  const QRect list = d.List()->geometry();
  const QRect run = d.Get("btnRun")->geometry();

  const std::map<std::string, std::function<void()>> choices = {
      {"deep folder", [&] { d.ChooseFolder(deepFolder, false); }},
      {"long model name", [&] { d.ChooseModel(longModel); }},
  };
  for (const auto& [choice, choose] : choices) {
    SCOPED_TRACE(choice);
    choose();
    QApplication::sendPostedEvents();
    EXPECT_EQ(d.form.width(), formWidth);
    EXPECT_LE(d.form.minimumSizeHint().width(), formWidth);
    EXPECT_EQ(d.List()->geometry(), list);
    EXPECT_EQ(d.Get("btnRun")->geometry(), run);
  }
  EXPECT_EQ(d.Text("lblDir").toStdString(), deepFolder);  // the whole name, clipped only on screen
  EXPECT_EQ(d.ToolTipShown("lbParser").toStdString(), longModel);
}

// Its tooltip asks for a double click; the folder then opens once, not once per click.
TEST_F(FormTest, DoubleClickOnTheFolderLabelOpensTheFolderOnce) {
  TFormDriver& d = *driver;
  d.ChooseFolder(news);
  QWidget* label = d.Get("lblDir");
  // Through the window system, which makes the second press a double click as a mouse does.
  const QPoint where = label->mapTo(&d.form, label->rect().center());
  QTest::mouseDClick(d.form.windowHandle(), Qt::LeftButton, {}, where);
  QApplication::processEvents();
  EXPECT_EQ(d.answers.openedFolders, std::vector<std::string>{news});
  QTest::mouseClick(d.form.windowHandle(), Qt::LeftButton, {}, where, 1000);
  EXPECT_EQ(d.answers.openedFolders.size(), 2u);  // a later click is a click again
}

// Rows 0 to 2 are in news, row 3 in sport.
TEST_F(FormTest, KeysThatMoveTheCurrentRowActAsAClick) {
  TFormDriver& d = *driver;
  d.ChooseFolder(news);
  d.ChooseFolder(sport, false);
  d.ChooseFolder(news, false);  // each duplicate becomes current; the folder stays
  EXPECT_EQ(d.List()->currentIndex().row(), 2);
  EXPECT_EQ(d.Text("lblDir").toStdString(), sport);

  struct TKey {
    Qt::Key key;
    int row;
    std::string folder;
  };
  const TKey keys[] = {
      {Qt::Key_Down, 3, sport}, {Qt::Key_Up, 2, news},        {Qt::Key_End, 3, sport},
      {Qt::Key_Home, 0, news},  {Qt::Key_PageDown, 3, sport}, {Qt::Key_PageUp, 0, news},
  };
  for (const TKey& key : keys) {
    SCOPED_TRACE(QTest::toString(key.key));
    QTest::keyClick(d.List(), key.key);
    EXPECT_EQ(d.List()->currentIndex().row(), key.row);
    EXPECT_EQ(d.Text("lblDir").toStdString(), key.folder);
    d.Click("lblDir");
    EXPECT_EQ(d.answers.openedFolders.back(), key.folder);
  }
}

// Names that read as markup: the folder and the text together make "<b>x</b>.txt".
TEST_F(FormTest, NamesShowAsTheyAreNeverAsMarkup) {
  TFormDriver& d = *driver;
  const std::string folder = temp.MakeFolder("<b>x<");
  const std::vector<std::string> texts = {temp.Write("<b>x</b>.txt"),
                                          temp.Write("<b>x</a&lt;b.txt")};
  const std::string odd = temp.Write("models/a&lt;b <i>m<.ser.gz");
  d.ChooseFolder(folder);
  d.ChooseFolder(folder, false);
  d.ChooseModel(odd);

  std::vector<std::string> expected;
  for (const std::string& text : texts)
    expected.push_back("The file \"" + text + "\" has already in the list!");
  std::vector<std::string> shown = d.Messages();
  std::sort(shown.begin(), shown.end());  // they come in the order the folder is read
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(shown, expected);
  for (const ui::TShownDialog& box : d.answers.shown) {
    if (TFormDriver::IsBox(box)) {
      EXPECT_EQ(box.textFormat, Qt::PlainText) << box.text.toStdString();
    }
  }
  EXPECT_EQ(d.Text("lblDir").toStdString(), folder);
  EXPECT_EQ(d.Text("lbParser").toStdString(), "Parser:  a&lt;b <i>m<.ser.gz");
  // The progress label shows Slurm's own words too.
  for (const char* label : {"lblDir", "lbParser", "lblModel", "lblProgress"})
    EXPECT_EQ(d.Get<QLabel>(label)->textFormat(), Qt::PlainText) << label;
  EXPECT_EQ(d.ToolTipShown("lbParser").toStdString(), odd);
  // What a screen reader reads: the path itself, never the tooltip's markup.
  EXPECT_EQ(QAccessible::queryAccessibleInterface(d.Get("lbParser"))
                ->text(QAccessible::Description)
                .toStdString(),
            odd);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(d.Get("lblDir"))->text(QAccessible::Name),
            QString::fromStdString(folder));
}

// Qt would take "[*]" for the modified mark and leave it out.
TEST(PlainWindowTitle, KeepsEveryCharacter) {
  QWidget window;
  window.setWindowTitle(ui::PlainWindowTitle(QStringLiteral("/a[*]b/result.sh")));
  window.show();
  EXPECT_EQ(window.windowHandle()->title(), "/a[*]b/result.sh");
}

TEST_F(FormTest, BoxesAreTitledAndOfferTheirButtons) {
  TFormDriver& d = *driver;
  d.ChooseFolder(news);
  d.ChooseFolder(news, false);
  d.Get<QLineEdit>("edtFileFilter")->setText("(");
  d.Click("btnFilter");
  struct TBox {
    QMessageBox::Icon icon;
    QString title;
    QMessageBox::StandardButtons buttons;
  };
  const std::map<QMessageBox::Icon, TBox> looks = {
      {QMessageBox::Question,
       {QMessageBox::Question, "Confirm", QMessageBox::Yes | QMessageBox::No}},
      {QMessageBox::NoIcon, {QMessageBox::NoIcon, "Quillmark 1.0", QMessageBox::Ok}},
      {QMessageBox::Critical, {QMessageBox::Critical, "Quillmark 1.0", QMessageBox::Ok}},
  };
  std::set<QMessageBox::Icon> seen;
  for (const ui::TShownDialog& box : d.answers.shown) {
    if (!TFormDriver::IsBox(box)) continue;
    const TBox& look = looks.at(box.icon);
    EXPECT_EQ(box.title, look.title);
    EXPECT_EQ(box.buttons, look.buttons);
    seen.insert(box.icon);
  }
  EXPECT_EQ(seen.size(), looks.size());
}

// The colours a widget's pixels have as it draws itself now.
std::set<QRgb> DrawnColours(QWidget* widget) {
  QApplication::sendPostedEvents();  // laid out for its latest text
  const QImage image = widget->grab().toImage();
  std::set<QRgb> colours;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y) | 0xFF000000u);
  return colours;
}

TEST_F(FormTest, LockedWindowDrawsItsTextInTheStylesDisabledColour) {
  TFormDriver& d = *driver;
  d.ChooseFolder(news);
  d.ChooseModel(model);
  d.ShowPage("tabAbout");
  const std::pair<const char*, QColor> looks[] = {
      {"lblFileInfo", Qt::blue},
      {"lbParser", Qt::red},
      {"lbRunGUI", Qt::blue},
      {"btnRun", Qt::blue},
      {"RzLabel4", Qt::red},
      {"RzLabel3", Qt::blue},
      {"lblDir", {}},
  };
  for (const auto& [name, colour] : looks) {
    if (colour.isValid()) {
      EXPECT_TRUE(DrawnColours(d.Get(name)).contains(colour.rgb())) << name;
    }
  }
  d.Get("PageControl1")->setEnabled(false);  // as a run locks the window
  for (const auto& [name, colour] : looks) {
    SCOPED_TRACE(name);
    QWidget* widget = d.Get(name);
    const QColor disabled = widget->palette().color(QPalette::Disabled, widget->foregroundRole());
    EXPECT_EQ(disabled,
              QApplication::palette().color(QPalette::Disabled, widget->foregroundRole()));
    const std::set<QRgb> drawn = DrawnColours(widget);
    EXPECT_TRUE(drawn.contains(disabled.rgb()));
    if (colour.isValid()) {
      EXPECT_FALSE(drawn.contains(colour.rgb()));
    }
  }
}

// The bar and its label are what a locked window still has to say: they are read, not clicked,
// and keep the colours they have in an unlocked window.
// A run leaves these usable while it locks the window (see the held runs' tests); here, that
// they are laid out side by side.
TEST_F(FormTest, RunsProgressAndStopStandSideBySide) {
  TFormDriver& d = *driver;
  d.ChooseFolder(news);
  auto* bar = d.Get<QProgressBar>("ProgressBar1");
  auto* label = d.Get<QLabel>("lblProgress");
  auto* stop = d.Get<QPushButton>("btnStop");
  bar->setMaximum(10);
  bar->setValue(4);
  label->setText(QStringLiteral("4 of 10, 0:08 elapsed, about 0:12 left"));
  for (QWidget* widget : std::initializer_list<QWidget*>{bar, label, stop})
    widget->setVisible(true);
  QApplication::sendPostedEvents();
  EXPECT_GE(label->geometry().left() - bar->geometry().right(), 6);  // the text does not touch it
  EXPECT_GE(stop->geometry().left() - label->geometry().right(), 6);
  EXPECT_EQ(stop->text(), "Stop");
}

TEST_F(FormTest, BusyBarClimbsAndWraps) {
  TFormDriver& d = *driver;
  auto* bar = d.Get<QProgressBar>("ProgressBar1");
  bar->setMaximum(100);
  bar->setValue(98);
  QTimer* timer = d.form.findChild<QTimer*>("Timer1");
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->interval(), 1000);
  for (int expected : {99, 0, 1}) {
    QMetaObject::invokeMethod(timer, "timeout");
    EXPECT_EQ(bar->value(), expected);
  }
}

TEST(TextListModel, PassesTheItemModelTester) {
  TTempFolder temp;
  // "kadın" in UTF-8 is, in the Western code pages of Windows, letters that cmd reads unchanged.
  for (const char* name : {"a.txt", "b.txt", "kad\xC4\xB1n.txt"}) temp.Write(name);
  selection::TTextList list;
  ui::TTextListModel model(list);
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  TFakePrompts prompts;
  list.AddFolderTexts(temp.Path(), prompts);
  model.Reload();
  EXPECT_EQ(model.rowCount(), 3);
  EXPECT_TRUE(model.setData(model.index(1), Qt::Unchecked, Qt::CheckStateRole));
  EXPECT_FALSE(list.Entry(1).Checked);
  list.SetAllChecked(true);
  model.ChecksChanged();
  EXPECT_EQ(model.data(model.index(1), Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
}

}  // namespace
