// The results viewer through the real windows: opened from the main window, driven with the mouse
// and the keys, exporting through its real dialogs.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QXmlStreamReader>
#include <filesystem>

#include "EncodedResults.h"
#include "FormDriver.h"
#include "TempFolder.h"
#include "platform/platform.h"
#include "ui/ResultsWindow.h"
#include "ui/TreeCanvas.h"

namespace {

namespace fs = std::filesystem;

// Joins the results data folder and a file name by plain concatenation, so QUILLMARK_RESULTS_DATA
// has to end with a separator for Data("english.par") to name a file inside that folder.
std::string Data(const std::string& name) { return QUILLMARK_RESULTS_DATA + name; }

// Each test gets a fresh temporary folder and a main window whose program folder is that folder's
// "program/"; the results viewer is reached through that window, never built on its own.
class ResultsWindowTest : public ::testing::Test {
 protected:
  ui::TResultsWindow& Viewer() { return driver.form.ResultsWindow(); }
  // Looks a child up by object name in the viewer only, so widgets of the main window are not
  // found here; a missing name throws with the name instead of handing back a null pointer to
  // crash on.
  template <typename T = QWidget>
  T* Get(const char* name) {
    T* widget = Viewer().findChild<T*>(name);
    if (!widget) throw std::runtime_error(std::string("no widget named ") + name);
    return widget;
  }
  // To the active window, where shortcuts work.
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    // Activation is asked for and then waited on because the window system grants it later; a
    // failed wait returns from this helper only, as ASSERT does in a void function, so the test
    // goes on without the key.
    Viewer().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Viewer()));
    // The key goes to the widget holding focus in the active window, which is where window-wide
    // shortcuts such as Ctrl+Plus and F3 are caught.
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    QTest::qWait(300);  // a button's shortcut clicks it the way a person sees it pressed
  }
  // Through the window system, which makes the second press a double click as a mouse does.
  void DoubleClickRow(int row) {
    QListView* list = driver.List();
    // The row's centre is mapped from the list's viewport into the form's coordinates, because the
    // double click is sent to the form's QWindow and takes its point in that window's space.
    const QPoint where = list->viewport()->mapTo(
        &driver.form, list->visualRect(list->model()->index(row, 0)).center());
    QTest::mouseDClick(driver.form.windowHandle(), Qt::LeftButton, {}, where);
    // Lets the handler of the double click run before the test looks at messages or the viewer.
    QApplication::processEvents();
  }
  void Wait() {
    // Reading, searching and laying out may run while the window goes on; this polls Busy for up
    // to 20 seconds, then processes events so the finished work reaches the widgets before
    // anything is checked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Viewer().Busy(); }, 20000));
    QApplication::processEvents();
  }
  void OpenFile(const std::string& path, const QString& encoding = QStringLiteral("UTF-8")) {
    // One file name and one encoding are queued as the dialog's answers before the click, so the
    // dialog opened by btnViewResults is answered with them and no person is asked.
    driver.answers.resultFiles.push_back(QFile::decodeName(path.c_str()));
    driver.answers.resultEncodings.push_back(encoding);
    driver.Click("btnViewResults");
    Wait();
  }
  void ClickRow(const char* list, int row) {
    auto* view = Get<QListView>(list);
    const QRect rect = view->visualRect(view->model()->index(row, 0));
    // The click goes to the viewport, which takes a list view's mouse events, at the centre of the
    // row's visual rectangle.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
  }
  void Search(const QString& text, bool expression) {
    auto* box = Get<QCheckBox>("ckbExpression");
    // The box is clicked only when its state differs from the one wanted, since an unconditional
    // click would turn off an expression search that is already on.
    if (box->isChecked() != expression) QTest::mouseClick(box, Qt::LeftButton);
    auto* edit = Get<QLineEdit>("edtSearch");
    edit->clear();
    bool ascii = true;
    // A single character at or above 0x80 sends the whole text as one input method commit:
    // "apples" is typed key by key, while "läuft" is committed at once because of ä.
    for (const QChar c : text) ascii = ascii && c.unicode() < 0x80;
    if (ascii) {
      QTest::keyClicks(edit, text);
    } else {
      // Letters beyond the keyboard's come as an input method commits them.
      edit->setFocus();
      QInputMethodEvent typed;
      typed.setCommitString(text);
      QApplication::sendEvent(edit, &typed);
    }
    // Return starts the search; the wait that follows covers a search still running when the key
    // has been handled.
    QTest::keyClick(edit, Qt::Key_Return);
    Wait();
  }
  QString Matches() { return Get<QLabel>("lblMatches")->text(); }
  // Collects label texts of one kind in the layout's order; with markedOnly set, only labels
  // marked by the search count, so a search for "^NNP?$" in the first sentence gives the tags NN,
  // NN and NNP.
  std::vector<std::string> Drawn(results::TLabelKind kind, bool markedOnly = false) {
    std::vector<std::string> texts;
    for (const results::TPlacedLabel& label : Viewer().Canvas().Layout().Labels)
      if (label.Kind == kind && (label.Marked || !markedOnly)) texts.push_back(label.Text);
    return texts;
  }

  // The temporary folder is declared before the driver because members are built in declaration
  // order, and the driver's initializer calls temp.MakeFolder; swapping them would use the folder
  // before it exists.
  TTempFolder temp;
  TFormDriver driver{temp.MakeFolder("program") + "/"};
};

