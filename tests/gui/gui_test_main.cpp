// GoogleTest entry for the window tests: the program's own application object, so errors raised
// by handlers reach the error box exactly as in the program.
#include <gtest/gtest.h>

#include "widgets/application.h"

int main(int argc, char** argv) {
  widgets::TApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
