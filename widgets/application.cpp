#include "widgets/application.h"

#include <exception>

#include "widgets/error_box.h"

namespace widgets {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // The title of the program's taskbar entry and of every error box.
  setApplicationName(kApplicationTitle);
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    ShowErrorBox(error.what());
    return true;
  }
}

void TApplication::Run(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    ShowErrorBox(error.what());
  }
}

}  // namespace widgets
