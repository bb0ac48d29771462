/*
 * Maps text offsets from assistive technology to cursor positions in the view's document, which
 * holds the text as displayed. Offsets run from 0 to characterCount(), and CursorAt brings others
 * to the nearer end. Reading uses temporary cursors that leave the view alone; the caret and
 * selection change only when a cursor is handed back with setTextCursor. Positions on screen are
 * worked out in the viewport's coordinates and then mapped.
 */
#include "widgets/quote_memo_accessible.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "widgets/accessible_tree.h"
#include "widgets/announcement.h"

namespace widgets {

namespace {

QTextCursor CursorAt(QTextDocument& document, int offset) {
  QTextCursor cursor(&document);
  // QTextCursor ignores a position outside the document, so the offset is clamped first. The
  // document's count includes the final paragraph end: "abc" counts 4, positions run from 0 to 3,
  // and offset 10 becomes 3. An empty document counts 1, which leaves only 0.
  cursor.setPosition(std::clamp(offset, 0, document.characterCount() - 1));
  return cursor;
}

}  // namespace

TQuoteMemoAccessible::TQuoteMemoAccessible(QPlainTextEdit* view)
    : QAccessibleWidget(view, QAccessible::Document) {}

QPlainTextEdit* TQuoteMemoAccessible::View() const {
  return static_cast<QPlainTextEdit*>(widget());
}

void* TQuoteMemoAccessible::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::TextInterface) {
    // As the second base, the text interface has its own address within the object, so the pointer
    // must be converted before it is returned untyped.
    return static_cast<QAccessibleTextInterface*>(this);
  }
  return QAccessibleWidget::interface_cast(type);
}

QAccessible::State TQuoteMemoAccessible::state() const {
  QAccessible::State state = QAccessibleWidget::state();
  state.readOnly = true;
  state.multiLine = true;
  state.selectableText = true;
  return state;
}

QString TQuoteMemoAccessible::text(QAccessible::Text t) const {
  // The text is read through the text interface, not as one value.
  if (t == QAccessible::Value) {
    return QString();
  }
  return QAccessibleWidget::text(t);
}

QList<QPair<QAccessibleInterface*, QAccessible::Relation>> TQuoteMemoAccessible::relations(
    QAccessible::Relation match) const {
  auto all = QAccessibleWidget::relations(match);
  AddPlaceLabel(*widget(), match, all);
  return all;
}

// The view has at most one selection, number 0; another number gives the empty range 0 to 0. The
// start is the lower offset even when the user selected backwards.
void TQuoteMemoAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
  const QTextCursor cursor = View()->textCursor();
  *startOffset = *endOffset = 0;
  if (selectionIndex == 0 && cursor.hasSelection()) {
    *startOffset = cursor.selectionStart();
    *endOffset = cursor.selectionEnd();
  }
}

int TQuoteMemoAccessible::selectionCount() const {
  return View()->textCursor().hasSelection() ? 1 : 0;
}

void TQuoteMemoAccessible::addSelection(int startOffset, int endOffset) {
  // With room for only one selection, adding one replaces the one there is.
  setSelection(0, startOffset, endOffset);
}

void TQuoteMemoAccessible::removeSelection(int selectionIndex) {
  if (selectionIndex == 0) {
    // textCursor() returns a copy, so clearing its selection shows only once it is set back. The
    // caret stays where it was.
    QTextCursor cursor = View()->textCursor();
    cursor.clearSelection();
    View()->setTextCursor(cursor);
  }
}

void TQuoteMemoAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
  if (selectionIndex != 0) {
    return;
  }
  // The anchor goes to the start offset and the caret to the end offset. Reversed offsets work
  // too: 5 and 2 select the same text as 2 and 5, but leave the caret at 2.
  QTextCursor cursor = CursorAt(*View()->document(), startOffset);
  cursor.setPosition(CursorAt(*View()->document(), endOffset).position(), QTextCursor::KeepAnchor);
  View()->setTextCursor(cursor);
}

int TQuoteMemoAccessible::cursorPosition() const {
  return View()->textCursor().position();
}

void TQuoteMemoAccessible::setCursorPosition(int position) {
  View()->setTextCursor(CursorAt(*View()->document(), position));
}

QString TQuoteMemoAccessible::text(int startOffset, int endOffset) const {
  QTextCursor cursor = CursorAt(*View()->document(), startOffset);
  cursor.setPosition(CursorAt(*View()->document(), endOffset).position(), QTextCursor::KeepAnchor);
  // Lines end in a line feed, as the text reads when copied.
  QString text = cursor.selectedText();
  // selectedText() marks paragraph ends with U+2029 and line breaks within a paragraph with
  // U+2028. Each is replaced by exactly one character, so the offsets into the result still match
  // the document's.
  for (QChar& c : text) {
    if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) {
      c = u'\n';
    }
  }
  return text;
}

int TQuoteMemoAccessible::characterCount() const {
  // The document counts the end of its last paragraph, which the text has not.
  return View()->document()->characterCount() - 1;
}

// The caret's rectangle gives the place and line height but not the character's width, which comes
// from the font. cursorRect() counts from the viewport, so the viewport, not the view, does the
// mapping to the screen.
QRect TQuoteMemoAccessible::characterRect(int offset) const {
  const QTextCursor cursor = CursorAt(*View()->document(), offset);
  const QRect caret = View()->cursorRect(cursor);
  const QChar c = View()->document()->characterAt(cursor.position());
  const QRect local(caret.topLeft(),
                    QSize(View()->fontMetrics().horizontalAdvance(c), caret.height()));
  return QRect(View()->viewport()->mapToGlobal(local.topLeft()), local.size());
}

int TQuoteMemoAccessible::offsetAtPoint(const QPoint& point) const {
  const QPoint local = View()->viewport()->mapFromGlobal(point);
  // cursorForPosition() finds the nearest position for whatever point it gets, so a point outside
  // the visible text area has to be turned away first.
  if (!View()->viewport()->rect().contains(local)) {
    return -1;
  }
  return View()->cursorForPosition(local).position();
}

// Only the start of the range is used. Setting a cursor with no anchor of its own also drops the
// current selection, and the caret must move before the view is told to show it.
void TQuoteMemoAccessible::scrollToSubstring(int startIndex, int) {
  // The caret goes to the start, which a view that is read by its caret shows anyway.
  View()->setTextCursor(CursorAt(*View()->document(), startIndex));
  View()->ensureCursorVisible();
}

// One set of attributes holds for the whole text, so the range spans all of it and the offset
// asked about makes no difference.
QString TQuoteMemoAccessible::attributes(int, int* startOffset, int* endOffset) const {
  *startOffset = 0;
  *endOffset = characterCount();
  return TextAttributes();
}

}  // namespace widgets