using Words = std::vector<std::string>;

}  // namespace

TEST_F(ResultsWindowTest, OpensAResultAndDrawsTheSentenceChosen) {
  OpenFile(Data("english.par"));
  ASSERT_TRUE(Viewer().isVisible());
  EXPECT_EQ(Viewer().SentenceCount(), 2);
  EXPECT_FALSE(Get<QListView>("lstTexts")->isVisible()) << "one file has no texts to choose";
  EXPECT_EQ(Drawn(results::TLabelKind::Word).front(), "The") << "the first sentence is drawn";
  // A listed sentence is its number, two spaces, then its words joined by single spaces.
  EXPECT_EQ(Get<QListView>("lstSentences")->model()->index(1, 0).data().toString(),
            "2  John and Mary bought 3 apples , which they ate .");

  ClickRow("lstSentences", 1);
  EXPECT_EQ(Viewer().Sentence().Words.front(), "John");
  EXPECT_EQ(Drawn(results::TLabelKind::Word), (Words{"John", "and", "Mary", "bought", "3", "apples",
                                                     ",", "which", "they", "ate", "."}));
  // The second sentence has eleven words and eleven dependency arcs.
  EXPECT_EQ(Viewer().Canvas().Layout().Arcs.size(), 11u);

  QTest::mouseClick(Get<QCheckBox>("ckbDependencies"), Qt::LeftButton);
  EXPECT_TRUE(Viewer().Canvas().Layout().Arcs.empty()) << "dependencies hidden";

  QTest::mouseClick(Get<QPushButton>("btnCopyTree"), Qt::LeftButton);
  EXPECT_TRUE(QApplication::clipboard()->text().startsWith("(ROOT\n  (S\n    (NP (NNP John)"));
}

TEST_F(ResultsWindowTest, AClickOnAPhraseCollapsesItAndAnotherOpensIt) {
  OpenFile(Data("english.par"));
  ClickRow("lstSentences", 1);
  ui::TTreeCanvas& canvas = Viewer().Canvas();
  const QPoint phrase = canvas.NodeCentre(2).toPoint();  // NP: John and Mary
  QTest::mouseClick(&canvas, Qt::LeftButton, {}, phrase);
  EXPECT_EQ(Drawn(results::TLabelKind::CollapsedWords), Words{"John and Mary"});
  // The node's centre is asked for again because collapsing the phrase lays the tree out anew and
  // can move it.
  QTest::mouseClick(&canvas, Qt::LeftButton, {}, canvas.NodeCentre(2).toPoint());
  EXPECT_TRUE(Drawn(results::TLabelKind::CollapsedWords).empty());
}

TEST_F(ResultsWindowTest, ZoomsWithKeysAndTheWheelAndFits) {
  OpenFile(Data("english.par"));
  ui::TTreeCanvas& canvas = Viewer().Canvas();
  const QSize before = canvas.size();
  Key(Qt::Key_Plus, Qt::ControlModifier);
  EXPECT_GT(canvas.Zoom(), 1.0);
  EXPECT_GT(canvas.width(), before.width());
  // A delta of -240 is two wheel notches of 120 each toward the user, with Control held, so after
  // Ctrl+Plus has zoomed above 1.0 the zoom ends below it.
  QWheelEvent wheel(QPointF(5, 5), canvas.mapToGlobal(QPointF(5, 5)), {}, QPoint(0, -240),
                    Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&canvas, &wheel);
  EXPECT_LT(canvas.Zoom(), 1.0);
  QTest::mouseClick(Get<QPushButton>("btnFit"), Qt::LeftButton);
  const QSize room = Get<QScrollArea>("treeView")->viewport()->size();
  // One pixel of slack allows for rounding when the zoom that fits is turned into a whole widget
  // size.
  EXPECT_TRUE(canvas.width() <= room.width() + 1 && canvas.height() <= room.height() + 1);
}

