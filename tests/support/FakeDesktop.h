// Dialogs and boxes that answer from a script and remember what they were asked, so window
// tests never block on a real dialog.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "FakePrompts.h"
#include "ui/Desktop.h"

class TFakeDesktop : public ui::TDesktop {
 public:
  using TAnswers = std::deque<std::optional<std::string>>;  // nothing: the user cancels

  TFakePrompts prompts;
  TAnswers folders, models, saveNames;
  std::vector<std::string> dialogFolders;  // the folder each dialog opened in
  std::vector<std::string> errors;
  std::vector<std::string> openedFolders;

  bool Confirm(const std::string& text) override { return prompts.Confirm(text); }
  void Message(const std::string& text) override { prompts.Message(text); }
  void ShowError(const std::string& text) override { errors.push_back(text); }
  std::optional<std::string> ChooseFolder(const std::string& initialFolder) override {
    return Next(folders, initialFolder);
  }
  std::optional<std::string> ChooseModelFile(const std::string& initialFolder) override {
    return Next(models, initialFolder);
  }
  std::optional<std::string> ChooseSaveName(const std::string& initialFolder) override {
    return Next(saveNames, initialFolder);
  }
  void OpenFolder(const std::string& path) override { openedFolders.push_back(path); }

 private:
  std::optional<std::string> Next(TAnswers& answers, const std::string& initialFolder) {
    dialogFolders.push_back(initialFolder);
    if (answers.empty()) return std::nullopt;
    auto answer = answers.front();
    answers.pop_front();
    return answer;
  }
};
