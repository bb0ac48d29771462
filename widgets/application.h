// The application object: the message loop and the one place where errors are caught. An error
// raised by any handler ends that handler (and every handler that called it) and is shown in the
// error box; the loop then goes on with the next message. No error ever unwinds through Qt's
// frames: Qt is not built for it, and its half-done bookkeeping would outlive the error.
#pragma once

#include <QApplication>
#include <QPointer>
#include <exception>
#include <functional>

#include "widgets/held_alt.h"
#include "widgets/mouse_press.h"

class QDialog;

namespace widgets {

class TApplication : public QApplication {
  Q_OBJECT

 public:
  // Qt sees the program's name only: the program takes no command line. Qt's own environment
  // variables (platform plugin, scaling) still apply.
  TApplication();

  // The boundary: every handler of ours that Qt calls runs through here. An error it raises stops
  // here. At the outermost level it is shown in the error box. Inside another handler or a
  // Resume (an event that a call of ours into Qt sent), it is held and Qt's call returns
  // normally; Resume then raises it again at the caller, so it ends that handler too.
  static void Dispatch(const std::function<void()>& handler);

  // Makes a call into Qt that may send events to our handlers before it returns (showing or
  // hiding a control, moving the focus) and raises, right after it, the error one of them held.
  static void Resume(const std::function<void()>& qtCall);

  // Tells the application that the creation of `window` has completed. The first such window is
  // the main window for as long as it lives: the boxes shown meanwhile belong to it.
  static void WindowCreated(QWidget& window);
  // The main window, or null before there is one or once it is gone.
  static QWidget* MainWindow();

  // Runs `dialog` modally. Any mouse press ends first, as the windows underneath are about to be
  // disabled; and what happens inside the dialog's own loop is caused by none of the handlers
  // running around it, so its errors are shown there. Afterwards the window that was active is
  // active again, with its focused control.
  static int ExecModal(QDialog& dialog);

 private:
  static TApplication& Instance();

  int running_ = 0;  // handlers and Resume calls in progress, one inside the other
  std::exception_ptr held_;
  QPointer<QWidget> mainWindow_;
  TMousePress mousePress_{*this};
  THeldAlt heldAlt_{*this};
};

}  // namespace widgets
