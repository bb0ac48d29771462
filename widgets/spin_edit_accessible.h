// How assistive technology reads a TSpinEdit: one spin box, named by its caption, with its number
// as value and its text as text, and increase and decrease actions. Its editor and step buttons
// are parts of it, not controls of their own.
#pragma once

#include <QAccessibleWidget>

namespace widgets {

class TSpinEdit;

class TSpinEditAccessible : public QAccessibleWidget,
                            public QAccessibleValueInterface,
                            public QAccessibleTextInterface {
 public:
  explicit TSpinEditAccessible(TSpinEdit* box);

  void* interface_cast(QAccessible::InterfaceType type) override;
  QAccessible::Role role() const override;
  QString text(QAccessible::Text t) const override;
  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
      QAccessible::Relation match) const override;
  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;

  // Value: setting it is typing its number over the whole text.
  QVariant currentValue() const override;
  void setCurrentValue(const QVariant& value) override;
  QVariant maximumValue() const override;
  QVariant minimumValue() const override;
  QVariant minimumStepSize() const override;

  // Actions: increase and decrease step as the arrow keys do.
  QStringList actionNames() const override;
  void doAction(const QString& actionName) override;
  QStringList keyBindingsForAction(const QString& actionName) const override;

  // Text: the editor's, read only.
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
  TSpinEdit* Box() const;
};

// A part of a composite control that is read through the control's own interface: an invalid
// interface, so that assistive technology never hears of it.
class TPartAccessible : public QAccessibleWidget {
 public:
  explicit TPartAccessible(QWidget* part) : QAccessibleWidget(part) {}
  bool isValid() const override { return false; }
};

}  // namespace widgets
