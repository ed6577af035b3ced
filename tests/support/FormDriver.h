// A real main window on the offscreen screen, with its real dialogs answered from a script, and
// the ways a person reaches its controls.
#pragma once

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QMimeData>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>
#include <memory>
#include <ostream>
#include <set>

#include "ui/DialogAnswers.h"
#include "ui/QtDesktop.h"
#include "ui/Unit1.h"

// Tests print Qt's strings as text.
inline void PrintTo(const QString& text, std::ostream* out) { *out << text.toStdString(); }

// Reaches the view's own item options, as its delegate gets them.
struct TViewOption : QListView {
  using QListView::initViewItemOption;
};

class TFormDriver {
 public:
  explicit TFormDriver(std::string programFolder) : form(Desktop(), std::move(programFolder)) {
    desktop.SetOwner(&form);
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
  // Clicks a page's tab, and lets what it shows lay itself out.
  void ShowPage(const char* name) {
    auto* pages = Get<QTabWidget>("PageControl1");
    const QRect tab = pages->tabBar()->tabRect(pages->indexOf(Get(name)));
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, tab.center());
    QApplication::sendPostedEvents();
  }
  // A tooltip as the person reads it: markup if it looks like markup, as QToolTip decides.
  QString ToolTipShown(const char* name) {
    const QString tip = Get(name)->toolTip();
    if (!Qt::mightBeRichText(tip)) return tip;
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
  }
  // A click as the mouse gives it: nothing happens on a disabled control.
  void Click(const char* name) { QTest::mouseClick(Get(name), Qt::LeftButton); }
  // Clicks "Select Unparsed" and waits for its progress dialog to go: the rows it ticked.
  std::set<int> SelectUnparsed() {
    Click("btnSelUnparsed");
    for (int wait = 0; wait < 6000 && form.findChild<QWidget*>("dlgUnparsed"); ++wait) {
      QTest::qWait(10);
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::set<int> ticked;
    for (int row = 0; row < form.TextList().Count(); ++row)
      if (form.TextList().Entry(row).Checked) ticked.insert(row);
    return ticked;
  }

  void ChooseFolder(const std::string& folder, std::optional<bool> clearAnswer = std::nullopt) {
    answers.folders.push_back(QString::fromStdString(folder));
    if (clearAnswer) answers.confirms.push_back(*clearAnswer);
    Click("btnChoseText");
  }
  void ChooseModel(const std::string& model) {
    answers.modelFiles.push_back(QString::fromStdString(model));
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
  // Clicks a row's check box where the style draws it.
  void ClickCheckBox(int row) {
    QListView* view = List();
    QStyleOptionViewItem option;
    (view->*&TViewOption::initViewItemOption)(&option);
    option.index = view->model()->index(row, 0);
    option.rect = view->visualRect(option.index);
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    option.text = option.index.data().toString();
    const QRect box =
        view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box.center());
  }

  // Drags `data` onto the list and lets go, as a file browser does: drag-enter, drag-move and drop
  // on its viewport, the keys held throughout. The drop goes where the drag-enter was taken, as
  // the system sends it; then the window handles what it was given. Tells whether the list took
  // the drop, and as which action.
  std::optional<Qt::DropAction> DropOnList(const QMimeData& data, Qt::KeyboardModifiers keys = {},
                                           Qt::DropActions offered = Qt::CopyAction |
                                                                     Qt::MoveAction |
                                                                     Qt::LinkAction) {
    QWidget* viewport = List()->viewport();
    const QPoint where = viewport->rect().center();
    QDragEnterEvent enter(where, offered, &data, Qt::LeftButton, keys);
    QApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(where + QPoint(0, 1), offered, &data, Qt::LeftButton, keys);
    QApplication::sendEvent(viewport, &move);
    QDropEvent drop(where + QPoint(0, 1), offered, &data, Qt::NoButton, keys);
    QApplication::sendEvent(viewport, &drop);
    QApplication::processEvents();
    if (!enter.isAccepted() || !move.isAccepted() || !drop.isAccepted()) return std::nullopt;
    return drop.dropAction();
  }

  // Boxes have no object name; each file dialog has its component's.
  static bool IsBox(const ui::TShownDialog& shown) { return shown.objectName.isEmpty(); }
  // The texts of the boxes shown so far with this icon: plain messages have none, questions a
  // question mark, errors the critical sign.
  std::vector<std::string> Texts(QMessageBox::Icon icon) const {
    std::vector<std::string> texts;
    for (const ui::TShownDialog& shown : answers.shown)
      if (IsBox(shown) && shown.icon == icon) texts.push_back(shown.text.toStdString());
    return texts;
  }
  std::vector<std::string> Messages() const { return Texts(QMessageBox::NoIcon); }
  std::vector<std::string> Questions() const { return Texts(QMessageBox::Question); }
  std::vector<std::string> Errors() const { return Texts(QMessageBox::Critical); }
  // The folders the file dialogs opened in, in order, in the system's own form.
  std::vector<std::string> DialogFolders() const {
    std::vector<std::string> folders;
    for (const ui::TShownDialog& shown : answers.shown)
      if (!IsBox(shown)) folders.push_back(QDir::toNativeSeparators(shown.folder).toStdString());
    return folders;
  }
  void ForgetShown() { answers.shown.clear(); }

  ui::TDialogAnswers answers;
  ui::TQtDesktop desktop;
  TForm1 form;

 private:
  ui::TQtDesktop& Desktop() {
    desktop.SetAnswers(&answers);
    return desktop;
  }
};
