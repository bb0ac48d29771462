// The label of the windows: sized to its text, opaque, never focused, with click and pointer
// enter/leave handlers like a classic window-toolkit label.
#pragma once

#include <QColor>
#include <QLabel>
#include <QString>
#include <functional>

namespace widgets {

class TLabel : public QLabel {
  Q_OBJECT

 public:
  explicit TLabel(QWidget* parent = nullptr);
  explicit TLabel(const QString& text, QWidget* parent = nullptr);
  // Takes `font` before `text`, so the label is laid out once, in the font it shows.
  TLabel(const QString& text, const QFont& font, QWidget* parent);

  // Hides QLabel::setText so that a new caption resizes the label; call it through TLabel. Once
  // captioned, the label takes the size of its text on every text or font change.
  void setText(const QString& text);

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

 protected:
  void changeEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void SetUp();

  bool left_pressed_ = false;
  bool captioned_ = false;
};

}  // namespace widgets
