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
