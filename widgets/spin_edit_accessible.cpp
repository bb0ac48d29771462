/*
 * Presents a TSpinEdit to assistive technology as one control and carries its requests back to the
 * box. Reads are answered from the box or its editor at the moment of the call, so no text, number
 * or selection is kept here. A new value and the two step actions are queued with QueueAsInput and
 * end in the box's own TypeOver and Step, so OnChange follows as it does for a user. Selection and
 * caret requests act on the editor directly.
 */
#include "widgets/spin_edit_accessible.h"

#include <QLabel>
#include <QLineEdit>
#include <cmath>

#include "widgets/accessible_tree.h"
#include "widgets/announcement.h"
#include "widgets/application.h"
#include "widgets/spin_edit.h"

namespace widgets {

TSpinEditAccessible::TSpinEditAccessible(TSpinEdit* box)
    : QAccessibleWidget(box, QAccessible::SpinBox) {}

// The unchecked cast holds because the constructor accepts nothing but a TSpinEdit.
TSpinEdit* TSpinEditAccessible::Box() const {
  return static_cast<TSpinEdit*>(widget());
}

// The caller turns the void pointer back into the interface it asked for, so each cast must name
// that exact base: with several bases, their parts lie at different addresses.
void* TSpinEditAccessible::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::ValueInterface) {
    return static_cast<QAccessibleValueInterface*>(this);
  }
  if (type == QAccessible::TextInterface) {
    return static_cast<QAccessibleTextInterface*>(this);
  }
  return QAccessibleWidget::interface_cast(type);
}

QAccessible::Role TSpinEditAccessible::role() const {
  return QAccessible::SpinBox;
}

// A name set on the widget wins over the caption. Value is the text as it stands, while
// currentValue() gives MinValue for a text that does not convert.
QString TSpinEditAccessible::text(QAccessible::Text t) const {
  if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
    const QLabel* caption = CaptionOf(*widget());
    return caption != nullptr ? CaptionName(caption->text()) : QString();
  }
  if (t == QAccessible::Value) {
    return Box()->Text();
  }
  return QAccessibleWidget::text(t);
}

QList<QPair<QAccessibleInterface*, QAccessible::Relation>> TSpinEditAccessible::relations(
    QAccessible::Relation match) const {
  // The caption is the box's name and not read on its own, so nothing points at it; the place the
  // view shows labels the box.
  auto all = QAccessibleWidget::relations(match);
  // Must come before AddPlaceLabel, or the label added there would go too.
  all.removeIf([](const auto& relation) { return relation.second == QAccessible::Label; });
  AddPlaceLabel(*widget(), match, all);
  return all;
}

int TSpinEditAccessible::childCount() const {
  return 0;
}

QAccessibleInterface* TSpinEditAccessible::child(int) const {
  return nullptr;
}

int TSpinEditAccessible::indexOfChild(const QAccessibleInterface*) const {
  return -1;
}

QVariant TSpinEditAccessible::currentValue() const {
  return Box()->Value();
}

void TSpinEditAccessible::setCurrentValue(const QVariant& value) {
  const double number = std::round(value.toDouble());
  // Converting NaN, an infinity or a number beyond 64 bits to qint64 is undefined, so such values
  // are dropped first.
  if (!std::isfinite(number) || std::fabs(number) > 1e15) {
    return;
  }
  const QString text = QString::number(static_cast<qint64>(number));
  // The number is not clamped here: with bounds 1 to 100, 150 stays in the field until the exit
  // check writes 100.
  QueueAsInput(Box(), [text](TSpinEdit& box) { box.TypeOver(text); });
}

QVariant TSpinEditAccessible::maximumValue() const {
  return Box()->MaxValue();
}

QVariant TSpinEditAccessible::minimumValue() const {
  return Box()->MinValue();
}

QVariant TSpinEditAccessible::minimumStepSize() const {
  // Must agree with Increment, the step of the arrow keys and buttons, and with the 1 in doAction.
  return 1;
}

QStringList TSpinEditAccessible::actionNames() const {
  return QAccessibleWidget::actionNames() << increaseAction() << decreaseAction();
}

