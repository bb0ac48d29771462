#include "widgets/link_label_accessible.h"

#include "widgets/accessible_tree.h"
#include "widgets/link_label.h"

namespace widgets {

namespace {

QRect ScreenRect(const QWidget& widget) {
  return QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size());
}

}  // namespace

TLabelAccessible::TLabelAccessible(TLabel* label) : QAccessibleWidget(label) {}

TLabel* TLabelAccessible::Label() const {
  return static_cast<TLabel*>(widget());
}

bool TLabelAccessible::IsLink() const {
  return static_cast<bool>(Label()->OnClick);
}

QAccessible::Role TLabelAccessible::role() const {
  if (IsLink()) {
    return QAccessible::Link;
  }
  return GroupMembers(*Label()).isEmpty() ? QAccessible::StaticText : QAccessible::Grouping;
}

QString TLabelAccessible::text(QAccessible::Text t) const {
  const TLabel& label = *Label();
  switch (t) {
    case QAccessible::Name:
      if (!label.accessibleName().isEmpty()) {
        return label.accessibleName();
      }
      return role() == QAccessible::Grouping ? CaptionName(label.text()) : label.text();
    case QAccessible::Description:
    case QAccessible::Accelerator:
      // The key is not drawn, so the description says it too.
      if (t == QAccessible::Description && !label.accessibleDescription().isEmpty()) {
        return label.accessibleDescription();
      }
      return IsLink() ? label.Shortcut().toString(QKeySequence::NativeText) : QString();
    default:
      return QAccessibleWidget::text(t);
  }
}

QRect TLabelAccessible::rect() const {
  // A group takes in its links.
  QRect area = QAccessibleWidget::rect();
  if (!IsLink()) {
    for (const QWidget* member : GroupMembers(*Label())) {
      if (member->isVisible()) {
        area |= ScreenRect(*member);
      }
    }
  }
  return area;
}

QAccessibleInterface* TLabelAccessible::parent() const {
  if (TLabel* caption = Label()->GroupCaption()) {
    return QAccessible::queryAccessibleInterface(caption);
  }
  return QAccessibleWidget::parent();
}

int TLabelAccessible::childCount() const {
  return IsLink() ? 0 : GroupMembers(*Label()).size();
}

QAccessibleInterface* TLabelAccessible::child(int index) const {
  return IsLink() ? nullptr : ChildAt(GroupMembers(*Label()), index);
}

int TLabelAccessible::indexOfChild(const QAccessibleInterface* child) const {
  return IsLink() ? -1 : IndexIn(GroupMembers(*Label()), child);
}

QStringList TLabelAccessible::actionNames() const {
  return IsLink() ? QStringList{pressAction()} : QStringList();
}

void TLabelAccessible::doAction(const QString& actionName) {
  if (actionName != pressAction() || !IsLink()) {
    return;
  }
  QueueAsInput(Label(), [](TLabel& label) { label.Click(); });
}

QStringList TLabelAccessible::keyBindingsForAction(const QString& actionName) const {
  const QKeySequence key = Label()->Shortcut();
  if (actionName != pressAction() || !IsLink() || key.isEmpty()) {
    return {};
  }
  return {key.toString(QKeySequence::NativeText)};
}

}  // namespace widgets
