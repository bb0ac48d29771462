// The application object: the message loop and the one place where errors are caught. An error
// raised by any handler ends that handler (and every handler that called it) and is shown in the
// error box; the loop then goes on with the next message.
#pragma once

#include <QApplication>
#include <functional>

namespace widgets {

class TApplication : public QApplication {
  Q_OBJECT

 public:
  TApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;

  // Runs `handler` as the application runs a window's creation handler: an error it raises is
  // shown in the error box and goes no further.
  static void Run(const std::function<void()>& handler);

 private:
  // Shows the error box when the error left the outermost handler; inside a nested one (an event
  // sent while a handler runs, as when hiding a focused control moves the focus) it passes on,
  // so that it ends the handler that caused the event too.
  void Dispatch(const std::function<void()>& handler);

  int depth_ = 0;  // how many dispatches are running, one inside the other
};

}  // namespace widgets
