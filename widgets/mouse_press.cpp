#include "widgets/mouse_press.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>

// QtGui's entry for mouse input made up by the program itself, which Qt Test's inline mouse
// functions call (declared in <QtTest/qtestmouse.h>), so it stays for the whole of Qt 6. It hands
// the event to QGuiApplication as the platform plugin would and delivers it before returning.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button,
                                      QEvent::Type type, Qt::KeyboardModifiers mods, int timestamp);
QT_END_NAMESPACE

namespace widgets {

namespace {

// Outside every control of the window, so the release lands on none of them.
constexpr QPointF Outside(-1, -1);

}  // namespace

TMousePress::TMousePress(QCoreApplication& application) {
  application.installEventFilter(this);
}

bool TMousePress::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
       type == QEvent::MouseMove || type == QEvent::MouseButtonDblClick) &&
      watched->isWindowType()) {
    const auto* mouse = static_cast<const QMouseEvent*>(event);
    global_ = mouse->globalPosition();
    timestamp_ = mouse->timestamp();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
      window_ = static_cast<QWindow*>(watched);
    }
  }
  return false;
}

void TMousePress::End() {
  if (QWidget* grabber = QWidget::mouseGrabber()) {
    grabber->releaseMouse();
  }
  Qt::MouseButtons held = QGuiApplication::mouseButtons();
  // The pointer stays where Qt last saw it, so Qt makes up no move on the way; only the button
  // state changes, one button at a time as a mouse would report it.
  for (int bit = 0; held != Qt::NoButton && window_ != nullptr; ++bit) {
    const auto button = static_cast<Qt::MouseButton>(1U << bit);
    if (!held.testFlag(button)) {
      continue;
    }
    held.setFlag(button, false);
    qt_handleMouseEvent(window_, Outside, global_, held, button, QEvent::MouseButtonRelease,
                        QGuiApplication::keyboardModifiers(), static_cast<int>(timestamp_));
  }
}

}  // namespace widgets
