#include "widgets/held_alt.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace widgets {

THeldAlt::THeldAlt(QCoreApplication& application) {
  application.installEventFilter(this);
}

bool THeldAlt::eventFilter(QObject* watched, QEvent* event) {
  // A key the window system delivers comes spontaneously, and its shortcuts and the menu bar have
  // had their say; one posted to a window by our own process is a held key given back. Widgets
  // take no action on Alt's press itself, so dropping the copy loses nothing: plain Alt still
  // reaches the menu bar through the press as it happened and its release.
  if (event->type() == QEvent::KeyPress && !event->spontaneous() && watched->isWindowType()) {
    const auto* key = static_cast<const QKeyEvent*>(event);
    return key->key() == Qt::Key_Alt;
  }
  return false;
}

}  // namespace widgets
