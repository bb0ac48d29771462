/*
 * Describes a label to assistive technology from the label's present state and caches nothing: the
 * click handler and the group's members are looked up anew in each call, so role, children, bounds
 * and actions change together. Being a link comes first, so a link reports no children even if it
 * has members. The tree is walked down through GroupMembers and up through GroupCaption, and the
 * two must agree. The text half measures the caption with the label's own font and margin,
 * converting between label and screen coordinates.
 */
#include "widgets/link_label_accessible.h"

#include <QFontMetrics>
#include <algorithm>

#include "widgets/accessible_tree.h"
#include "widgets/link_label.h"

namespace widgets {

namespace {

QRect ScreenRect(const QWidget& widget) {
  return QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size());
}

// A caption in Cyrillic is in the site's language; the About box's English lines are not, and
// keep the reader's own voice.
bool InSiteScript(const QString& text) {
  // One Cyrillic letter is enough, so a caption that mixes in Latin words still counts; an empty
  // caption does not.
  return std::any_of(text.begin(), text.end(),
                     [](QChar c) { return c.script() == QChar::Script_Cyrillic; });
}

}  // namespace

TLabelAccessible::TLabelAccessible(TLabel* label) : QAccessibleWidget(label) {}

void* TLabelAccessible::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::TextInterface) {
    // The cast matters because the result is a bare pointer: the text interface is the second
    // base, at another address than the object's start, and the caller uses the pointer as that
    // base.
    return static_cast<QAccessibleTextInterface*>(this);
  }
  return QAccessibleWidget::interface_cast(type);
}

TLabel* TLabelAccessible::Label() const {
  return static_cast<TLabel*>(widget());
}

bool TLabelAccessible::IsLink() const {
  return static_cast<bool>(Label()->OnClick);
}

QAccessible::Role TLabelAccessible::role() const {
  if (IsLink()) {
    return QAccessible::Link;
  }
  // Only a label without a click handler gets this far, and having at least one member turns it
  // from plain text into a group.
  return GroupMembers(*Label()).isEmpty() ? QAccessible::StaticText : QAccessible::Grouping;
}

QString TLabelAccessible::text(QAccessible::Text t) const {
  const TLabel& label = *Label();
  switch (t) {
    case QAccessible::Name:
      // A name set on the widget wins over the caption, whatever the role.
      if (!label.accessibleName().isEmpty()) {
        return label.accessibleName();
      }
      return role() == QAccessible::Grouping ? CaptionName(label.text()) : label.text();
    case QAccessible::Description:
    case QAccessible::Accelerator:
      // The key is not drawn, so the description says it too.
      if (t == QAccessible::Description && !label.accessibleDescription().isEmpty()) {
        return label.accessibleDescription();
      }
      // Reached for the accelerator, and for a description when none was set. A link without a key
      // gives an empty string here too.
      return IsLink() ? label.Shortcut().toString(QKeySequence::NativeText) : QString();
    default:
      return QAccessibleWidget::text(t);
  }
}

QRect TLabelAccessible::rect() const {
  // A group takes in its links.
  QRect area = QAccessibleWidget::rect();
  if (!IsLink()) {
    for (const QWidget* member : GroupMembers(*Label())) {
      // Hidden members would stretch the group over places where nothing shows. With a caption at
      // (10, 10) sized 100x20 and a visible member at (10, 40) sized 80x20, the group is (10, 10)
      // sized 100x50.
      if (member->isVisible()) {
        area |= ScreenRect(*member);
      }
    }
  }
  return area;
}

// A member names its caption as parent, whatever its parent widget is, so that going up from a
// link leads back to the group whose child() returned it.
QAccessibleInterface* TLabelAccessible::parent() const {
  if (TLabel* caption = Label()->GroupCaption()) {
    return QAccessible::queryAccessibleInterface(caption);
  }
  return QAccessibleWidget::parent();
}

int TLabelAccessible::childCount() const {
  return IsLink() ? 0 : GroupMembers(*Label()).size();
}

QAccessibleInterface* TLabelAccessible::child(int index) const {
  return IsLink() ? nullptr : ChildAt(GroupMembers(*Label()), index);
}

int TLabelAccessible::indexOfChild(const QAccessibleInterface* child) const {
  return IsLink() ? -1 : IndexIn(GroupMembers(*Label()), child);
}

