#pragma once

#include <QFileDialog>
#include <QListWidget>
#include <QMessageBox>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace ui {

// A dialog or box as its own code built it, before it was answered.
struct TShownDialog {
  QString objectName;
  QString title;
  QString text;
  Qt::TextFormat textFormat = Qt::AutoText;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  QString checkBoxText;
  QString folder;  // where a file dialog opens
  QStringList nameFilters;
  QStringList items;         // what a list to choose from offers
  QWidget* owner = nullptr;  // the window it belongs to
};

// Next answers for the desktop's dialogs and boxes, so that tests run the real dialog code
// without a person: each dialog is built as for the person, recorded, and answered from here
// instead of being shown. A dialog with no answer left is dismissed as Escape would.
class TDialogAnswers {
 public:
  using TFileAnswers = std::deque<std::optional<QString>>;  // a chosen path, or nothing to cancel

  std::deque<bool> confirms;  // Yes or No
  std::deque<bool> silences;  // whether to tick a box's "don't show this again"
  TFileAnswers folders, modelFiles, saveNames, resultFiles, exportNames;
  // The item to choose from a list by its text's start (a model's file name), or nothing to cancel.
  TFileAnswers listChoices;
  std::deque<QString> resultEncodings;  // chosen in the result's dialog; UTF-8 when none is left
  std::vector<TShownDialog> shown;
  std::vector<std::string> openedFolders;  // what the file browser was asked to open

  void Answer(QMessageBox& box);
  std::optional<QString> Answer(QFileDialog& dialog, TFileAnswers& answers);
  // The row chosen from `list` in `dialog`; nothing when cancelled or when no item starts so.
  std::optional<int> Answer(QDialog& dialog, const QListWidget& list);
};

}  // namespace ui