TEST_F(ResultsWindowTest, SearchesStepsThroughTheMatchesAndMarksThem) {
  OpenFile(Data("english.par"));
  Search("apples", false);
  EXPECT_EQ(Matches(), "1 of 1 sentence(s)");
  EXPECT_EQ(Viewer().Sentence().Words.front(), "John");
  EXPECT_EQ(Drawn(results::TLabelKind::Word, true), Words{"apples"});

  // As an expression, the search matches tags too: NN or NNP matches in both sentences, and the
  // first match shown is in the first sentence.
  Search("^NNP?$", true);
  EXPECT_EQ(Matches(), "1 of 2 sentence(s)");
  EXPECT_EQ(Viewer().Sentence().Words.front(), "The");
  EXPECT_EQ(Drawn(results::TLabelKind::Tag, true), (Words{"NN", "NN", "NNP"}));
  driver.Click("btnNext");
  EXPECT_EQ(Matches(), "2 of 2 sentence(s)");
  EXPECT_EQ(Viewer().Sentence().Words.front(), "John");
  // Shift+F3 steps back from the second match to the first.
  Key(Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_EQ(Matches(), "1 of 2 sentence(s)");

  Search("nowhere", false);
  EXPECT_EQ(Matches(), "0 sentence(s) match");
  EXPECT_FALSE(Get<QPushButton>("btnNext")->isEnabled());

  // The list of shown dialogs is emptied so that the one error checked next comes from the
  // unclosed parenthesis alone.
  driver.answers.shown.clear();
  Search("(unclosed", true);
  ASSERT_EQ(driver.Errors().size(), 1u);
  EXPECT_NE(driver.Errors()[0].find("missing closing parenthesis"), std::string::npos);
}

TEST_F(ResultsWindowTest, ExportsSvgAndPng) {
  OpenFile(Data("german.par"));
  const std::string svgPath = temp.Path() + "/hund.svg";
  const std::string pngPath = temp.Path() + "/hund.png";
  // One export name is queued before each export button, since each click opens its own file
  // dialog and takes the next answer.
  driver.answers.exportNames.push_back(QFile::decodeName(svgPath.c_str()));
  QTest::mouseClick(Get<QPushButton>("btnExportSvg"), Qt::LeftButton);
  driver.answers.exportNames.push_back(QFile::decodeName(pngPath.c_str()));
  QTest::mouseClick(Get<QPushButton>("btnExportPng"), Qt::LeftButton);
  EXPECT_TRUE(driver.Errors().empty());

  QXmlStreamReader xml(QString::fromStdString(ReadFile(svgPath)));
  QStringList texts;
  // Gathers the content of every SVG text element, so each drawn word can be looked for.
  while (!xml.atEnd())
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QStringLiteral("text"))
      texts.push_back(xml.readElementText());
  ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  for (const std::string& word : Viewer().Sentence().Words)
    EXPECT_TRUE(texts.contains(QString::fromStdString(word))) << word;
  // The German sentence holds a non-ASCII word, which must come out of the SVG as the same
  // letters.
  EXPECT_TRUE(texts.contains(QStringLiteral("läuft")));

  const QImage png(QString::fromStdString(pngPath));
  ASSERT_FALSE(png.isNull());
  EXPECT_GE(png.width(), static_cast<int>(Viewer().Canvas().Layout().Width));
  // The dialog offered the result's own name with the sentence's number.
  const auto& dialogs = driver.answers.shown;
  EXPECT_TRUE(std::any_of(dialogs.begin(), dialogs.end(), [](const ui::TShownDialog& shown) {
    return shown.objectName == "ExportDialog";
  }));
}

