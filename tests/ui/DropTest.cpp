// Folders and texts dragged from a file browser onto the list of the real window.
#include <gtest/gtest.h>

#include <QDir>
#include <QMimeData>
#include <functional>
#include <map>
#include <sstream>

#ifdef _WIN32
#include <windows.h>
#endif

#include "FormDriver.h"
#include "TempFolder.h"
#include "platform/platform.h"

namespace {

// A file's address as a file browser writes it into a "text/uri-list".
QByteArray FileUri(const std::string& path) {
#ifdef _WIN32
  return QUrl::fromLocalFile(QString::fromStdString(path)).toEncoded();
#else
  return "file://" + QByteArray::fromStdString(path).toPercentEncoding("/");  // the name's bytes
#endif
}

// The drag data of a file browser: one address a line, each line ended by CR LF.
std::unique_ptr<QMimeData> UriList(const std::vector<QByteArray>& uris) {
  QByteArray list;
  for (const QByteArray& uri : uris) list += uri + "\r\n";
  auto data = std::make_unique<QMimeData>();
  data->setData(QStringLiteral("text/uri-list"), list);
  return data;
}

std::unique_ptr<QMimeData> Files(const std::vector<std::string>& paths) {
  std::vector<QByteArray> uris;
  for (const std::string& path : paths) uris.push_back(FileUri(path));
  return UriList(uris);
}

// The list, as paths with their checks.
std::vector<std::pair<std::string, bool>> Entries(TFormDriver& d) {
  std::vector<std::pair<std::string, bool>> entries;
  const selection::TTextList& list = d.form.TextList();
  for (int i = 0; i < list.Count(); ++i)
    entries.emplace_back(list.Entry(i).Path, list.Entry(i).Checked);
  return entries;
}

// Enabled states of the folder label, the list tools, the settings group and "Parse Now!".
std::string States(TFormDriver& d) {
  std::string states;
  for (const char* name : {"lblDir", "plSettings", "gbSetting", "btnRun"})
    states += d.Enabled(name) ? '1' : '0';
  return states;
}

class DropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
      temp.Write(std::string("news/") + name, "News.");
    temp.Write("sport/d.txt", "Sport.");
    temp.Write("sport/E.TXT", "Sport.");
    temp.Write("sport/notes.md", "Not a text to parse.");
    temp.Write("sport/inner/f.txt", "Inner.");
    temp.Write("old.txt/g.txt", "A folder whose name ends as a text's does.");
    news = temp.MakeFolder("news");
    sport = temp.MakeFolder("sport");
    inner = temp.MakeFolder("sport/inner");
    oldTxt = temp.MakeFolder("old.txt");
    empty = temp.MakeFolder("empty");
    program = temp.MakeFolder("program") + platform::PathSeparator();
    model = temp.Write("models/english.ser.gz", "model");
    driver = std::make_unique<TFormDriver>(program);
  }

  std::string In(const std::string& folder, const char* name) {
    return folder + platform::PathSeparator() + name;
  }
  TTempFolder temp;
  std::string news, sport, inner, oldTxt, empty, program, model;
  std::unique_ptr<TFormDriver> driver;
};

// Everything a person can see of the window and every box it showed, one line each.
std::string Seen(TFormDriver& d) {
  std::ostringstream seen;
  const selection::TTextList& list = d.form.TextList();
  for (int i = 0; i < list.Count(); ++i)
    seen << (list.Entry(i).Checked ? "[x] " : "[ ] ") << list.Entry(i).Path << "\n";
  seen << "current row " << d.List()->currentIndex().row() << ", item " << list.Current() << "\n";
  seen << "folder label \"" << d.Text("lblDir").toStdString() << "\"\n";
  seen << "status \"" << d.Text("lblFileInfo").toStdString() << "\"\n";
  seen << "enabled " << States(d) << "\n";
  for (const ui::TShownDialog& box : d.answers.shown)
    if (TFormDriver::IsBox(box))
      seen << "box " << box.icon << " \"" << box.text.toStdString() << "\" "
           << box.checkBoxText.toStdString() << "\n";
  return seen.str();
}

