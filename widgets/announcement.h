// What a screen reader is to say of its own accord when a load has changed the view: Qt 6.4 has
// no announcement event, and its AT-SPI bridge sends a changed name or description without the
// text, so a screen reader cannot speak those. A notification that shows is spoken whole, with
// its name, wherever the focus is; on Windows, it is raised as a UI Automation notification. It is
// no widget: nothing of it is drawn.
#pragma once

#include <QAccessibleObject>
#include <QObject>
#include <QString>

class QWidget;

namespace widgets {

class TAnnouncement : public QObject {
  Q_OBJECT

 public:
  // Announces for `window`, and lives as long as it.
  explicit TAnnouncement(QWidget& window);

  // Has assistive technology say `text` now, as a notification of the window.
  void Say(const QString& text);
  const QString& Text() const { return text_; }
  QWidget* Window() const;

 private:
  QString text_;
};

// The relation that has the last announcement of `control`'s window label `control`, appended to
// `relations` when `match` asks for labels and something was announced: a screen reader's "where
// am I" then names the place the control shows. Nothing on screen changes.
void AddPlaceLabel(const QWidget& control, QAccessible::Relation match,
                   QList<QPair<QAccessibleInterface*, QAccessible::Relation>>& relations);

// The notification as assistive technology reads it: its text as its name, inside the window, but
// listed by no one, so that it is spoken when it shows and never met while reading the window.
class TAnnouncementAccessible : public QAccessibleObject {
 public:
  explicit TAnnouncementAccessible(TAnnouncement* announcement);

  QAccessibleInterface* parent() const override;
  int childCount() const override { return 0; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text t) const override;
  void setText(QAccessible::Text, const QString&) override {}
  QAccessible::Role role() const override { return QAccessible::Notification; }
  QAccessible::State state() const override;

 private:
  TAnnouncement* Announcement() const;
};

}  // namespace widgets
