// What assistive technology sees of a window's plain containers: which children they list, in
// what order, and the names that captions give. Labels are drawn alike whatever they are for; here
// the brackets around links are left out, a row caption becomes the name of the group of links it
// heads, and a control's caption becomes the control's name.
#pragma once

#include <QAccessibleWidget>
#include <QList>
#include <QPointer>
#include <QString>
#include <utility>

class QLabel;

namespace widgets {

class TLabel;

// The children of `container` that assistive technology reads on their own, in reading order (top
// to bottom, then left to right): the shown ones, less decorative labels, labels read inside a
// group and captions that name another control.
QList<QWidget*> ExposedChildren(const QWidget& container);

// The shown links grouped under `caption`, in reading order.
QList<QWidget*> GroupMembers(const TLabel& caption);

// The label whose text names `control` (the label's buddy), or null.
QLabel* CaptionOf(const QWidget& control);

// A caption's text as a name: without the colon and blanks it ends in on screen.
QString CaptionName(QString caption);

// Whether a click or a key could reach `widget` now: it is shown, and no modal box stands over its
// window. Actions of assistive technology are held to the same rule.
bool TakesInput(const QWidget& widget);

// Runs `action` on `widget` later, from the message queue, as a click or key press comes, and
// only if the widget still takes input then: an action of assistive technology may load and open
// a box long after its caller expects an answer, and the widget may be hidden or under a box by
// the time it runs.
template <typename TWidget, typename TAction>
void QueueAsInput(TWidget* widget, TAction action) {
  const QPointer<TWidget> target = widget;
  QMetaObject::invokeMethod(
      target,
      [target, action = std::move(action)] {
        if (target != nullptr && TakesInput(*target)) {
          action(*target);
        }
      },
      Qt::QueuedConnection);
}

// Tells assistive technology that `widget`, just shown, has joined the children of its container.
// A control that is hidden needs no word of ours: Qt tells that it no longer shows, and it is gone
// from its container's children when they are next read.
void NotifyShown(QWidget& widget);

// The text attributes of the program's texts, all in the site's language, in the form of
// QAccessibleTextInterface::attributes: a screen reader picks its voice by the language.
QString TextAttributes();

// Child lookup over a list of widgets, for interfaces that list their own children.
QAccessibleInterface* ChildAt(const QList<QWidget*>& children, int index);
int IndexIn(const QList<QWidget*>& children, const QAccessibleInterface* child);

// A plain container (a QWidget of no class of its own) with the children ExposedChildren gives.
class TPanelAccessible : public QAccessibleWidget {
 public:
  explicit TPanelAccessible(QWidget* container);

  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
};

}  // namespace widgets
