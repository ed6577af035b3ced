#include <QApplication>

#include "ProgramInfo.h"
#include "QtDesktop.h"
#include "Unit1.h"
#include "platform.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(ui::kApplicationTitle);

  ui::TQtDesktop desktop;
  TForm1 Form1(desktop, platform::ProgramFolder());
  desktop.SetOwner(&Form1);
  Form1.showMaximized();
  return application.exec();
}
