// GoogleTest entry for tests that need the application object (on the offscreen platform under
// CTest).
#include <gtest/gtest.h>

#include <QFont>
#include <utility>

#include "widgets/application.h"

int main(int argc, char** argv) {
  // Listing the tests (as CTest does to discover them) must work without a display too.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  widgets::TApplication app;
  // The offscreen platform knows only the faces it finds in its font folder, and on Windows the
  // designs' own faces are not among them: there their metric twins stand in for them, the faces
  // the program itself uses on Linux. A face the platform has is not replaced.
  for (const auto& [face, twin] :
       {std::pair{"Arial", "Liberation Sans"}, std::pair{"Arial Unicode MS", "Liberation Sans"},
        std::pair{"Courier New", "Liberation Mono"},
        std::pair{"MS Sans Serif", "Liberation Sans"}}) {
    QFont::insertSubstitution(face, twin);
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
