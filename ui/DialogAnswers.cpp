/*
 * Each box or dialog the desktop builds is first recorded in `shown` as it stands, then answered
 * from the queued answers instead of being shown. A message box gets a click: Yes or No from
 * `confirms` when it has a Yes button, Ok otherwise, and its check box, if any, is ticked from
 * `silences`. File dialogs take the front of the queue the caller names, and list dialogs take the
 * front of `listChoices`. Each call takes at most one answer from each queue it reads, and an
 * empty queue means cancel, No or unticked.
 */
#include "ui/DialogAnswers.h"

#include <QCheckBox>

namespace ui {

void TDialogAnswers::Answer(QMessageBox& box) {
  TShownDialog& record = shown.emplace_back();
  record.objectName = box.objectName();
  record.owner = box.parentWidget();
  record.title = box.windowTitle();
  record.text = box.text();
  record.textFormat = box.textFormat();
  record.icon = box.icon();
  record.buttons = box.standardButtons();
  if (QCheckBox* check = box.checkBox()) {
    record.checkBoxText = check->text();
    // With `silences` empty, the box is left unticked.
    check->setChecked(!silences.empty() && silences.front());
    if (!silences.empty()) silences.pop_front();
  }
  QAbstractButton* button = box.button(QMessageBox::Ok);
  if (box.button(QMessageBox::Yes)) {
    // With `confirms` empty, No is clicked, so the caller reads a refusal.
    button = box.button(!confirms.empty() && confirms.front() ? QMessageBox::Yes : QMessageBox::No);
    if (!confirms.empty()) confirms.pop_front();
  }
  button->click();
}

std::optional<QString> TDialogAnswers::Answer(QFileDialog& dialog, TFileAnswers& answers) {
  TShownDialog& record = shown.emplace_back();
  record.objectName = dialog.objectName();
  record.owner = dialog.parentWidget();
  record.title = dialog.windowTitle();
  record.folder = dialog.directory().path();
  record.nameFilters = dialog.nameFilters();
  // The dialog stays recorded even when no answer is left.
  if (answers.empty()) return std::nullopt;
  std::optional<QString> answer;
  // The front may itself be nothing, which the caller takes as a cancel just like an empty queue.
  answer.swap(answers.front());
  answers.pop_front();
  return answer;
}

std::optional<int> TDialogAnswers::Answer(QDialog& dialog, const QListWidget& list) {
  TShownDialog& record = shown.emplace_back();
  record.objectName = dialog.objectName();
  record.title = dialog.windowTitle();
  record.owner = dialog.parentWidget();
  for (int row = 0; row < list.count(); ++row) record.items << list.item(row)->text();
  if (listChoices.empty()) return std::nullopt;
  const std::optional<QString> answer = listChoices.front();
  listChoices.pop_front();
  if (!answer) return std::nullopt;
  // The first row whose text starts with the answer wins: an answer of "a.ser.gz" picks the row
  // "a.ser.gz (en), 12 MB" even when a later row starts the same way.
  for (int row = 0; row < list.count(); ++row)
    if (list.item(row)->text().startsWith(*answer)) return row;
  return std::nullopt;
}

}  // namespace ui
