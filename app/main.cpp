/*
 * Starts the Qt application, builds the main form around a desktop object, gives the desktop that
 * form as its owner, and runs the event loop.
 */
#include <QApplication>

#include "platform/platform.h"
#include "ui/ProgramInfo.h"
#include "ui/QtDesktop.h"
#include "ui/Unit1.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(ui::kApplicationTitle);

  ui::TQtDesktop desktop;
  TForm1 Form1(desktop, platform::ProgramFolder());
  desktop.SetOwner(&Form1);
  Form1.showMaximized();
  return application.exec();
}
