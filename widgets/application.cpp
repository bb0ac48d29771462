#include "widgets/application.h"

#include <exception>

#include "widgets/error_box.h"

namespace widgets {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // The title of the program's taskbar entry and of every error box.
  setApplicationName(kApplicationTitle);
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  bool result = true;
  Dispatch([&] { result = QApplication::notify(receiver, event); });
  return result;
}

void TApplication::Run(const std::function<void()>& handler) {
  static_cast<TApplication*>(instance())->Dispatch(handler);
}

void TApplication::Dispatch(const std::function<void()>& handler) {
  struct TDepth {
    int& depth;
    explicit TDepth(int& d) : depth(d) { ++depth; }
    ~TDepth() { --depth; }
  };
  try {
    const TDepth nested(depth_);
    handler();
  } catch (const std::exception& error) {
    if (depth_ > 0) {
      throw;
    }
    ShowErrorBox(error.what());
  }
}

}  // namespace widgets
