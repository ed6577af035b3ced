#pragma once

#include <QPointer>
#include <QWidget>

#include "ui/Desktop.h"

namespace ui {

// The real dialogs and boxes, owned by the main window once it exists.
class TQtDesktop : public TDesktop {
 public:
  void SetOwner(QWidget* owner) { owner_ = owner; }

  bool Confirm(const std::string& text) override;
  void Message(const std::string& text) override;
  void ShowError(const std::string& text) override;
  std::optional<std::string> ChooseFolder(const std::string& initialFolder) override;
  std::optional<std::string> ChooseModelFile(const std::string& initialFolder) override;
  std::optional<std::string> ChooseSaveName(const std::string& initialFolder) override;
  void OpenFolder(const std::string& path) override;

 private:
  QPointer<QWidget> owner_;
};

}  // namespace ui