// The real parser's results for texts in other encodings, opened with their encoding chosen in the
// dialog: listed, searched by word and by expression, and exported as SVG, which is UTF-8.
TEST_F(ResultsWindowTest, ResultsInOtherEncodingsAreSearchedAndExported) {
  for (const TEncodedResult& test : kEncodedResults) {
    SCOPED_TRACE(test.File);
    // Encodings the system cannot convert are skipped, so the test still runs where fewer codecs
    // are installed.
    if (!SystemReads(test.Encoding)) continue;
    OpenFile(Data(test.File), QString::fromUtf8(test.Encoding));
    EXPECT_EQ(Get<QListView>("lstSentences")->model()->index(0, 0).data().toString(),
              QStringLiteral("1  ") + QString::fromUtf8(test.Words));
    Search(QString::fromUtf8(test.Word), false);
    EXPECT_EQ(Matches(), "1 of 1 sentence(s)");
    EXPECT_EQ(Drawn(results::TLabelKind::Word, true), Words{test.Word});
    Search(QString::fromUtf8(test.Expression), true);
    EXPECT_EQ(Matches(), "1 of 1 sentence(s)");

    const std::string svgPath = temp.Path() + "/" + test.File + ".svg";
    driver.answers.exportNames.push_back(QFile::decodeName(svgPath.c_str()));
    QTest::mouseClick(Get<QPushButton>("btnExportSvg"), Qt::LeftButton);
    EXPECT_TRUE(driver.Errors().empty());
    const QByteArray svg = QByteArray::fromStdString(ReadFile(svgPath));
    // Decoding as UTF-8 and encoding again gives back the same bytes only if the file is valid
    // UTF-8 throughout.
    EXPECT_EQ(QString::fromUtf8(svg).toUtf8(), svg) << "UTF-8 through and through";
    EXPECT_FALSE(QString::fromUtf8(svg).contains(QChar::ReplacementCharacter));
    QXmlStreamReader xml(svg);
    QStringList texts;
    while (!xml.atEnd())
      if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QStringLiteral("text"))
        texts.push_back(xml.readElementText());
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_TRUE(texts.contains(QString::fromUtf8(test.Word)));
    // The sentence's first word, split off the space-separated words, must also be drawn.
    EXPECT_TRUE(texts.contains(QString::fromUtf8(test.Words).split(QLatin1Char(' ')).front()));
  }
  const auto& dialogs = driver.answers.shown;
  EXPECT_TRUE(std::any_of(dialogs.begin(), dialogs.end(), [](const ui::TShownDialog& shown) {
    return shown.objectName == "ResultFileDialog";
  }));
}

TEST_F(ResultsWindowTest, SentencesNotParsedAndFilesThatAreNoResults) {
  OpenFile(Data("english-too-long.par"));
  EXPECT_EQ(Viewer().SentenceCount(), 2);
  // A sentence the parser left unparsed is drawn as a note, and is no error.
  EXPECT_EQ(Drawn(results::TLabelKind::Note), Words{"not parsed"});
  EXPECT_TRUE(driver.Errors().empty()) << "not parsed is no error";

  const std::string notes = temp.Write("notes.txt", "Just a text.\n");
  OpenFile(notes);
  ASSERT_EQ(driver.Errors().size(), 1u);
  EXPECT_EQ(driver.Errors()[0], "\"" + notes +
                                    "\" is not the parser's output: it begins with no sentence "
                                    "of any of its output formats.");
  // After a file is refused, the viewer holds no sentences at all, not the sentences of the file
  // before it.
  EXPECT_EQ(Viewer().SentenceCount(), 0);
}

