#include "widgets/announcement.h"

#include <QAccessible>
#include <QWidget>

namespace widgets {

TAnnouncement::TAnnouncement(QWidget& window) : QObject(&window) {}

QWidget* TAnnouncement::Window() const {
  return static_cast<QWidget*>(parent());
}

void TAnnouncement::Say(const QString& text) {
  text_ = text;
  if (QAccessible::isActive()) {
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
#ifdef Q_OS_WIN
    // Qt's UI Automation bridge passes on no shown object, but raises a value that changed to a
    // string as a notification, which Narrator and NVDA speak. The AT-SPI bridge would only warn
    // of a value change on an object with no value.
    QAccessibleValueChangeEvent said(this, text);
    QAccessible::updateAccessibility(&said);
#endif
  }
}

void AddPlaceLabel(const QWidget& control, QAccessible::Relation match,
                   QList<QPair<QAccessibleInterface*, QAccessible::Relation>>& relations) {
  if (!(match & QAccessible::Label)) {
    return;
  }
  auto* announcement =
      control.window()->findChild<TAnnouncement*>(QString(), Qt::FindDirectChildrenOnly);
  if (announcement != nullptr && !announcement->Text().isEmpty()) {
    relations.append(qMakePair(QAccessible::queryAccessibleInterface(announcement),
                               QAccessible::Relation(QAccessible::Label)));
  }
}

TAnnouncementAccessible::TAnnouncementAccessible(TAnnouncement* announcement)
    : QAccessibleObject(announcement) {}

TAnnouncement* TAnnouncementAccessible::Announcement() const {
  return static_cast<TAnnouncement*>(object());
}

QAccessibleInterface* TAnnouncementAccessible::parent() const {
  return QAccessible::queryAccessibleInterface(Announcement()->Window());
}

QString TAnnouncementAccessible::text(QAccessible::Text t) const {
  return t == QAccessible::Name ? Announcement()->Text() : QString();
}

QAccessible::State TAnnouncementAccessible::state() const {
  QAccessible::State state;
  state.invisible = true;
  return state;
}

}  // namespace widgets
