// Keeps Alt's press from reaching a window's menu bar twice. While assistive technology listens
// for keys, Qt's AT-SPI bridge holds every key press and release until the listeners answer, and
// then posts it again. The menu bar, though, has already seen the press when it happened: Qt asks
// the window's shortcuts about a key before the bridge holds it, and so also arms the menu bar's
// Alt navigation there. The press posted again would arm it a second time, after whatever came in
// between (an Alt+digit link key that fired, a click) had disarmed it; its release, posted too,
// would then put the menu bar into its keyboard mode and the focus on "?".
#pragma once

#include <QObject>

class QCoreApplication;

namespace widgets {

class THeldAlt : public QObject {
  Q_OBJECT

 public:
  // Watches the key events that `application` delivers to its windows.
  explicit THeldAlt(QCoreApplication& application);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace widgets
