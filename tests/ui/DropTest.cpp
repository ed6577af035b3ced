// Folders and texts dragged from a file browser onto the list of the real window.
#include <gtest/gtest.h>

#include <QDir>
#include <QMimeData>
#include <functional>
#include <map>
#include <sstream>

#include "FormDriver.h"
#include "TempFolder.h"
#include "platform/platform.h"

namespace {

// A file's address as a file browser writes it into a "text/uri-list".
QByteArray FileUri(const std::string& path) {
#ifdef _WIN32
  return QUrl::fromLocalFile(QFile::decodeName(path.c_str())).toEncoded();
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

class DropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
      temp.Write(std::string("news/") + name, "News.");
    temp.Write("sport/d.txt", "Sport.");
    temp.Write("sport/E.TXT", "Sport.");
    temp.Write("sport/notes.md", "Not a text to parse.");
    temp.Write("sport/inner/f.txt", "Inner.");
    news = temp.MakeFolder("news");
    sport = temp.MakeFolder("sport");
    inner = temp.MakeFolder("sport/inner");
    empty = temp.MakeFolder("empty");
    program = temp.MakeFolder("program") + platform::PathSeparator();
    model = temp.Write("models/english.ser.gz", "model");
    driver = std::make_unique<TFormDriver>(program);
  }

  std::string In(const std::string& folder, const char* name) {
    return folder + platform::PathSeparator() + name;
  }
  // The list, as paths with their checks.
  std::vector<std::pair<std::string, bool>> Entries() {
    std::vector<std::pair<std::string, bool>> entries;
    const selection::TTextList& list = driver->form.TextList();
    for (int i = 0; i < list.Count(); ++i)
      entries.emplace_back(list.Entry(i).Path, list.Entry(i).Checked);
    return entries;
  }
  // Enabled states of the folder label, the list tools, the settings group and "Parse Now!".
  std::string States() {
    std::string states;
    for (const char* name : {"lblDir", "plSettings", "gbSetting", "btnRun"})
      states += driver->Enabled(name) ? '1' : '0';
    return states;
  }

  TTempFolder temp;
  std::string news, sport, inner, empty, program, model;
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
  for (const char* name : {"lblDir", "plSettings", "gbSetting", "btnRun"})
    seen << name << (d.Enabled(name) ? " on\n" : " off\n");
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

}  // namespace
