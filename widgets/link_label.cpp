#include "widgets/link_label.h"

#include <QEnterEvent>
#include <QEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QShortcut>

#include "widgets/accessible_tree.h"
#include "widgets/application.h"

namespace widgets {

TLabel::TLabel(QWidget* parent) : TLabel(QString(), parent) {}

TLabel::TLabel(const QString& text, QWidget* parent) : QLabel(parent) {
  SetUp();
  SetCaption(text);
}

TLabel::TLabel(const QString& text, const QFont& font, QWidget* parent, bool visible)
    : QLabel(parent) {
  SetUp();
  if (!visible) {
    setVisible(false);
  }
  setFont(font);
  SetCaption(text);
}

void TLabel::SetUp() {
  setTextFormat(Qt::PlainText);
  setFocusPolicy(Qt::NoFocus);
  setAutoFillBackground(true);
}

void TLabel::SetCaption(const QString& text) {
  QLabel::setText(text);
  captioned_ = true;
  FitToText();
}

void TLabel::setVisible(bool visible) {
  const bool wasShown = isVisibleTo(parentWidget());
  hidden_ = !visible;
  if (visible && fitPending_) {
    fitPending_ = false;
    adjustSize();
  }
  QLabel::setVisible(visible);
  if (!wasShown && isVisibleTo(parentWidget())) {
    NotifyShown(*this);
  }
}

void TLabel::Click() {
  if (OnClick) {
    TApplication::Dispatch(OnClick);
  }
}

void TLabel::SetShortcut(const QKeySequence& key) {
  if (shortcut_ == nullptr) {
    // The label's own, so the key works only while the label is shown and its window is active
    // (no box open over it).
    shortcut_ = new QShortcut(this);
    shortcut_->setContext(Qt::WindowShortcut);
    // A held key clicks once, as a held mouse button does.
    shortcut_->setAutoRepeat(false);
    connect(shortcut_, &QShortcut::activated, this, &TLabel::Click);
  }
  shortcut_->setKey(key);
}

QKeySequence TLabel::Shortcut() const {
  return shortcut_ != nullptr ? shortcut_->key() : QKeySequence();
}

void TLabel::FitToText() {
  // A hidden label may be in a font nothing on screen uses yet; laying it out can wait.
  if (hidden_) {
    fitPending_ = true;
    return;
  }
  adjustSize();
}

void TLabel::SetFontColor(QColor colour) {
  QPalette colours = palette();
  colours.setColor(QPalette::WindowText, colour);
  setPalette(colours);
}

QColor TLabel::FontColor() const {
  return palette().color(QPalette::WindowText);
}

void TLabel::SetBackgroundColor(QColor colour) {
  QPalette colours = palette();
  colours.setColor(QPalette::Window, colour);
  setPalette(colours);
}

QColor TLabel::BackgroundColor() const {
  return palette().color(QPalette::Window);
}

void TLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  // Before its caption the label has no size to keep: the caption sizes it.
  if (event->type() == QEvent::FontChange && captioned_) {
    FitToText();
  }
}

void TLabel::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    leftPressed_ = true;
  }
  // Accepted, so the press does not travel on to the container.
  event->accept();
}

void TLabel::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second press of a double click is no new click: a double click clicks once.
  event->accept();
}

void TLabel::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() != Qt::LeftButton || !leftPressed_) {
    return;
  }
  leftPressed_ = false;
  if (rect().contains(event->position().toPoint())) {
    Click();
  }
}

void TLabel::enterEvent(QEnterEvent* event) {
  QLabel::enterEvent(event);
  if (OnMouseEnter) {
    TApplication::Dispatch(OnMouseEnter);
  }
}

void TLabel::leaveEvent(QEvent* event) {
  QLabel::leaveEvent(event);
  if (OnMouseLeave) {
    TApplication::Dispatch(OnMouseLeave);
  }
}

}  // namespace widgets
