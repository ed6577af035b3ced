#pragma once

#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <string>

#include "modelarchive/ModelArchive.h"
#include "selection/Prompts.h"
#include "ui/DialogAnswers.h"

namespace ui {

// Everything the main window asks of the person and the desktop that would block or leave the
// program: the dialogs, the message, question and error boxes, and the file browser. Paths are
// byte strings, as the rest of the program holds them.
class TQtDesktop : public selection::TPrompts {
 public:
  void SetOwner(QWidget* owner) { owner_ = owner; }
  // The same desktop, with its dialogs and boxes owned by another window, which they then keep in
  // front when they close.
  TQtDesktop OwnedBy(QWidget* owner) const {
    TQtDesktop desktop = *this;
    desktop.owner_ = owner;
    return desktop;
  }
  // Tests answer every dialog from here; nothing is shown then, and no folder opens.
  void SetAnswers(TDialogAnswers* answers) { answers_ = answers; }

  bool Confirm(const std::string& text) override;
  bool NameMessage(const std::string& text) override;
  void Message(const std::string& text);
  void ShowError(const std::string& text);
  // The folder picker, the model file dialog and the save dialog for one combined result;
  // nothing when cancelled.
  std::optional<std::string> ChooseFolder(const std::string& initialFolder);
  std::optional<std::string> ChooseModelFile(const std::string& initialFolder);
  std::optional<std::string> ChooseSaveName(const std::string& initialFolder);
  // Which of the models listed in `archive` to load; nothing when cancelled.
  std::optional<std::size_t> ChooseArchiveModel(
      const std::string& archive, const std::vector<modelarchive::TArchiveModel>& models);
  // A result to view, and the encoding it is in, chosen beside it (UTF-8 unless changed).
  struct TChosenResult {
    std::string Path;
    std::string Encoding;
  };
  std::optional<TChosenResult> ChooseResultFile(const std::string& initialFolder);
  // The name to export a picture or text under, with a filter such as "SVG picture (*.svg)";
  // nothing when cancelled.
  std::optional<std::string> ChooseExportName(const std::string& initialName,
                                              const QString& filter);
  void OpenFolder(const std::string& path);

 private:
  void Show(QMessageBox& box);
  void ShowErrorText(const QString& text);
  std::optional<std::string> Chosen(QFileDialog& dialog,
                                    TDialogAnswers::TFileAnswers TDialogAnswers::*answers);

  QPointer<QWidget> owner_;
  TDialogAnswers* answers_ = nullptr;
};

}  // namespace ui
