#include "widgets/application.h"

#include <QAccessible>
#include <QDialog>
#include <string>
#include <utility>

#include "resources/pictures.h"
#include "widgets/accessible_factory.h"
#include "widgets/error_box.h"
#include "widgets/quote_memo.h"

namespace widgets {

namespace {

// The command line Qt gets: the program's name and nothing else. Qt keeps referring to it, so it
// lives as long as the program.
int programArgc = 1;
char programName[] = "quotvane";
char* programArgv[] = {programName, nullptr};

std::string MessageOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return {};
  }
}

// Counts one more frame of ours in progress for as long as it lives.
class TRunningFrame {
 public:
  explicit TRunningFrame(int& running) : running_(running) { ++running_; }
  ~TRunningFrame() { --running_; }
  TRunningFrame(const TRunningFrame&) = delete;
  TRunningFrame& operator=(const TRunningFrame&) = delete;

 private:
  int& running_;
};

}  // namespace

TApplication::TApplication() : QApplication(programArgc, programArgv) {
  // The title of the program's taskbar entry and of every error box.
  setApplicationName(ApplicationTitle);
  // Wayland shells find the installed desktop entry, and so the icon, by this name.
  setDesktopFileName(QStringLiteral(QUOTVANE_APP_ID));
  // The icon of every window of the program, boxes included.
  setWindowIcon(pictures::ProgramIcon());
  // A text view lays its empty document out in the application's font before the view can give
  // it its own, so the application's font is the quote view's: no control is then laid out in a
  // font it does not show. The windows give their controls the designs' fonts; the boxes that
  // take the application's font keep the platform's, as the menus and the error box always had.
  const QFont menuFont = font("QMenu");
  const QFont boxFont = font("QMessageBox");
  setFont(QuoteViewFont());
  setFont(menuFont, "QMenu");
  setFont(boxFont, "QMessageBox");
  // Qt still builds each interface only when first asked for: with no assistive technology
  // running, that is once per control, at its first change.
  QAccessible::installFactory(&AccessibleInterfaceFor);
}

TApplication& TApplication::Instance() {
  auto* application = qobject_cast<TApplication*>(QCoreApplication::instance());
  if (application == nullptr) {
    qFatal("The window controls need the program's own application object.");
  }
  return *application;
}

void TApplication::Dispatch(const std::function<void()>& handler) {
  TApplication& app = Instance();
  if (app.running_ > 0) {
    // An error that is on its way out to a Resume ends everything of ours on the way.
    if (app.held_) {
      return;
    }
    const TRunningFrame frame(app.running_);
    try {
      handler();
    } catch (...) {
      app.held_ = std::current_exception();
    }
    return;
  }

  std::exception_ptr error;
  {
    const TRunningFrame frame(app.running_);
    try {
      handler();
    } catch (...) {
      error = std::current_exception();
    }
  }
  // An error held for a Resume that never came still reaches the user, before any later one.
  if (app.held_) {
    error = std::exchange(app.held_, nullptr);
  }
  if (error) {
    ShowErrorBox(MessageOf(error));
  }
}

void TApplication::Resume(const std::function<void()>& qtCall) {
  TApplication& app = Instance();
  {
    const TRunningFrame frame(app.running_);
    qtCall();
  }
  if (app.held_) {
    std::rethrow_exception(std::exchange(app.held_, nullptr));
  }
}

void TApplication::WindowCreated(QWidget& window) {
  TApplication& app = Instance();
  if (app.mainWindow_ == nullptr) {
    app.mainWindow_ = &window;
  }
}

QWidget* TApplication::MainWindow() {
  return Instance().mainWindow_;
}

int TApplication::ExecModal(QDialog& dialog) {
  TApplication& app = Instance();
  const QPointer<QWidget> active = activeWindow();
  const QPointer<QWidget> focused = active ? active->focusWidget() : nullptr;
  app.mousePress_.End();
  const int running = std::exchange(app.running_, 0);
  std::exception_ptr held = std::exchange(app.held_, nullptr);
  const int result = dialog.exec();
  app.running_ = running;
  app.held_ = std::move(held);
  if (active) {
    active->activateWindow();
    if (focused) {
      focused->setFocus(Qt::ActiveWindowFocusReason);
    }
  }
  return result;
}

}  // namespace widgets
