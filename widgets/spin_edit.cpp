#include "widgets/spin_edit.h"

#include <QAccessible>
#include <QApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QStyle>
#include <QToolButton>
#include <algorithm>
#include <utility>

#include "quotes/parse_integer.h"
#include "widgets/accessible_tree.h"
#include "widgets/application.h"
#include "widgets/win1251.h"

namespace widgets {

namespace {

constexpr std::int32_t Increment = 1;
constexpr int ButtonWidth = 15;
constexpr int RepeatDelayMs = 400;
constexpr int RepeatIntervalMs = 100;

bool IsTypableChar(QChar c, const QString& decimalPoint) {
  // Characters that print nothing (Backspace's, Delete's, Ctrl+letter's) are editing commands.
  if (!c.isPrint()) {
    return true;
  }
  return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || decimalPoint.contains(c);
}

bool IsTypable(const QString& text) {
  const QString decimalPoint = QLocale().decimalPoint();
  for (const QChar c : text) {
    if (!IsTypableChar(c, decimalPoint)) {
      return false;
    }
  }
  return true;
}

bool IsEnter(const QKeyEvent& event) {
  return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

QToolButton* MakeStepButton(QWidget* parent, Qt::ArrowType arrow) {
  auto* button = new QToolButton(parent);
  button->setArrowType(arrow);
  button->setFocusPolicy(Qt::NoFocus);
  button->setAutoRepeat(true);
  button->setAutoRepeatDelay(RepeatDelayMs);
  button->setAutoRepeatInterval(RepeatIntervalMs);
  return button;
}

}  // namespace

// The edit field inside the box: filters typed characters, turns the arrow keys into steps and
// runs the box's exit check when the focus leaves for another control.
class TSpinTextField : public QLineEdit {
 public:
  explicit TSpinTextField(TSpinEdit* owner) : QLineEdit(owner), owner_(owner) {
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { FocusMoved(now); });
  }

  // Qt takes the focus from a child while its parent is being destroyed; by then the box can no
  // longer run its exit check.
  void Detach() { owner_ = nullptr; }

  // Ends a visit of the focus to a menu or another window; tells whether one was going on.
  bool EndVisit() { return std::exchange(visiting_, false); }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (owner_ != nullptr && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
      event->accept();
      TApplication::Dispatch(
          [this, up = event->key() == Qt::Key_Up] { owner_->Step(up ? Increment : -Increment); });
      return;
    }
    const bool shortcut = (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) != 0;
    if (IsEnter(*event) || (!shortcut && !IsTypable(event->text()))) {
      event->accept();
      QApplication::beep();
      return;
    }
    QLineEdit::keyPressEvent(event);
  }

  void inputMethodEvent(QInputMethodEvent* event) override {
    if (IsTypable(event->commitString())) {
      QLineEdit::inputMethodEvent(event);
      return;
    }
    QApplication::beep();
    QInputMethodEvent withoutCommit(event->preeditString(), event->attributes());
    QLineEdit::inputMethodEvent(&withoutCommit);
  }

  void focusInEvent(QFocusEvent* event) override {
    QLineEdit::focusInEvent(event);
    // Assistive technology knows the box, not its editor.
    if (owner_ != nullptr && QAccessible::isActive()) {
      QAccessibleEvent focus(owner_, QAccessible::Focus);
      QAccessible::updateAccessibility(&focus);
    }
    // QLineEdit already selects everything when entered with Tab; entering from code does the
    // same, while a click places the caret and coming back to the window changes nothing.
    if (event->reason() == Qt::OtherFocusReason) {
      selectAll();
    }
  }

  void focusOutEvent(QFocusEvent* event) override {
    QLineEdit::focusOutEvent(event);
    if (owner_ == nullptr) {
      return;
    }
    switch (event->reason()) {
      case Qt::ActiveWindowFocusReason:  // another window took over: the About box, an error box
      case Qt::PopupFocusReason:         // a menu or the context menu
      case Qt::MenuBarFocusReason:       // Alt alone, or a click on the menu bar
        // Only a visit: menu mode and other windows borrow the focus, and the box counts as left
        // once the focus lands on another control of this window.
        visiting_ = true;
        return;
      default:
        Leave();
    }
  }

 private:
  void FocusMoved(QWidget* now) {
    if (!visiting_ || owner_ == nullptr) {
      return;
    }
    if (now == this) {
      visiting_ = false;
      return;
    }
    // Still on the visit: nowhere, in another window, or on the menu bar.
    if (now == nullptr || now->window() != window() || qobject_cast<QMenuBar*>(now) != nullptr) {
      return;
    }
    Leave();
  }

  // The focus has landed on another control of the window: the box is left.
  void Leave() {
    visiting_ = false;
    TApplication::Dispatch([this] { owner_->ExitCheck(); });
  }

  TSpinEdit* owner_;
  bool visiting_ = false;  // the focus left for a menu or another window and has not landed yet
};

