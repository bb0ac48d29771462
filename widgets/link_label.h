// The label of the windows: sized to its text, opaque, never focused, with click and pointer
// enter/leave handlers like a classic window-toolkit label.
#pragma once

#include <QColor>
#include <QKeySequence>
#include <QLabel>
#include <QPointer>
#include <QString>
#include <functional>

class QShortcut;

namespace widgets {

class TLabel : public QLabel {
  Q_OBJECT

 public:
  explicit TLabel(QWidget* parent = nullptr);
  explicit TLabel(const QString& text, QWidget* parent = nullptr);
  // Takes `font` before `text`, so the label is laid out once, in the font it shows. A label made
  // hidden is laid out only when it is first shown.
  TLabel(const QString& text, const QFont& font, QWidget* parent, bool visible = true);

  // Sets the text and resizes the label to it. Once captioned, the label takes the size of its
  // text on every caption or font change; while hidden on purpose, at its next showing. Captions
  // go through here only: QLabel::setText would change the text without the size.
  void SetCaption(const QString& text);
  void setVisible(bool visible) override;

  void SetFontColor(QColor colour);
  QColor FontColor() const;
  // Unless set, the background is the container's.
  void SetBackgroundColor(QColor colour);
  QColor BackgroundColor() const;

  // A click is a left-button release over the label after a left-button press on it. The
  // handlers run through the application's boundary (TApplication::Dispatch).
  std::function<void()> OnClick;
  std::function<void()> OnMouseEnter;
  std::function<void()> OnMouseLeave;

  // Runs OnClick, if any, as a click does.
  void Click();

  // A key of the label's window that clicks the label while it is shown, through the same
  // boundary as a click. It is not drawn: assistive technology announces it with the link.
  void SetShortcut(const QKeySequence& key);
  QKeySequence Shortcut() const;

  // How assistive technology reads the label; the screen shows every label alike. A decorative
  // label is left out. A label with a group caption is read inside the group that the caption
  // names, not on its own.
  void SetDecorative(bool decorative) { decorative_ = decorative; }
  bool Decorative() const { return decorative_; }
  void SetGroupCaption(TLabel* caption) { groupCaption_ = caption; }
  TLabel* GroupCaption() const { return groupCaption_; }

 protected:
  void changeEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void SetUp();
  void FitToText();

  bool leftPressed_ = false;
  bool captioned_ = false;
  bool hidden_ = false;      // hidden on purpose, not just inside a window not shown yet
  bool fitPending_ = false;  // the caption or font changed while hidden
  bool decorative_ = false;
  QPointer<TLabel> groupCaption_;
  QShortcut* shortcut_ = nullptr;
};

}  // namespace widgets
