// How assistive technology reads a TLabel, decided at each call as the label is used: a link with
// one action, press, that clicks it and carries its key; the caption of a group of links, read as
// the group; or plain text.
#pragma once

#include <QAccessibleWidget>

namespace widgets {

class TLabel;

class TLabelAccessible : public QAccessibleWidget {
 public:
  explicit TLabelAccessible(TLabel* label);

  QAccessible::Role role() const override;
  QString text(QAccessible::Text t) const override;
  QRect rect() const override;

  QAccessibleInterface* parent() const override;
  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;

  QStringList actionNames() const override;
  void doAction(const QString& actionName) override;
  QStringList keyBindingsForAction(const QString& actionName) const override;

 private:
  TLabel* Label() const;
  bool IsLink() const;
};

}  // namespace widgets