QStringList TLabelAccessible::actionNames() const {
  return IsLink() ? QStringList{pressAction()} : QStringList();
}

void TLabelAccessible::doAction(const QString& actionName) {
  // The label is asked again here because it may have stopped being a link since the action names
  // were read.
  if (actionName != pressAction() || !IsLink()) {
    return;
  }
  QueueAsInput(Label(), [](TLabel& label) { label.Click(); });
}

QStringList TLabelAccessible::keyBindingsForAction(const QString& actionName) const {
  const QKeySequence key = Label()->Shortcut();
  if (actionName != pressAction() || !IsLink() || key.isEmpty()) {
    return {};
  }
  return {key.toString(QKeySequence::NativeText)};
}

// The offsets are set even though there is no selection, so the caller reads an empty range and
// not whatever its variables held.
void TLabelAccessible::selection(int, int* startOffset, int* endOffset) const {
  *startOffset = *endOffset = 0;
}

int TLabelAccessible::selectionCount() const {
  return 0;
}

void TLabelAccessible::addSelection(int, int) {}

void TLabelAccessible::removeSelection(int) {}

void TLabelAccessible::setSelection(int, int, int) {}

int TLabelAccessible::cursorPosition() const {
  return 0;
}

void TLabelAccessible::setCursorPosition(int) {}

QString TLabelAccessible::text(int startOffset, int endOffset) const {
  // The end offset is exclusive: 2 and 5 give the three characters 2, 3 and 4. An end past the
  // text is cut to what there is.
  return Label()->text().mid(startOffset, endOffset - startOffset);
}

int TLabelAccessible::characterCount() const {
  return Label()->text().size();
}

// The alignment decides where the text falls inside the margins. With contents 100 wide from 0, a
// margin of 2 and centred text 40 wide, the area inside is 96 wide and the text starts at 2 + 28 =
// 30.
QRect TLabelAccessible::TextArea() const {
  const TLabel& label = *Label();
  const int margin = label.margin();
  const QRect area = label.contentsRect().adjusted(margin, margin, -margin, -margin);
  return label.fontMetrics().boundingRect(area, static_cast<int>(label.alignment()), label.text());
}

QRect TLabelAccessible::characterRect(int offset) const {
  const QString text = Label()->text();
  // The offset just behind the last character has no character to measure, so it gets an empty
  // rectangle.
  if (offset < 0 || offset >= text.size()) {
    return QRect();
  }
  const QFontMetrics metrics = Label()->fontMetrics();
  const QRect area = TextArea();
  // A character starts where the text before it ends: if the area starts at 30 and the first three
  // characters advance 21, character 3 starts at 51.
  const QRect local(area.left() + metrics.horizontalAdvance(text.left(offset)), area.top(),
                    metrics.horizontalAdvance(text.at(offset)), area.height());
  return QRect(Label()->mapToGlobal(local.topLeft()), local.size());
}

int TLabelAccessible::offsetAtPoint(const QPoint& point) const {
  const QPoint local = Label()->mapFromGlobal(point);
  const QRect area = TextArea();
  if (local.y() < area.top() || local.y() > area.bottom()) {
    return -1;
  }
  const QString text = Label()->text();
  const QFontMetrics metrics = Label()->fontMetrics();
  for (int offset = 0; offset < text.size(); ++offset) {
    // Finds the first character whose right edge lies beyond the point, measuring the whole prefix
    // so that the edges match characterRect. With the area at 30 and advances of 7, x = 45 passes
    // the edges 37 and 44 and stops at 51, offset 2.
    if (local.x() < area.left() + metrics.horizontalAdvance(text.left(offset + 1))) {
      // A point left of the text passes the test at offset 0 already, and must not count as a hit
      // on the first character.
      return local.x() >= area.left() ? offset : -1;
    }
  }
  return -1;
}

void TLabelAccessible::scrollToSubstring(int, int) {
  // A caption always shows whole.
}

// The whole caption is one run, so the range covers all of it whichever offset is asked about.
QString TLabelAccessible::attributes(int, int* startOffset, int* endOffset) const {
  *startOffset = 0;
  *endOffset = characterCount();
  return InSiteScript(Label()->text()) ? TextAttributes() : QString();
}

}  // namespace widgets
