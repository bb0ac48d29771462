#include "widgets/accessible_factory.h"

#include <QWidget>

#include "widgets/accessible_tree.h"
#include "widgets/announcement.h"
#include "widgets/link_label.h"
#include "widgets/link_label_accessible.h"
#include "widgets/quote_memo.h"
#include "widgets/quote_memo_accessible.h"
#include "widgets/spin_edit.h"
#include "widgets/spin_edit_accessible.h"

namespace widgets {

QAccessibleInterface* AccessibleInterfaceFor(const QString&, QObject* object) {
  if (auto* announcement = qobject_cast<TAnnouncement*>(object)) {
    return new TAnnouncementAccessible(announcement);
  }
  auto* widget = qobject_cast<QWidget*>(object);
  if (widget == nullptr) {
    return nullptr;
  }
  // By the object's own class, whatever name Qt asks under: each control's interface is asked
  // for from inside the control's constructor, once the control's own class is in place.
  if (auto* label = qobject_cast<TLabel*>(widget)) {
    return new TLabelAccessible(label);
  }
  if (auto* box = qobject_cast<TSpinEdit*>(widget)) {
    return new TSpinEditAccessible(box);
  }
  if (qobject_cast<TSpinEdit*>(widget->parentWidget()) != nullptr) {
    return new TPartAccessible(widget);
  }
  if (auto* view = qobject_cast<TQuoteMemo*>(widget)) {
    return new TQuoteMemoAccessible(view);
  }
  if (widget->metaObject() == &QWidget::staticMetaObject) {
    return new TPanelAccessible(widget);
  }
  return nullptr;
}

}  // namespace widgets
