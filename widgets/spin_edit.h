// The page-number box: an edit field whose text is the only store of its number, with up and down
// step buttons at its right end.
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>

class QAbstractButton;
class QLineEdit;
class QToolButton;

namespace widgets {

class TSpinTextField;

class TSpinEdit : public QWidget {
  Q_OBJECT

 public:
  explicit TSpinEdit(QWidget* parent = nullptr);
  ~TSpinEdit() override;

  // The text read as an integer; a text that does not convert reads as MinValue. Never clamped.
  std::int32_t Value() const;
  // Writes the clamped number's text; OnChange fires once, and only when the text changes.
  void SetValue(std::int32_t value);

  // Plain stores: the text is not corrected and nothing fires.
  std::int32_t MinValue() const { return minValue_; }
  void SetMinValue(std::int32_t v) { minValue_ = v; }
  std::int32_t MaxValue() const { return maxValue_; }
  void SetMaxValue(std::int32_t v) { maxValue_ = v; }

  QString Text() const;

  // Runs after every change of the text, by the user or by a value write. An error it raises in
  // a value write leaves through SetValue; one from the user's edit, a step or the exit check
  // goes to the application's boundary (TApplication::Dispatch).
  std::function<void()> OnChange;

  QLineEdit* Editor() const;
  QAbstractButton* UpButton() const;
  QAbstractButton* DownButton() const;

  QSize sizeHint() const override;
  void setVisible(bool visible) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  friend class TSpinTextField;
  friend class TSpinEditAccessible;

  std::int32_t Clamp(std::int32_t v) const;
  // Replaces the text when it differs; tells whether it did.
  bool ReplaceText(const QString& text);
  void FireChange();
  void Step(std::int32_t delta);
  // Puts `text` over the whole text as the user's own edit, as if typed.
  void TypeOver(const QString& text);
  // Tells assistive technology of the editor's changes as the box's own.
  void NotifyTextChanged(const QString& text);
  void EnterFromButton();
  void ExitCheck();

  std::int32_t minValue_ = 0;
  std::int32_t maxValue_ = 0;
  QString toldText_;  // the text assistive technology was last told of
  TSpinTextField* editor_;
  QToolButton* upButton_;
  QToolButton* downButton_;
};

}  // namespace widgets