// The same steps twice, the last folder once chosen in the dialog and once dropped: the window
// ends the same, boxes and all.
TEST_F(DropTest, DroppedFolderDoesWhatChoosingItDoes) {
  struct TCase {
    const char* name;
    std::function<void(TFormDriver&)> before;
    std::string folder;
    std::deque<bool> confirms, silences;
  };
  const TCase cases[] = {
      {"empty list", [](TFormDriver&) {}, news, {}, {}},
      {"full list, cleared", [&](TFormDriver& d) { d.ChooseFolder(news); }, sport, {true}, {}},
      {"full list, kept", [&](TFormDriver& d) { d.ChooseFolder(news); }, sport, {false}, {}},
      {"same folder again, duplicates silenced after the second",
       [&](TFormDriver& d) {
         d.ChooseFolder(news);
         d.ToggleRow(1);
       },
       news,
       {false},
       {false, true}},
      {"emptied by a folder without texts",
       [&](TFormDriver& d) {
         d.ChooseFolder(news);
         d.ChooseModel(model);
       },
       empty,
       {true},
       {}},
      {"no texts on an empty list", [](TFormDriver&) {}, empty, {}, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::map<std::string, std::string> seen;
    for (const char* way : {"dialog", "drop"}) {
      TFormDriver d(program);
      c.before(d);
      d.answers.confirms = c.confirms;
      d.answers.silences = c.silences;
      if (way == std::string("dialog")) {
        d.ChooseFolder(c.folder);
      } else {
        EXPECT_EQ(d.DropOnList(*Files({c.folder})), Qt::CopyAction);
      }
      seen[way] = Seen(d);
    }
    EXPECT_EQ(seen["drop"], seen["dialog"]);
  }
}

TEST_F(DropTest, SeveralFoldersAtOnceAreAddedInTurnAfterOneQuestion) {
  for (const bool clear : {true, false}) {
    SCOPED_TRACE(clear ? "Yes" : "No");
    TFormDriver d(program);
    d.ChooseFolder(sport);
    const auto before = Entries(d);
    d.answers.confirms = {clear, clear};
    ASSERT_TRUE(d.DropOnList(*Files({inner, oldTxt})));
    EXPECT_EQ(d.Questions(), std::vector<std::string>{"Clear the file list?"});
    auto expected = clear ? decltype(before){} : before;
    expected.emplace_back(In(inner, "f.txt"), true);
    expected.emplace_back(In(oldTxt, "g.txt"), true);
    EXPECT_EQ(Entries(d), expected);
    EXPECT_EQ(d.Text("lblDir").toStdString(), oldTxt);
    EXPECT_EQ(d.Text("lblFileInfo").toStdString(),
              std::to_string(expected.size()) + " file(s) selected, " +
                  std::to_string(expected.size()) + " file(s) in the list.");
    EXPECT_EQ(States(d), "1110");
  }
}

TEST_F(DropTest, TextsAreAddedCheckedWithoutAQuestionAndTheLastOnesFolderIsShown) {
  TFormDriver& d = *driver;
  ASSERT_TRUE(d.DropOnList(*Files({In(sport, "d.txt"), In(news, "a.txt"), In(sport, "E.TXT")})));
  EXPECT_EQ(Entries(d), (decltype(Entries(d)){{In(sport, "d.txt"), true},
                                              {In(news, "a.txt"), true},
                                              {In(sport, "E.TXT"), true}}));
  EXPECT_EQ(d.Text("lblDir").toStdString(), sport);
  EXPECT_EQ(d.Text("lblFileInfo"), "3 file(s) selected, 3 file(s) in the list.");
  EXPECT_EQ(States(d), "1110");

  d.ToggleRow(0);
  d.ChooseModel(model);
  ASSERT_TRUE(d.DropOnList(*Files({In(news, "c.txt")})));  // onto a list that holds texts
  EXPECT_EQ(Entries(d).size(), 4u);
  EXPECT_EQ(Entries(d).back(), std::make_pair(In(news, "c.txt"), true));
  EXPECT_FALSE(Entries(d).front().second);  // the checks the person set stay
  EXPECT_EQ(d.Text("lblDir").toStdString(), news);
  EXPECT_EQ(d.Text("lblFileInfo"), "3 file(s) selected, 4 file(s) in the list.");
  EXPECT_EQ(States(d), "1111");
  EXPECT_TRUE(d.answers.shown.size() == 1 && !TFormDriver::IsBox(d.answers.shown[0]))
      << "only the model dialog, no box";
}

// Folders and texts are taken, each in its way; one message counts the rest, which stays where
// it was.
TEST_F(DropTest, WhatIsNeitherAFolderNorATextIsLeftOutWithOneMessage) {
  TFormDriver& d = *driver;
  const auto data =
      UriList({FileUri(In(news, "a.txt")), FileUri(In(sport, "notes.md")), FileUri(inner),
               "https://example.org/x.txt", FileUri(oldTxt), FileUri(In(news, "b.txt"))});
  ASSERT_TRUE(d.DropOnList(*data));
  EXPECT_EQ(Entries(d), (decltype(Entries(d)){{In(news, "a.txt"), true},
                                              {In(inner, "f.txt"), true},
                                              {In(oldTxt, "g.txt"), true},
                                              {In(news, "b.txt"), true}}));
  EXPECT_TRUE(d.Questions().empty());  // the list was empty when the drop came
  EXPECT_EQ(d.Messages(), std::vector<std::string>{"Left out 2 of the 6 dropped item(s):\n"
                                                   "1 not a folder or a \"*.txt\" text\n"
                                                   "1 not a file on this computer"});
  EXPECT_TRUE(FileExists(In(sport, "notes.md")));
  EXPECT_EQ(d.Text("lblDir").toStdString(), news);
  EXPECT_EQ(d.Text("lblFileInfo"), "4 file(s) selected, 4 file(s) in the list.");
}

// The duplicate box offers silence for the rest of one folder: a drop of loose texts keeps that
// promise folder by folder.
TEST_F(DropTest, DroppedDuplicatesAreReportedAndSilencedFolderByFolder) {
  TFormDriver& d = *driver;
  d.ChooseFolder(news);
  d.ForgetShown();
  d.answers.silences = {true};  // at the first duplicate of news
  ASSERT_TRUE(d.DropOnList(
      *Files({In(news, "a.txt"), In(sport, "d.txt"), In(news, "c.txt"), In(sport, "d.txt")})));
  const auto message = [&](const std::string& path) {
    return "The file \"" + path + "\" has already in the list!";
  };
  EXPECT_EQ(d.Messages(),
            (std::vector<std::string>{message(In(news, "a.txt")), message(In(sport, "d.txt"))}));
  EXPECT_EQ(d.answers.shown.back().checkBoxText, "Don't show this again for this folder");
  EXPECT_EQ(Entries(d).size(), 4u);
  EXPECT_EQ(d.form.TextList().Entry(d.List()->currentIndex().row()).Path, In(sport, "d.txt"));
  EXPECT_EQ(d.Text("lblDir").toStdString(), sport);  // d.txt was new the first time
}

// A file browser may end a folder's address with a separator; its texts are the same texts.
TEST_F(DropTest, FolderAddressWithATrailingSeparatorNamesTheSameTexts) {
  TFormDriver& d = *driver;
  d.ChooseFolder(news);
  ASSERT_TRUE(d.DropOnList(*UriList({FileUri(news) + "/"})));  // No to the question
  EXPECT_EQ(d.Messages().size(), 3u);
  EXPECT_EQ(d.form.TextList().Count(), 3);
  EXPECT_EQ(d.Text("lblDir").toStdString(), news);
}

// A file is added, never taken away: the list takes it as a copy whatever the file browser
// proposes, or as a link, and refuses what is offered only to be moved or is no local file at
// all, which shows the no-drop cursor.
TEST_F(DropTest, TheListTakesLocalFilesAsACopyAndRefusesEverythingElse) {
  const std::string text = In(news, "a.txt");
  auto words = std::make_unique<QMimeData>();
  words->setText(QStringLiteral("Some words."));
  struct TCase {
    const char* name;
    const QMimeData& data;
    Qt::KeyboardModifiers keys;
    Qt::DropActions offered;
    std::optional<Qt::DropAction> taken;
  };
  const auto file = Files({text});
  const auto web = UriList({"https://example.org/a.txt"});
  const Qt::DropActions all = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
  const TCase cases[] = {
      {"copy proposed", *file, {}, all, Qt::CopyAction},
      {"move proposed with shift", *file, Qt::ShiftModifier, all, Qt::CopyAction},
      {"only a link offered", *file, {}, Qt::LinkAction, Qt::LinkAction},
      {"only a move offered", *file, {}, Qt::MoveAction, std::nullopt},
      {"text", *words, {}, all, std::nullopt},
      {"web address", *web, {}, all, std::nullopt},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TFormDriver d(program);
    EXPECT_EQ(d.DropOnList(c.data, c.keys, c.offered), c.taken);
    EXPECT_EQ(d.form.TextList().Count(), c.taken ? 1 : 0);
    EXPECT_EQ(d.answers.shown.size(), 0u);
    EXPECT_TRUE(FileExists(text));
  }
}

// A path in the core is the file system's bytes; a dropped name that does not come through as
// they are would name another file.
TEST_F(DropTest, NameThatCannotComeThroughUnchangedIsLeftOutAndCounted) {
  TFormDriver& d = *driver;
#ifdef _WIN32
  // Bytes that are not UTF-8, which no Windows name gives: they arrive as U+FFFD.
  const auto odd = [&](const char* name) {
    return FileUri(temp.Path() + "\\" + name).replace("%3F", "%FF");
  };
  const std::vector<QByteArray> oddUris = {odd("odd ?"), odd("odd ?\\b ?.txt")};
#else
  const std::string folder = temp.MakeFolder("odd \xFF");
  const std::vector<QByteArray> oddUris = {FileUri(folder),
                                           FileUri(temp.Write("odd \xFF/b \xFF.txt"))};
#endif
  ASSERT_TRUE(d.DropOnList(*UriList({oddUris[0], FileUri(In(news, "a.txt")), oddUris[1]})));
  EXPECT_EQ(Entries(d), (decltype(Entries(d)){{In(news, "a.txt"), true}}));
  EXPECT_TRUE(d.Questions().empty());
  EXPECT_EQ(d.Messages(), std::vector<std::string>{"Left out 2 of the 3 dropped item(s):\n"
                                                   "2 a name that cannot be passed on unchanged"});
}

#ifdef _WIN32
// A dropped text goes through the same check of its name as a text the folder search finds.
TEST_F(DropTest, DroppedTextThatCannotReachTheParserIsNamedAndLeftOut) {
  if (::GetACP() != 1252 || ::GetOEMCP() != 437) GTEST_SKIP() << "code pages";
  TFormDriver& d = *driver;
  const std::string tom = In(news, "“Tom”.txt");  // quotation marks that cmd reads as others
  QFile file(QString::fromStdString(tom));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  ASSERT_TRUE(d.DropOnList(*Files({tom, In(news, "a.txt")})));
  EXPECT_EQ(Entries(d), (decltype(Entries(d)){{In(news, "a.txt"), true}}));
  EXPECT_EQ(d.Messages(),
            std::vector<std::string>{
                "The file \"" + tom +
                "\" is not listed: its name holds letters that cannot reach the parser "
                "unchanged. \"Start the parser once\" parses it."});
}
#endif

}  // namespace
