// GoogleTest entry for tests that need a QApplication (on the offscreen platform under CTest).
#include <gtest/gtest.h>
#include <QApplication>

int main(int argc, char** argv) {
  // Listing the tests (as CTest does to discover them) must work without a display too.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
