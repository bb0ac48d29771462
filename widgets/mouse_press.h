// The mouse press in progress: where Qt delivered it and where the pointer was last seen, and the
// means to end it early.
#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QWindow>

class QCoreApplication;

namespace widgets {

class TMousePress : public QObject {
  Q_OBJECT

 public:
  // Watches the mouse events that `application` delivers to its windows.
  explicit TMousePress(QCoreApplication& application);

  // Ends the press as a release outside every control would: a pressed button lets go without
  // clicking, a repeating step or a held scroll-bar arrow stops, a drag selection stays as it is.
  // The release takes Qt's own way for input, so Qt's record of the pressed buttons and of the
  // pressed control ends as well, and the real release that comes later finds nothing pressed.
  // An explicit mouse grab is let go too.
  void End();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWindow> window_;  // the window that took the last press
  QPointF global_;            // where the last mouse event saw the pointer
  quint64 timestamp_ = 0;
};

}  // namespace widgets