TEST_F(ResultsWindowTest, ADoubleClickOnAListedTextShowsItsResult) {
  const std::string texts = temp.MakeFolder("texts");
  const std::string separator(1, platform::PathSeparator());
  temp.Write("texts" + separator + "cat.txt", "The cat sat on the mat (quietly) in New-York.");
  fs::copy_file(Data("english.par"), texts + separator + "cat.par");
  temp.Write("texts" + separator + "new.txt", "Not parsed yet.");
  driver.ChooseFolder(texts);
  // Finds a text's row by its full path in the main window's list and gives -1 when it is not
  // listed.
  const auto row = [&](const std::string& name) {
    for (int i = 0; i < driver.form.TextList().Count(); ++i)
      if (driver.form.TextList().Entry(i).Path == texts + separator + name) return i;
    return -1;
  };
  // new.txt has no .par beside it, so the double click only brings a message naming the result it
  // could not open.
  DoubleClickRow(row("new.txt"));
  ASSERT_EQ(driver.Messages().size(), 1u);
  EXPECT_EQ(driver.Messages()[0], "\"" + texts + separator + "new.txt\" has no result yet: \"" +
                                      texts + separator + "new.par\" cannot be opened.");

  DoubleClickRow(row("cat.txt"));
  Wait();
  ASSERT_TRUE(Viewer().isVisible());
  // Opened from a listed text, the viewer shows its list of texts, unlike a single file opened
  // through the dialog.
  EXPECT_TRUE(Get<QListView>("lstTexts")->isVisible());
  EXPECT_EQ(Get<QListView>("lstTexts")->model()->index(0, 0).data().toString(),
            QString::fromStdString(texts + separator + "cat.txt"));
  EXPECT_EQ(Viewer().SentenceCount(), 2);
}

TEST_F(ResultsWindowTest, ItsDialogsAndMessagesAreItsOwnAndLeaveItInFront) {
  OpenFile(Data("english.par"));
  Viewer().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Viewer()));
  driver.answers.shown.clear();
  driver.answers.exportNames.push_back(QFile::decodeName((temp.Path() + "/cat.svg").c_str()));
  QTest::mouseClick(Get<QPushButton>("btnExportSvg"), Qt::LeftButton);
  // No export name is queued for this click, so its dialog is cancelled.
  QTest::mouseClick(Get<QPushButton>("btnExportPng"), Qt::LeftButton);  // cancelled
  driver.answers.exportNames.push_back(
      QFile::decodeName((temp.Path() + "/no such folder/cat.png").c_str()));
  QTest::mouseClick(Get<QPushButton>("btnExportPng"), Qt::LeftButton);  // cannot be written
  Search("(unclosed", true);
  // Five dialogs: the SVG export, the cancelled PNG export, the PNG export, the error writing into
  // a missing folder and the error on the unclosed parenthesis; the last two are the two errors.
  ASSERT_EQ(driver.answers.shown.size(), 5u);
  EXPECT_EQ(driver.Errors().size(), 2u);
  for (const ui::TShownDialog& shown : driver.answers.shown)
    EXPECT_EQ(shown.owner, &Viewer())
        << shown.objectName.toStdString() << " " << shown.text.toStdString();
  QApplication::processEvents();
  EXPECT_EQ(QApplication::activeWindow(), &Viewer());
}

namespace {

// Whether the label shows whole in the tree's view.
bool InView(QScrollArea* view, const results::TTreeLayout& layout, double zoom,
            const results::TPlacedLabel& label) {
  // A label's X is its centre, so its left edge is X minus half its width, all scaled by the zoom:
  // X 100, width 40, zoom 1.5 gives a rectangle from 120 that is 60 wide and one line high.
  const QRect rect(static_cast<int>((label.X - label.Width / 2) * zoom),
                   static_cast<int>(label.Y * zoom), static_cast<int>(label.Width * zoom),
                   static_cast<int>(layout.LineHeight * zoom));
  // The rectangle is in the canvas's coordinates and is moved into the viewport's, so scrolling is
  // taken into account.
  const QRect where(view->widget()->mapTo(view->viewport(), rect.topLeft()), rect.size());
  return view->viewport()->rect().contains(where);
}

}  // namespace

