// The About box: picture, program name, version and credit lines above an OK button.
#pragma once

#include <QDialog>
#include <QPoint>

class QFrame;
class QKeyEvent;
class QLabel;
class QPushButton;
namespace widgets {
class TLabel;
}

class TAboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutBox(QWidget* parent = nullptr);
  ~TAboutBox() override;

  // Controls, owned by the dialog.
  QFrame* Panel1;
  QLabel* ProgramIcon;
  widgets::TLabel* ProductName;
  widgets::TLabel* Version;
  widgets::TLabel* Copyright;
  widgets::TLabel* Comments;
  widgets::TLabel* Label1;
  QPushButton* OKButton;

  // Creation handler: writes the texts of Comments, Copyright, Label1, ProductName and Version.
  void FormCreate();

  // Shows the box modally and returns its result. The first showing centres it on the screen of
  // `mainWindow`; later ones reopen it where it was last. Afterwards the window that was active
  // (the main window) is active again with its focused control.
  int ShowModalOver(QWidget* mainWindow);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  bool placed_ = false;
  QPoint lastPosition_;
};

// The program's one About box, built by the main window the first time it is asked for, and
// null until then and again once it is gone.
extern TAboutBox* AboutBox;
