// The application's error box: the one place where an error's message reaches the user.
#pragma once

#include <QMessageBox>
#include <QString>
#include <string>

namespace widgets {

// The application title: the title of every error box.
inline constexpr char ApplicationTitle[] = "Quotvane";

// The message decoded from Windows-1251, with "." appended when it is not empty and its last
// character's code lies above that of "." (so after a letter, digit or ":", not after ".", "!",
// ")", a blank or a line break).
QString ErrorBoxText(const std::string& message);

// Shows the box modally for the whole application and returns when it is closed. It belongs to
// the main window while there is one; before, it stands on its own. Any mouse press ends first,
// and the window that was active gets its focused control back afterwards.
void ShowErrorBox(const std::string& message);

// The box itself: stop icon, one OK button, and Ctrl+C copying title and text in the layout of
// the Windows system message box (Qt copies nothing on other platforms). A text too long for the
// screen is shown cut short with "…", so that OK stays on it; Ctrl+C copies it whole, and a screen
// reader reads it whole.
class TErrorBox : public QMessageBox {
  Q_OBJECT

 public:
  explicit TErrorBox(const QString& text, QWidget* parent = nullptr);

  // What Ctrl+C puts on the clipboard.
  QString ClipboardText() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void FitOnScreen();

  QString text_;
};

}  // namespace widgets
