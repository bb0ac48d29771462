// How assistive technology reads a TLabel, decided at each call as the label is used: a link with
// one action, press, that clicks it and carries its key; the caption of a group of links, read as
// the group; or plain text. Each has its text as read-only text, whose attributes give its
// language, so that a screen reader reads a Russian caption in a Russian voice.
#pragma once

#include <QAccessibleWidget>

namespace widgets {

class TLabel;

class TLabelAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit TLabelAccessible(TLabel* label);

  void* interface_cast(QAccessible::InterfaceType type) override;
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

  // Text: the caption as drawn, on one line; nothing in it can be selected or changed.
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
  int selectionCount() const override;
  void addSelection(int startOffset, int endOffset) override;
  void removeSelection(int selectionIndex) override;
  void setSelection(int selectionIndex, int startOffset, int endOffset) override;
  int cursorPosition() const override;
  void setCursorPosition(int position) override;
  QString text(int startOffset, int endOffset) const override;
  int characterCount() const override;
  QRect characterRect(int offset) const override;
  int offsetAtPoint(const QPoint& point) const override;
  void scrollToSubstring(int startIndex, int endIndex) override;
  QString attributes(int offset, int* startOffset, int* endOffset) const override;

 private:
  TLabel* Label() const;
  bool IsLink() const;
  // Where the caption is drawn, in the label's coordinates.
  QRect TextArea() const;
};

}  // namespace widgets
