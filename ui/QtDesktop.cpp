/*
 * Puts the desktop's prompts before the person as Qt boxes and file dialogs owned by `owner_`.
 * When `answers_` is set, each box and dialog is still built in full but handed to TDialogAnswers
 * instead of being run, and folders to open are only recorded. Message boxes pass through Show,
 * which forces plain text. File dialogs pass through Chosen, which turns the picked name into the
 * core's bytes with native separators and refuses a name that would not come back unchanged.
 */
#include "ui/QtDesktop.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QVBoxLayout>

#include "jobs/ParserOptions.h"
#include "platform/platform.h"
#include "ui/DisplayText.h"
#include "ui/ProgramInfo.h"

namespace ui {

void TQtDesktop::Show(QMessageBox& box) {
  // Set before answering too, so what tests record matches what the person sees.
  box.setTextFormat(Qt::PlainText);
  if (answers_) {
    // No exec here: the answer clicks a button, and callers then read clickedButton or the check
    // box just as after a real run.
    answers_->Answer(box);
  } else {
    box.exec();
  }
}

std::optional<std::string> TQtDesktop::Chosen(
    QFileDialog& dialog, TDialogAnswers::TFileAnswers TDialogAnswers::*answers) {
  std::optional<QString> chosen;
  if (answers_) {
    chosen = answers_->Answer(dialog, answers_->*answers);
  } else if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
    chosen = dialog.selectedFiles().front();
  }
  if (!chosen) return std::nullopt;
  const QString native = QDir::toNativeSeparators(*chosen);
  // A name that fails the round trip is reported and then handled as a cancel, so no other file is
  // ever named.
  if (!SurvivesCoreBytes(native)) {
    ShowErrorText(QStringLiteral("The name \"%1\" holds characters that name no letter, so it "
                                 "cannot be passed on unchanged.")
                      .arg(native));
    return std::nullopt;
  }
  return CoreBytes(native);
}

bool TQtDesktop::Confirm(const std::string& text) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), ToDisplay(text),
                  QMessageBox::Yes | QMessageBox::No, owner_);
  box.setDefaultButton(QMessageBox::Yes);
  Show(box);
  // Only a click on Yes gives true; No, or closing the box, gives false.
  return box.clickedButton() == box.button(QMessageBox::Yes);
}

void TQtDesktop::Message(const std::string& text) {
  QMessageBox box(QMessageBox::NoIcon, kApplicationTitle, ToDisplay(text), QMessageBox::Ok, owner_);
  Show(box);
}

bool TQtDesktop::NameMessage(const std::string& text) {
  QMessageBox box(QMessageBox::NoIcon, kApplicationTitle, ToDisplay(text), QMessageBox::Ok, owner_);
  box.setCheckBox(new QCheckBox(QStringLiteral("Don't show this again for this folder"), &box));
  Show(box);
  // A ticked box means the message is not to be shown again, so false.
  return !box.checkBox()->isChecked();
}

void TQtDesktop::ShowError(const std::string& text) { ShowErrorText(ToDisplay(text)); }

void TQtDesktop::ShowErrorText(const QString& text) {
  QMessageBox box(QMessageBox::Critical, kApplicationTitle, text, QMessageBox::Ok, owner_);
  Show(box);
}

std::optional<std::string> TQtDesktop::ChooseFolder(const std::string& initialFolder) {
  QFileDialog dialog(owner_, {}, ToDisplay(initialFolder));
  dialog.setObjectName(QStringLiteral("RzSelectFolderDialog1"));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  // Chosen has already refused names that do not survive; this adds a check that the path exists
  // as a folder.
  const auto folder = Chosen(dialog, &TDialogAnswers::folders);
  // The picker hands names over as Unicode: a name that is not (bytes that are not UTF-8 on
  // POSIX) comes back as another name, whose empty listing must not pass for the chosen folder's.
  if (folder && !platform::IsFolder(*folder)) {
    ShowError("The folder \"" + *folder +
              "\" cannot be found under the name the folder picker gave. Its name may hold "
              "characters that the picker cannot pass on.");
    return std::nullopt;
  }
  return folder;
}

std::optional<std::string> TQtDesktop::ChooseModelFile(const std::string& initialFolder) {
  QFileDialog dialog(owner_, {}, ToDisplay(initialFolder),
                     QStringLiteral("Standford Parser File (*.ser.gz);;"
                                    "The parser's models archive, or its zip (*.jar *.zip)"));
  dialog.setObjectName(QStringLiteral("OpenDialog1"));
  dialog.setFileMode(QFileDialog::AnyFile);  // the model need not exist yet
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  return Chosen(dialog, &TDialogAnswers::modelFiles);
}

