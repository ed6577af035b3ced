// Loaded into the installed program through Qt's generic plugin hook, this drives its window as a
// person would: it answers the real dialogs and boxes, clicks the buttons, and writes what it saw
// to the report file. The program itself runs unchanged.
#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QGenericPlugin>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

QString Setting(const char* name) { return qEnvironmentVariable(name); }

class TDriver : public QObject {
 public:
  TDriver() : report_(Setting("QUILLMARK_DRIVE_REPORT")) {
    report_.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Unbuffered);
    // Dialogs run their own event loops inside a click, so they are answered from a timer.
    connect(&dialogs_, &QTimer::timeout, this, &TDriver::AnswerDialog);
    dialogs_.start(20);
    QTimer::singleShot(0, this, &TDriver::Drive);
  }

 private:
  void Note(const QString& line) { report_.write((line + '\n').toUtf8()); }

  QWidget* Form() const {
    for (QWidget* window : QApplication::topLevelWidgets())
      if (window->isVisible() && window->findChild<QPushButton*>("btnRun")) return window;
    return nullptr;
  }

  void Drive() {
    QWidget* form = Form();
    if (!form) {
      QTimer::singleShot(20, this, &TDriver::Drive);
      return;
    }
    Note(QStringLiteral("icon ") + (form->windowIcon().isNull() ? "missing" : "found"));
    // Ticked first, as then the list takes the names that only one start can carry.
    if (!Setting("QUILLMARK_DRIVE_START_ONCE").isEmpty()) {
      auto* startOnce = form->findChild<QAbstractButton*>("ckbStartOnce");
      QTest::mouseClick(startOnce, Qt::LeftButton);
      if (startOnce->isChecked()) Note(QStringLiteral("starting once"));
    }
    for (const char* button : {"btnChoseText", "btnLoadParser"})
      QTest::mouseClick(form->findChild<QPushButton*>(button), Qt::LeftButton);
    QTest::mouseClick(form->findChild<QPushButton*>("btnRun"), Qt::LeftButton);
    // What the model said of itself, which the run waited for.
    Note(QStringLiteral("model ") + form->findChild<QLabel*>("lblModel")->text());
    Note(QStringLiteral("done"));
    QApplication::quit();
  }

  void AnswerDialog() {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
      const bool folder = dialog->fileMode() == QFileDialog::Directory;
      Note((folder ? "folder dialog in " : "model dialog in ") + dialog->directory().path());
      // Typed into the name field, as a person would. selectFile() fills that field only while
      // it lacks the focus, which it takes once the dialog is activated; a folder dialog with an
      // empty field answers with the folder it shows, so the answer hung on timing.
      auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
      if (!name) {
        Note("no name field in the file dialog");
        dialog->reject();
        return;
      }
      name->setText(Setting(folder ? "QUILLMARK_DRIVE_TEXTS" : "QUILLMARK_DRIVE_MODEL"));
      Note("chose " + dialog->selectedFiles().join(", "));
      static_cast<QDialog*>(dialog)->accept();  // as the dialog's own button does
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      Note("message " + box->text());
      box->accept();
    }
  }

  QFile report_;
  QTimer dialogs_;
};

}  // namespace

class TDrivePlugin : public QGenericPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "drive.json")

 public:
  QObject* create(const QString&, const QString&) override { return new TDriver; }
};

#include "DrivePlugin.moc"