TEST_F(ResultsWindowTest, TheViewFollowsTheMatchAndALongSentenceFitsWithoutItsTree) {
  Viewer().resize(900, 520);
  OpenFile(Data("english-arcs.par"));  // the fourth sentence has 63 words
  auto* view = Get<QScrollArea>("treeView");
  // Only the first marked word is checked, and the result is false when no word is marked at all.
  const auto markedInView = [&] {
    const results::TTreeLayout& layout = Viewer().Canvas().Layout();
    int marked = 0;
    for (const results::TPlacedLabel& label : layout.Labels)
      if (label.Marked && label.Kind == results::TLabelKind::Word) {
        ++marked;
        if (!InView(view, layout, Viewer().Canvas().Zoom(), label)) return false;
        break;  // the first mark; the others may be far along the line
      }
    return marked == 1;
  };
  Search("arrived", false);  // the last word of the long sentence
  ASSERT_EQ(Matches(), "1 of 1 sentence(s)");
  // The canvas is larger than the view both ways, so the match is in view only because the view
  // scrolled to it.
  EXPECT_GT(Viewer().Canvas().width(), view->viewport()->width());
  EXPECT_GT(Viewer().Canvas().height(), view->viewport()->height());
  EXPECT_TRUE(markedInView());

  Search("the", false);
  ASSERT_EQ(Matches(), "1 of 4 sentence(s)");
  // F3 steps forward after each check, so the mark is checked at five positions among the four
  // matching sentences.
  for (int step = 0; step < 5; ++step) {
    SCOPED_TRACE(Matches().toStdString());
    EXPECT_TRUE(markedInView());
    Key(Qt::Key_F3, {});
  }

  Search("storms", false);
  // Turning the tree off leaves words and their tags, one tag per word, and the long sentence then
  // fits the view's height.
  QTest::mouseClick(Get<QCheckBox>("ckbTree"), Qt::LeftButton);
  EXPECT_TRUE(Drawn(results::TLabelKind::Phrase).empty());
  EXPECT_EQ(Drawn(results::TLabelKind::Tag).size(), Viewer().Sentence().Words.size());
  EXPECT_LE(Viewer().Canvas().height(), view->viewport()->height());
  EXPECT_TRUE(markedInView());
}

TEST_F(ResultsWindowTest, ASentenceOfThousandsOfWordsIsLaidOutWhileTheWindowGoesOn) {
  // Two sentences of 5,000 words, each word hanging on the next.
  std::string result;
  for (const char* word : {"cat", "dog"}) {
    std::string tree = "(ROOT (S", dependencies;
    // Word i hangs on word i+1 and the last word on ROOT, so each sentence has 4,999 dep lines and
    // one root line, 5,000 arcs.
    for (int i = 1; i <= 5000; ++i) {
      tree += std::string(" (NN ") + word + ")";
      dependencies += i == 5000 ? "root(ROOT-0, " + std::string(word) + "-5000)\n"
                                : "dep(" + std::string(word) + "-" + std::to_string(i + 1) + ", " +
                                      word + "-" + std::to_string(i) + ")\n";
    }
    result += tree + "))\n\n" + dependencies + "\n";
  }
  OpenFile(temp.Write("long.par", result));
  ASSERT_EQ(Drawn(results::TLabelKind::Word).front(), "cat");
  ClickRow("lstSentences", 1);
  // Right after the click the layout is still being made on another thread, and the first sentence
  // is still drawn.
  EXPECT_TRUE(Viewer().Busy()) << "laid out on a thread";
  EXPECT_EQ(Drawn(results::TLabelKind::Word).front(), "cat") << "the window did not wait";
  Wait();
  EXPECT_EQ(Drawn(results::TLabelKind::Word).front(), "dog");
  EXPECT_EQ(Viewer().Canvas().Layout().Arcs.size(), 5000u);
}

// A listed text's result is read in the encoding a run with the window's settings writes it in.
TEST_F(ResultsWindowTest, ADoubleClickReadsTheResultInTheEncodingTheRunWroteIt) {
  const std::string separator(1, platform::PathSeparator());
  for (const auto& [result, encoding] :
       {std::pair{"english-latin1.par", "ISO-8859-1"}, std::pair{"english-utf16.par", "UTF-16"}}) {
    SCOPED_TRACE(encoding);
    const std::string texts = temp.MakeFolder(encoding);
    // The text is written in Latin-1 bytes, é as 0xE9 and ï as 0xEF.
    temp.Write(encoding + separator + "cafe.txt", "The caf\xE9 near the na\xEFve artist is open.");
    fs::copy_file(Data(result), texts + separator + "cafe.par");
    auto* choice = driver.form.findChild<QComboBox*>("cbEncoding");
    // The encoding is chosen before the folder, since the double click reads the result in the
    // encoding the window's settings name.
    choice->setCurrentIndex(choice->findData(QString::fromLatin1(encoding)));
    driver.ChooseFolder(texts);
    DoubleClickRow(driver.form.TextList().Count() - 1);  // the text just listed
    Wait();
    // Whatever the file's encoding, the words must come back as the same letters.
    EXPECT_EQ(results::JoinedWords(Viewer().Sentence()),
              "The café near the naïve artist is open .");
    EXPECT_TRUE(driver.Errors().empty());
  }
}
