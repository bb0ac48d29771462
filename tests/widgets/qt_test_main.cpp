// GoogleTest entry for tests that need the application object (on the offscreen platform under
// CTest).
#include <gtest/gtest.h>

#include "widgets/application.h"

int main(int argc, char** argv) {
  // Listing the tests (as CTest does to discover them) must work without a display too.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  widgets::TApplication app;
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