void TSpinEditAccessible::doAction(const QString& actionName) {
  if (actionName == increaseAction() || actionName == decreaseAction()) {
    const bool up = actionName == increaseAction();
    QueueAsInput(Box(), [up](TSpinEdit& box) {
      // Step calls OnChange directly, so Dispatch is needed to take its errors to the
      // application's boundary. TypeOver needs none, since the textEdited handler dispatches by
      // itself.
      TApplication::Dispatch([&box, up] { box.Step(up ? 1 : -1); });
    });
    return;
  }
  QAccessibleWidget::doAction(actionName);
}

QStringList TSpinEditAccessible::keyBindingsForAction(const QString& actionName) const {
  if (actionName == increaseAction()) {
    return {QKeySequence(Qt::Key_Up).toString(QKeySequence::NativeText)};
  }
  if (actionName == decreaseAction()) {
    return {QKeySequence(Qt::Key_Down).toString(QKeySequence::NativeText)};
  }
  return QAccessibleWidget::keyBindingsForAction(actionName);
}

void TSpinEditAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
  const QLineEdit* editor = Box()->Editor();
  *startOffset = *endOffset = 0;
  if (selectionIndex == 0 && editor->hasSelectedText()) {
    *startOffset = editor->selectionStart();
    *endOffset = editor->selectionEnd();
  }
}

int TSpinEditAccessible::selectionCount() const {
  return Box()->Editor()->hasSelectedText() ? 1 : 0;
}

// The editor holds a single selection, so adding one replaces it.
void TSpinEditAccessible::addSelection(int startOffset, int endOffset) {
  setSelection(0, startOffset, endOffset);
}

void TSpinEditAccessible::removeSelection(int selectionIndex) {
  if (selectionIndex == 0) {
    Box()->Editor()->deselect();
  }
}

void TSpinEditAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
  if (selectionIndex == 0) {
    // QLineEdit wants a length, not an end: offsets 1 and 4 become start 1, length 3.
    Box()->Editor()->setSelection(startOffset, endOffset - startOffset);
  }
}

int TSpinEditAccessible::cursorPosition() const {
  return Box()->Editor()->cursorPosition();
}

void TSpinEditAccessible::setCursorPosition(int position) {
  Box()->Editor()->setCursorPosition(position);
}

QString TSpinEditAccessible::text(int startOffset, int endOffset) const {
  return Box()->Text().mid(startOffset, endOffset - startOffset);
}

int TSpinEditAccessible::characterCount() const {
  return Box()->Text().size();
}

QRect TSpinEditAccessible::characterRect(int offset) const {
  const QLineEdit* editor = Box()->Editor();
  const QFontMetrics metrics = editor->fontMetrics();
  const QString text = editor->text();
  // Also guards text.at() below, which needs a valid index.
  if (offset < 0 || offset >= text.size()) {
    return QRect();
  }
  // Measured from the caret, wherever the editor's margins put the text.
  const QRect caret = editor->inputMethodQuery(Qt::ImCursorRectangle).toRect();
  // Negative for a character before the caret: with digits 7 pixels wide, the caret at 3 and
  // offset 1, it is 7 - 21 = -14.
  const int shift = metrics.horizontalAdvance(text.left(offset)) -
                    metrics.horizontalAdvance(text.left(editor->cursorPosition()));
  const QRect local(caret.center().x() + shift, caret.top(),
                    metrics.horizontalAdvance(text.at(offset)), caret.height());
  return QRect(editor->mapToGlobal(local.topLeft()), local.size());
}

int TSpinEditAccessible::offsetAtPoint(const QPoint& point) const {
  QLineEdit* editor = Box()->Editor();
  return editor->cursorPositionAt(editor->mapFromGlobal(point));
}

void TSpinEditAccessible::scrollToSubstring(int, int) {
  // The whole number always shows.
}

// One run covers the whole text, whatever the offset.
QString TSpinEditAccessible::attributes(int, int* startOffset, int* endOffset) const {
  *startOffset = 0;
  *endOffset = characterCount();
  return TextAttributes();
}

}  // namespace widgets
