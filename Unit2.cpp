/*
 * Builds a fixed-size, application-modal dialog that can be shown again and again. The constructor
 * lays out a framed panel with a picture and labels above an OK button, then has FormCreate write
 * the label texts. ShowModalOver sets the position before each showing: centred the first time,
 * afterwards where hideEvent recorded it. The AboutBox pointer is assigned by the code that
 * creates the box and cleared by the destructor.
 */
#include "Unit2.h"

#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

#include "resources/pictures.h"
#include "widgets/application.h"
#include "widgets/link_label.h"
#include "widgets/palette.h"

TAboutBox* AboutBox = nullptr;

namespace {

const QString Caption = QStringLiteral("About");
const QString ProductNameText = QStringLiteral("Quotvane");
const QString VersionText = QStringLiteral("v1.0");
const QString CopyrightText = QStringLiteral("Copyright © 2026 Quotvane developers");
const QString CommentsText = QStringLiteral("Автор: команда Quotvane");
const QString DesignRightsText = QStringLiteral("Права на дизайн — у сотрудников сайта цитат");

constexpr QSize ClientSize(298, 213);
constexpr QSize PictureSize(97, 73);

widgets::TLabel* MakeLabel(const QString& text, QPoint position, QWidget* container,
                           const QFont& font) {
  auto* label = new widgets::TLabel(text, font, container);
  // The position counts from the container's corner, not the dialog's. Panel1 stands at (8, 8), so
  // a label at (8, 104) appears at (16, 112) in the dialog.
  label->move(position);
  return label;
}

}  // namespace

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setWindowTitle(Caption);
  setFixedSize(ClientSize);
  setWindowModality(Qt::ApplicationModal);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, widgets::clBtnFace);
  colours.setColor(QPalette::Button, widgets::clBtnFace);
  colours.setColor(QPalette::WindowText, widgets::clWindowText);
  colours.setColor(QPalette::ButtonText, widgets::clWindowText);
  colours.setColor(QPalette::Light, widgets::clBtnHighlight);
  colours.setColor(QPalette::Dark, widgets::clBtnShadow);
  setPalette(colours);
  const QFont dialogFont = widgets::MakeFont(widgets::MsSansSerifFace, -11);
  setFont(dialogFont);

  // A sunken one-pixel box draws a lowered outer and a raised inner bevel: an engraved frame.
  Panel1 = new QFrame(this);
  Panel1->setGeometry(8, 8, 281, 161);
  Panel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
  Panel1->setLineWidth(1);
  Panel1->setMidLineWidth(0);
  Panel1->setFocusPolicy(Qt::NoFocus);

  ProgramIcon = new QLabel(Panel1);
  ProgramIcon->setGeometry(QRect(QPoint(8, 16), PictureSize));
  // The picture is stretched to exactly 97 by 73, whatever its own proportions.
  ProgramIcon->setPixmap(pictures::AboutPicture().scaled(PictureSize, Qt::IgnoreAspectRatio,
                                                         Qt::SmoothTransformation));

  ProductName = MakeLabel(ProductNameText, QPoint(112, 16), Panel1,
                          widgets::MakeFont(widgets::CourierNewFace, -19));
  Version = MakeLabel(VersionText, QPoint(192, 40), Panel1, dialogFont);
  Copyright = MakeLabel(CopyrightText, QPoint(8, 104), Panel1, dialogFont);
  Comments = MakeLabel(CommentsText, QPoint(112, 80), Panel1, dialogFont);
  Label1 = MakeLabel(DesignRightsText, QPoint(8, 128), Panel1, dialogFont);

  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setGeometry(111, 180, 75, 25);
  OKButton->setDefault(true);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

  // Comes last because it writes to labels that have to exist by now.
  FormCreate();
}

TAboutBox::~TAboutBox() {
  // Also runs when the parent window deletes its children, so the pointer does not outlive the
  // box.
  if (AboutBox == this) {
    AboutBox = nullptr;
  }
}

void TAboutBox::FormCreate() {
  Comments->SetCaption(CommentsText);
  Copyright->SetCaption(CopyrightText);
  Label1->SetCaption(DesignRightsText);
  ProductName->SetCaption(ProductNameText);
  Version->SetCaption(VersionText);
}

int TAboutBox::ShowModalOver(QWidget* mainWindow) {
  if (!placed_) {
    QScreen* screen = mainWindow ? mainWindow->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen->geometry();
    // Before the first showing the frame is not known yet, so this centres the client area.
    const QSize outer = frameGeometry().size();
    // Adding the screen's origin keeps the box on the right monitor. On a 1920 by 1080 screen that
    // starts at x = 1920, a box of 298 by 213 goes to x = 1920 + 811 = 2731 and y = 433.
    move(area.x() + (area.width() - outer.width()) / 2,
         area.y() + (area.height() - outer.height()) / 2);
    placed_ = true;
  } else {
    // Reached only after an earlier showing, whose hideEvent has filled lastPosition_.
    move(lastPosition_);
  }
  // The same dialog is reused, so the focus is put back on OK for each showing.
  OKButton->setFocus();
  return widgets::TApplication::ExecModal(*this);
}

void TAboutBox::keyPressEvent(QKeyEvent* event) {
  // The box has no cancel button, so Esc closes nothing; F1 asks for nothing in here either.
  if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_F1) {
    // Returning here keeps Esc from QDialog's own handler, which would reject the dialog. Other
    // keys go on to it, so Enter still presses the default button.
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TAboutBox::hideEvent(QHideEvent* event) {
  // Accepting and closing both hide the dialog, so this one place covers each way out. pos()
  // includes the window frame, as move() does, so the box does not drift between showings.
  lastPosition_ = pos();
  QDialog::hideEvent(event);
}