std::optional<std::string> TQtDesktop::ChooseSaveName(const std::string& initialFolder) {
  QFileDialog dialog(owner_, {}, ToDisplay(initialFolder),
                     QStringLiteral("Standford Parsed File (*.par)"));
  dialog.setObjectName(QStringLiteral("SaveDialog1"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // An existing name is returned with no question asked.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  return Chosen(dialog, &TDialogAnswers::saveNames);
}

std::optional<std::size_t> TQtDesktop::ChooseArchiveModel(
    const std::string& archive, const std::vector<modelarchive::TArchiveModel>& models) {
  // The layout, label, list and buttons are parented to this dialog and go with it when the
  // function returns.
  QDialog dialog(owner_);
  dialog.setObjectName(QStringLiteral("ArchiveModelDialog"));
  dialog.setWindowTitle(QStringLiteral("Load Parser"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* label = new QLabel(QStringLiteral("Which model of \"%1\" shall be loaded? It is unpacked "
                                          "into your data folder first.")
                               .arg(ToDisplay(archive)),
                           &dialog);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  layout->addWidget(label);
  auto* list = new QListWidget(&dialog);
  for (const modelarchive::TArchiveModel& model : models) {
    QString text = ToDisplay(model.FileName);
    if (!model.Language.empty()) text += QStringLiteral(" (%1)").arg(ToDisplay(model.Language));
    // A model with FileName "a.ser.gz" and Language "en" reads "a.ser.gz (en), " followed by its
    // size in the locale's units; an empty Language leaves out the brackets.
    text += QStringLiteral(", ") + QLocale().formattedDataSize(static_cast<qint64>(model.Size));
    auto* item = new QListWidgetItem(text, list);
    item->setToolTip(PlainToolTip(ToDisplay(model.Path)));
  }
  // The first model is preselected, so Ok alone loads it; with no models the row stays -1 and the
  // result is nothing.
  list->setCurrentRow(0);
  layout->addWidget(list);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // Double-clicking or pressing Enter on an item accepts the dialog.
  QObject::connect(list, &QListWidget::itemActivated, &dialog, &QDialog::accept);
  layout->addWidget(buttons);
  dialog.resize(480, 360);
  std::optional<int> row;
  if (answers_) {
    // Test answers choose by the start of the item's text, not by the current row.
    row = answers_->Answer(dialog, *list);
  } else if (dialog.exec() == QDialog::Accepted && list->currentRow() >= 0) {
    row = list->currentRow();
  }
  if (!row) return std::nullopt;
  // Rows were added in the order of `models`, so the row indexes into it directly.
  return static_cast<std::size_t>(*row);
}

std::optional<TQtDesktop::TChosenResult> TQtDesktop::ChooseResultFile(
    const std::string& initialFolder) {
  QFileDialog dialog(owner_, QStringLiteral("View Results"), ToDisplay(initialFolder),
                     QStringLiteral("Parser results (*.par *.tag);;All files (*)"));
  dialog.setObjectName(QStringLiteral("ResultFileDialog"));
  dialog.setFileMode(QFileDialog::ExistingFile);
  // The parser writes its results in the encoding it was told, which the file does not say: the
  // person says it here, in a row of Qt's own dialog, as "Texts are in" said it for the run.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  auto* encoding = new QComboBox(&dialog);
  encoding->setObjectName(QStringLiteral("cbResultEncoding"));
  for (const std::string_view name : jobs::kTextEncodingChoices)
    encoding->addItem(QString::fromLatin1(name.data(), name.size()));
  if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
    const int row = grid->rowCount();
    grid->addWidget(new QLabel(QStringLiteral("Results are in:"), &dialog), row, 0);
    grid->addWidget(encoding, row, 1);
  }
  // The encoding is set before Chosen because a tested dialog is never shown; with none queued,
  // the combo keeps its first choice.
  if (answers_ && !answers_->resultEncodings.empty()) {
    encoding->setCurrentText(answers_->resultEncodings.front());
    answers_->resultEncodings.pop_front();
  }
  const auto path = Chosen(dialog, &TDialogAnswers::resultFiles);
  if (!path) return std::nullopt;
  // The encoding is read after the dialog closes, so it is whatever the person left selected.
  return TChosenResult{*path, encoding->currentText().toStdString()};
}

std::optional<std::string> TQtDesktop::ChooseExportName(const std::string& initialName,
                                                        const QString& filter) {
  QFileDialog dialog(owner_, QStringLiteral("Export"), ToDisplay(initialName), filter);
  dialog.setObjectName(QStringLiteral("ExportDialog"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  return Chosen(dialog, &TDialogAnswers::exportNames);
}

void TQtDesktop::OpenFolder(const std::string& path) {
  // Tests record the path instead of opening a file browser.
  if (answers_) {
    answers_->openedFolders.push_back(path);
  } else {
    platform::OpenFolder(path);
  }
}

}  // namespace ui
