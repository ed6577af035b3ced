// The main of test programs that wait for processes or show widgets: they need the application
// object and its event loop, as the program has them.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
  // Windows are real but drawn off screen, unless a test run asks for a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
