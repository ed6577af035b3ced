// A real main window on the offscreen screen, with scripted dialogs, and the ways a person
// reaches its controls.
#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QListView>
#include <QTest>
#include <memory>

#include "FakeDesktop.h"
#include "ui/Unit1.h"

class TFormDriver {
 public:
  explicit TFormDriver(std::string programFolder) : form(desktop, std::move(programFolder)) {
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
      throw std::runtime_error("the main window was never shown");
  }

  template <typename T = QWidget>
  T* Get(const char* name) {
    T* widget = form.findChild<T*>(name);
    if (!widget) throw std::runtime_error(std::string("no widget named ") + name);
    return widget;
  }
  bool Enabled(const char* name) { return Get(name)->isEnabled(); }
  QString Text(const char* name) { return Get<QLabel>(name)->text(); }
  // A click as the mouse gives it: nothing happens on a disabled control.
  void Click(const char* name) { QTest::mouseClick(Get(name), Qt::LeftButton); }

  void ChooseFolder(const std::string& folder, std::optional<bool> clearAnswer = std::nullopt) {
    desktop.folders.push_back(folder);
    if (clearAnswer) desktop.prompts.answers.push_back(*clearAnswer);
    Click("btnChoseText");
  }
  void ChooseModel(const std::string& model) {
    desktop.models.push_back(model);
    Click("btnLoadParser");
  }
  QListView* List() { return Get<QListView>("clbFileList"); }
  // Clicks a row's text, then toggles its check with the space bar, as a person would.
  void ClickRow(int row) {
    const QRect rect = List()->visualRect(List()->model()->index(row, 0));
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, rect.center());
  }
  void ToggleRow(int row) {
    ClickRow(row);
    QTest::keyClick(List(), Qt::Key_Space);
  }

  TFakeDesktop desktop;
  TForm1 form;
};
