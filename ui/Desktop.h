#pragma once

#include <optional>
#include <string>

#include "selection/Prompts.h"

namespace ui {

// Everything the main window asks of the person and the desktop that would block or leave the
// program: the dialogs, the message, question and error boxes, and the file browser. Paths are
// byte strings, as the rest of the program holds them.
class TDesktop : public selection::TPrompts {
 public:
  // The folder picker; nothing when cancelled.
  virtual std::optional<std::string> ChooseFolder(const std::string& initialFolder) = 0;
  // The model file dialog; nothing when cancelled.
  virtual std::optional<std::string> ChooseModelFile(const std::string& initialFolder) = 0;
  // The save dialog for one combined result; nothing when cancelled.
  virtual std::optional<std::string> ChooseSaveName(const std::string& initialFolder) = 0;
  virtual void ShowError(const std::string& text) = 0;
  virtual void OpenFolder(const std::string& path) = 0;
};

}  // namespace ui