TSpinEdit::TSpinEdit(QWidget* parent)
    : QWidget(parent),
      editor_(new TSpinTextField(this)),
      upButton_(MakeStepButton(this, Qt::UpArrow)),
      downButton_(MakeStepButton(this, Qt::DownArrow)) {
  editor_->setText(QStringLiteral("0"));
  // Tab focus only: a click on a step button then reaches the button with the focus still
  // elsewhere, and the button itself brings it in with the whole text selected.
  setFocusPolicy(Qt::TabFocus);
  setFocusProxy(editor_);

  // clicked() alone carries every step: auto-repeat also emits pressed() and released().
  for (QToolButton* button : {upButton_, downButton_}) {
    const std::int32_t delta = button == upButton_ ? Increment : -Increment;
    connect(button, &QToolButton::clicked, this,
            [this, delta] { TApplication::Dispatch([this, delta] { Step(delta); }); });
    connect(button, &QToolButton::pressed, this,
            [this] { TApplication::Dispatch([this] { EnterFromButton(); }); });
  }
  // textEdited comes for every edit by the user, also one that puts back the same text.
  connect(editor_, &QLineEdit::textEdited, this,
          [this] { TApplication::Dispatch([this] { FireChange(); }); });
  toldText_ = editor_->text();
  connect(editor_, &QLineEdit::textChanged, this, &TSpinEdit::NotifyTextChanged);
  connect(editor_, &QLineEdit::cursorPositionChanged, this, [this](int, int position) {
    if (QAccessible::isActive()) {
      QAccessibleTextCursorEvent caret(this, position);
      QAccessible::updateAccessibility(&caret);
    }
  });
}

TSpinEdit::~TSpinEdit() {
  editor_->Detach();
}

std::int32_t TSpinEdit::Value() const {
  std::int32_t value = 0;
  return quotes::TryParseInteger(ToWin1251(Text()), value) ? value : minValue_;
}

void TSpinEdit::SetValue(std::int32_t value) {
  if (ReplaceText(QString::number(Clamp(value)))) {
    FireChange();
  }
}

QString TSpinEdit::Text() const {
  return editor_->text();
}

QLineEdit* TSpinEdit::Editor() const {
  return editor_;
}

QAbstractButton* TSpinEdit::UpButton() const {
  return upButton_;
}

QAbstractButton* TSpinEdit::DownButton() const {
  return downButton_;
}

QSize TSpinEdit::sizeHint() const {
  return editor_->sizeHint();
}

void TSpinEdit::setVisible(bool visible) {
  const bool wasShown = isVisibleTo(parentWidget());
  // Hiding normally hands the focus on to the next control, which runs the exit check; when no
  // control can take it, letting go of it here runs the check inside the hide all the same.
  QWidget::setVisible(visible);
  if (!visible && editor_->hasFocus()) {
    editor_->clearFocus();
  }
  // While the focus only visits the menu bar the box still counts as entered, so hiding it leaves.
  if (!visible && editor_->EndVisit()) {
    TApplication::Dispatch([this] { ExitCheck(); });
  }
  if (!wasShown && isVisibleTo(parentWidget())) {
    NotifyShown(*this);
  }
}

void TSpinEdit::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The buttons sit inside the field's frame at its right end; the text stops short of them.
  const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, editor_);
  const int innerHeight = std::max(height() - 2 * frame, 2);
  const int buttonWidth = std::min(ButtonWidth, std::max(width() / 3, 1));
  const int left = width() - frame - buttonWidth;
  const int upperHeight = innerHeight / 2;
  editor_->setGeometry(rect());
  editor_->setTextMargins(0, 0, buttonWidth, 0);
  upButton_->setGeometry(left, frame, buttonWidth, upperHeight);
  downButton_->setGeometry(left, frame + upperHeight, buttonWidth, innerHeight - upperHeight);
}

std::int32_t TSpinEdit::Clamp(std::int32_t v) const {
  if (minValue_ == maxValue_) {
    return v;
  }
  if (v < minValue_) {
    return minValue_;
  }
  if (v > maxValue_) {
    return maxValue_;
  }
  return v;
}

bool TSpinEdit::ReplaceText(const QString& text) {
  if (text == editor_->text()) {
    return false;
  }
  editor_->setText(text);
  return true;
}

void TSpinEdit::FireChange() {
  // A copy, so that a handler that replaces OnChange does not pull the running one from under us.
  const std::function<void()> handler = OnChange;
  if (handler) {
    handler();
  }
}

void TSpinEdit::Step(std::int32_t delta) {
  // Equal bounds limit nothing, so the sum wraps around like the 32-bit integer it is.
  const auto sum = static_cast<std::int32_t>(static_cast<std::uint32_t>(Value()) +
                                             static_cast<std::uint32_t>(delta));
  if (!ReplaceText(QString::number(Clamp(sum)))) {
    return;
  }
  // A stepped number stays selected, so typing replaces it.
  if (editor_->hasFocus()) {
    editor_->selectAll();
  }
  FireChange();
}

void TSpinEdit::TypeOver(const QString& text) {
  editor_->selectAll();
  // insert() edits as the user does, so textEdited, and with it OnChange, follows.
  editor_->insert(text);
}

void TSpinEdit::NotifyTextChanged(const QString& text) {
  if (!QAccessible::isActive()) {
    toldText_ = text;
    return;
  }
  QAccessibleTextUpdateEvent update(this, 0, std::exchange(toldText_, text), text);
  QAccessible::updateAccessibility(&update);
  QAccessibleValueChangeEvent value(this, Value());
  QAccessible::updateAccessibility(&value);
}

void TSpinEdit::EnterFromButton() {
  if (!editor_->hasFocus()) {
    // The control that had the focus may run its own exit check on the way.
    TApplication::Resume([this] { editor_->setFocus(Qt::MouseFocusReason); });
    editor_->selectAll();
  }
}

void TSpinEdit::ExitCheck() {
  std::int32_t value = 0;
  if (!quotes::TryParseInteger(ToWin1251(Text()), value)) {
    return;
  }
  if (Clamp(value) != value) {
    SetValue(value);
  }
}

}  // namespace widgets
