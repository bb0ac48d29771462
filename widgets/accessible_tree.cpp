/*
 * Works out, from live widget state, which children of a container assistive technology meets and
 * in what order. ExposedChildren and GroupMembers filter a parent's direct children and pass them
 * through one shared sort, and the panel interface answers its count, child and index calls from
 * the first of these lists. Nothing is cached, so an index holds only until a child is shown,
 * hidden, moved or regrouped.
 */
#include "widgets/accessible_tree.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <algorithm>

#include "quotes/section_table.h"
#include "widgets/link_label.h"

namespace widgets {

namespace {

// Shown, or to be shown with its window: only a control hidden on purpose is left out.
bool Shown(const QWidget& widget) {
  return widget.isVisibleTo(widget.parentWidget());
}

bool ReadOnItsOwn(const QWidget& widget) {
  if (widget.isWindow() || !Shown(widget)) {
    return false;
  }
  // Tested on QLabel before the TLabel case, so a label of either class that has a buddy is left
  // out.
  if (const auto* label = qobject_cast<const QLabel*>(&widget); label && label->buddy()) {
    return false;
  }
  if (const auto* label = qobject_cast<const TLabel*>(&widget)) {
    // A group's caption has no group caption itself, so it stays listed and stands for its
    // members.
    return !label->Decorative() && label->GroupCaption() == nullptr;
  }
  return true;
}

void SortForReading(QList<QWidget*>& widgets) {
  // Rows are compared by exact y: positions (10,5), (0,20), (0,5) read as (0,5), (10,5), (0,20),
  // but a label one pixel higher comes first whatever its x. Widgets at the same position keep
  // their child order.
  std::stable_sort(widgets.begin(), widgets.end(), [](const QWidget* a, const QWidget* b) {
    return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
  });
}

}  // namespace

QList<QWidget*> ExposedChildren(const QWidget& container) {
  QList<QWidget*> children;
  for (QObject* object : container.children()) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget != nullptr && ReadOnItsOwn(*widget)) {
      children.append(widget);
    }
  }
  SortForReading(children);
  return children;
}

QList<QWidget*> GroupMembers(const TLabel& caption) {
  QList<QWidget*> members;
  if (caption.parentWidget() == nullptr) {
    return members;
  }
  for (QObject* object : caption.parentWidget()->children()) {
    auto* label = qobject_cast<TLabel*>(object);
    // Only siblings of the caption are searched, so a label under another parent is left out here
    // even if it names this caption.
    if (label != nullptr && label->GroupCaption() == &caption && Shown(*label)) {
      members.append(label);
    }
  }
  SortForReading(members);
  return members;
}

QLabel* CaptionOf(const QWidget& control) {
  if (control.parentWidget() == nullptr) {
    return nullptr;
  }
  for (QObject* object : control.parentWidget()->children()) {
    auto* label = qobject_cast<QLabel*>(object);
    if (label != nullptr && label->buddy() == &control) {
      return label;
    }
  }
  return nullptr;
}

QString CaptionName(QString caption) {
  // "Quotes : " becomes "Quotes"; a caption of only colons and blanks becomes empty.
  while (!caption.isEmpty() && (caption.back().isSpace() || caption.back() == u':')) {
    caption.chop(1);
  }
  return caption;
}

bool TakesInput(const QWidget& widget) {
  const QWidget* modal = QApplication::activeModalWidget();
  // Widgets inside the active modal window itself still pass.
  return widget.isVisible() && widget.isEnabled() && (modal == nullptr || modal == widget.window());
}

void NotifyShown(QWidget& widget) {
  if (!QAccessible::isActive() || !ReadOnItsOwn(widget)) {
    return;
  }
  // Told as a child that was added, as the AT-SPI bridge then gives its container and place.
  QAccessibleEvent event(&widget, QAccessible::ObjectCreated);
  QAccessible::updateAccessibility(&event);
}

QString TextAttributes() {
  return QStringLiteral("language:") +
         QString::fromUtf8(quotes::SiteLanguage.data(), quotes::SiteLanguage.size()) + u';';
}

QAccessibleInterface* ChildAt(const QList<QWidget*>& children, int index) {
  if (index < 0 || index >= children.size()) {
    return nullptr;
  }
  return QAccessible::queryAccessibleInterface(children.at(index));
}

int IndexIn(const QList<QWidget*>& children, const QAccessibleInterface* child) {
  if (child == nullptr) {
    return -1;
  }
  // A child whose object is no widget casts to null, which the lists built here never contain, so
  // the result is -1.
  return children.indexOf(qobject_cast<QWidget*>(child->object()));
}

TPanelAccessible::TPanelAccessible(QWidget* container) : QAccessibleWidget(container) {}

int TPanelAccessible::childCount() const {
  return ExposedChildren(*widget()).size();
}

QAccessibleInterface* TPanelAccessible::child(int index) const {
  return ChildAt(ExposedChildren(*widget()), index);
}

int TPanelAccessible::indexOfChild(const QAccessibleInterface* child) const {
  return IndexIn(ExposedChildren(*widget()), child);
}

}  // namespace widgets
