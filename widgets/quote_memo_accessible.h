// How assistive technology reads the quote view: a read-only document whose whole text can be
// read and whose caret and selection can be moved, but whose text cannot be changed (Qt's own
// interface for a text view lets it be edited even when read-only).
#pragma once

#include <QAccessibleWidget>

class QPlainTextEdit;

namespace widgets {

class TQuoteMemoAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit TQuoteMemoAccessible(QPlainTextEdit* view);

  void* interface_cast(QAccessible::InterfaceType type) override;
  QAccessible::State state() const override;
  QString text(QAccessible::Text t) const override;
  // Labelled by the place it shows.
  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
      QAccessible::Relation match) const override;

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
  QPlainTextEdit* View() const;
};

}  // namespace widgets
