// GoogleTest entry for the window tests: the program's own application object, so errors raised
// by handlers reach the error box exactly as in the program.
#include <gtest/gtest.h>

#include "widgets/application.h"

int main(int argc, char** argv) {
  // Listing the tests (as CTest does to discover them) must work without a display too.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  widgets::TApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
