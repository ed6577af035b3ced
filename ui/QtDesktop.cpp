#include "ui/QtDesktop.h"

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>

#include "platform/platform.h"
#include "ui/ProgramInfo.h"

namespace ui {
namespace {

QString ToDisplay(const std::string& bytes) { return QFile::decodeName(bytes.c_str()); }

std::optional<std::string> Chosen(QFileDialog& dialog) {
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return QFile::encodeName(QDir::toNativeSeparators(dialog.selectedFiles().front())).toStdString();
}

}  // namespace

bool TQtDesktop::Confirm(const std::string& text) {
  return QMessageBox::question(owner_, QStringLiteral("Confirm"), ToDisplay(text),
                               QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::Yes) == QMessageBox::Yes;
}

void TQtDesktop::Message(const std::string& text) {
  QMessageBox box(QMessageBox::NoIcon, kApplicationTitle, ToDisplay(text), QMessageBox::Ok, owner_);
  box.exec();
}

void TQtDesktop::ShowError(const std::string& text) {
  QMessageBox::critical(owner_, kApplicationTitle, ToDisplay(text));
}

std::optional<std::string> TQtDesktop::ChooseFolder(const std::string& initialFolder) {
  QFileDialog dialog(owner_, {}, ToDisplay(initialFolder));
  dialog.setObjectName(QStringLiteral("RzSelectFolderDialog1"));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  return Chosen(dialog);
}

std::optional<std::string> TQtDesktop::ChooseModelFile(const std::string& initialFolder) {
  QFileDialog dialog(owner_, {}, ToDisplay(initialFolder),
                     QStringLiteral("Standford Parser File (*.ser.gz)"));
  dialog.setObjectName(QStringLiteral("OpenDialog1"));
  dialog.setFileMode(QFileDialog::AnyFile);  // the model need not exist yet
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  return Chosen(dialog);
}

std::optional<std::string> TQtDesktop::ChooseSaveName(const std::string& initialFolder) {
  QFileDialog dialog(owner_, {}, ToDisplay(initialFolder),
                     QStringLiteral("Standford Parsed File (*.par)"));
  dialog.setObjectName(QStringLiteral("SaveDialog1"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  return Chosen(dialog);
}

void TQtDesktop::OpenFolder(const std::string& path) { platform::OpenFolder(path); }

}  // namespace ui
