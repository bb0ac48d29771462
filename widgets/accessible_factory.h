// The one factory of the program's accessible interfaces, installed by the application object.
// Qt asks it for a control's interface the first time something about the control could concern
// assistive technology, and keeps the answer for the control's life; the same interfaces serve
// AT-SPI on Linux and UI Automation on Windows.
#pragma once

#include <QString>

class QAccessibleInterface;
class QObject;

namespace widgets {

// The interface of `object` (asked for under each of its class names in turn, most derived
// first), or null where Qt's own serves.
QAccessibleInterface* AccessibleInterfaceFor(const QString& className, QObject* object);

}  // namespace widgets
