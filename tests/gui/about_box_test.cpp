/*
 * Drives the About box as a user would and checks its look, its icon and picture, which input
 * closes it, where it reappears and how it blocks the window beneath. Each test gets a fresh main
 * window and box from the fixture. Showing the box blocks the caller, so ShowBox queues the test's
 * actions beforehand; they run while the box is up, and the call returns once it is closed. State
 * that must be seen with the box open is therefore checked or recorded inside those actions.
 */
#include "Unit2.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFrame>
#include <QImageReader>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <vector>

#include "resources/pictures.h"
#include "widgets/link_label.h"

// GoogleTest finds this by argument-dependent lookup, so it has to stand in the global namespace
// beside QString and not in the unnamed namespace below. With it, failures show readable text.
void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace {

// A main window with a focusable control and a button that counts its clicks, and the box.
class AboutBoxTest : public testing::Test {
 protected:
  void SetUp() override {
    mainWindow_.setGeometry(100, 100, 300, 200);
    auto* layout = new QVBoxLayout(&mainWindow_);
    layout->addWidget(first_);
    layout->addWidget(second_);
    QObject::connect(second_, &QPushButton::clicked, [this] { ++mainClicks_; });
    mainWindow_.show();
    mainWindow_.activateWindow();
    // Activation is asynchronous. Focus is given only after it has happened, so that the second
    // button really holds the focus before the box opens.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&mainWindow_));
    second_->setFocus();
  }

  // Shows the box over the main window, runs `while_open` once it is up and closes it with OK
  // if it is still open afterwards; returns the box's result.
  int ShowBox(const std::function<void()>& while_open) {
    // The zero timer cannot fire until an event loop runs, and that happens inside ShowModalOver
    // below. Queuing it after that call would be too late, as the call returns only when the box
    // has closed.
    QTimer::singleShot(0, [this, while_open] {
      ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == &box_; }));
      while_open();
      // The actions may have closed the box already; then there is nothing left to click.
      if (box_.isVisible()) {
        box_.OKButton->click();
      }
    });
    return box_.ShowModalOver(&mainWindow_);
  }

  // The order of these members matters. The buttons are children of the main window, which deletes
  // them, and the box is given a pointer to it. Being declared last, the box is also destroyed
  // first, while the main window still exists.
  QWidget mainWindow_;
  QPushButton* first_ = new QPushButton(QStringLiteral("first"), &mainWindow_);
  QPushButton* second_ = new QPushButton(QStringLiteral("second"), &mainWindow_);
  int mainClicks_ = 0;
  TAboutBox box_{&mainWindow_};
};

TEST_F(AboutBoxTest, TextsAndLayout) {
  EXPECT_EQ(box_.windowTitle(), "About");
  EXPECT_EQ(box_.size(), QSize(298, 213));
  EXPECT_EQ(box_.minimumSize(), box_.maximumSize()) << "the box can be resized";
  const Qt::WindowFlags flags = box_.windowFlags();
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  // The two flags are tested as one mask, so either of them alone fails the check.
  EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

  EXPECT_EQ(box_.Panel1->geometry(), QRect(8, 8, 281, 161));
  EXPECT_EQ(box_.Panel1->frameShape(), QFrame::Box);
  EXPECT_EQ(box_.Panel1->frameShadow(), QFrame::Sunken);
  EXPECT_EQ(box_.ProgramIcon->geometry(), QRect(8, 16, 97, 73));
  // The button is centred across the box: (298 - 75) / 2 is 111, rounded down.
  EXPECT_EQ(box_.OKButton->geometry(), QRect(111, 180, 75, 25));
  EXPECT_EQ(box_.OKButton->text(), "OK");
  EXPECT_TRUE(box_.OKButton->isDefault());

  struct Expected {
    widgets::TLabel* label;
    QString text;
    QPoint position;
  };
  const std::vector<Expected> labels = {
      {box_.ProductName, "Quotvane", {112, 16}},
      {box_.Version, "v1.0", {192, 40}},
      {box_.Copyright, "Copyright © 2026 Quotvane developers", {8, 104}},
      {box_.Comments, "Автор: команда Quotvane", {112, 80}},
      {box_.Label1, "Права на дизайн — у сотрудников сайта цитат", {8, 128}},
  };
  for (const Expected& e : labels) {
    SCOPED_TRACE(e.text.toStdString());
    EXPECT_EQ(e.label->parentWidget(), box_.Panel1);
    EXPECT_EQ(e.label->text(), e.text);
    EXPECT_EQ(e.label->pos(), e.position);
    EXPECT_EQ(e.label->size(), e.label->sizeHint()) << "not sized to its text";
    // QRect::right() is the last column inside the rectangle. In a panel 281 wide, columns run
    // from 0 to 280, so a label may reach 278 and leaves two for the frame.
    EXPECT_LE(e.label->geometry().right(), box_.Panel1->width() - 3) << "runs over the frame";
    EXPECT_EQ(e.label->focusPolicy(), Qt::NoFocus);
  }
  EXPECT_EQ(box_.ProductName->font().pixelSize(), 19);
  EXPECT_EQ(box_.Version->font().pixelSize(), 11);

  box_.FormCreate();  // writes the same texts again
  EXPECT_EQ(box_.Version->text(), "v1.0");
}

TEST_F(AboutBoxTest, PictureIsTheJpegResourceStretchedTo97By73) {
  QImageReader source(QStringLiteral(":/about.jpg"));
  EXPECT_EQ(source.format(), "jpeg");
  EXPECT_EQ(source.size(), QSize(135, 87));
  ASSERT_FALSE(box_.ProgramIcon->pixmap().isNull());
  EXPECT_EQ(box_.ProgramIcon->pixmap().size(), QSize(97, 73));

  const QImage shown = box_.ProgramIcon->grab().toImage();
  const QImage expected =
      source.read().scaled(97, 73, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  // The bottom right pixel of 97 by 73 matches the source's own corner only if the whole picture
  // was squeezed into the label. A cropped picture would show some other part there. The tolerance
  // of 8 allows for small differences in scaling and drawing.
  const QColor corner = shown.pixelColor(96, 72);
  EXPECT_NEAR(corner.red(), expected.pixelColor(96, 72).red(), 8);
  EXPECT_NEAR(corner.blue(), expected.pixelColor(96, 72).blue(), 8);
}

TEST_F(AboutBoxTest, CarriesTheProgramsIconItsOwnDrawingAt32Pixels) {
  const QImage icon = box_.windowIcon().pixmap(32, 32).toImage();
  ASSERT_EQ(icon.size(), QSize(32, 32));
  EXPECT_EQ(icon, pictures::ProgramIcon().pixmap(32, 32).toImage());
  // Both images are brought to one format, so that the comparison is about pixels and not about
  // how each was stored.
  EXPECT_EQ(icon.convertToFormat(QImage::Format_ARGB32),
            QImage(QStringLiteral(":/quotvane.png")).convertToFormat(QImage::Format_ARGB32));
}

// Enter and Esc are sent to the box itself as well as keys to its button, so the outcome does not
// hang on the button alone handling them.
TEST_F(AboutBoxTest, EnterSpaceAndTheCloseBoxCloseItEscAndF1DoNot) {
  struct Case {
    const char* name;
    std::function<void(TAboutBox&)> act;
    bool closes;
  };
  const std::vector<Case> cases = {
      {"Enter", [](TAboutBox& box) { QTest::keyClick(&box, Qt::Key_Return); }, true},
      {"keypad Enter", [](TAboutBox& box) { QTest::keyClick(&box, Qt::Key_Enter); }, true},
      {"Space", [](TAboutBox& box) { QTest::keyClick(box.OKButton, Qt::Key_Space); }, true},
      {"close box", [](TAboutBox& box) { box.close(); }, true},
      {"OK clicked", [](TAboutBox& box) { QTest::mouseClick(box.OKButton, Qt::LeftButton); }, true},
      {"Esc", [](TAboutBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }, false},
      {"Esc on the button", [](TAboutBox& box) { QTest::keyClick(box.OKButton, Qt::Key_Escape); },
       false},
      {"F1", [](TAboutBox& box) { QTest::keyClick(&box, Qt::Key_F1); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Recorded inside the actions, because ShowBox closes a box left open and afterwards it is
    // hidden in every case. Starting with true makes a closing case fail if the actions never ran.
    bool open_after = true;
    ShowBox([&] {
      EXPECT_EQ(QApplication::focusWidget(), box_.OKButton);
      c.act(box_);
      open_after = box_.isVisible();
    });
    EXPECT_EQ(open_after, !c.closes);
    EXPECT_FALSE(box_.isVisible());
  }
}

TEST_F(AboutBoxTest, FirstShownCentredThenWhereItWasLastMoved) {
  const QRect screen = mainWindow_.screen()->geometry();
  ShowBox([&] {
    // The frame's size is known only once the box is shown, so the centring may be off by it.
    const QSize frame = box_.frameGeometry().size() - box_.geometry().size();
    // The distance is the sum of the horizontal and vertical offsets. With a frame that adds 2 to
    // the width and 30 to the height, the centres may be 32 apart in all.
    EXPECT_LE((box_.frameGeometry().center() - screen.center()).manhattanLength(),
              frame.width() + frame.height());
    box_.move(40, 50);  // as the user drags it by its caption
  });
  ShowBox([&] { EXPECT_EQ(box_.pos(), QPoint(40, 50)); });
  // A third showing catches a position that drifts each time, for example by the size of the
  // frame.
  ShowBox([&] { EXPECT_EQ(box_.pos(), QPoint(40, 50)); });
}

TEST_F(AboutBoxTest, MainWindowTakesNoInputWhileOpenAndGetsItsFocusBack) {
  ShowBox([&] {
    EXPECT_EQ(QApplication::activeModalWidget(), &box_);
    // Through the window system, as the user's input would arrive.
    const QPoint on_button = second_->mapTo(&mainWindow_, second_->rect().center());
    QTest::mouseClick(mainWindow_.windowHandle(), Qt::LeftButton, Qt::NoModifier, on_button);
    // The second button had the focus in the main window, so a Space that got through would raise
    // the same counter as the click.
    QTest::keyClick(mainWindow_.windowHandle(), Qt::Key_Space);
    EXPECT_EQ(mainClicks_, 0);
    EXPECT_TRUE(box_.isVisible());
  });
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &mainWindow_; }));
  EXPECT_EQ(QApplication::focusWidget(), second_);
  QTest::mouseClick(mainWindow_.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                    second_->mapTo(&mainWindow_, second_->rect().center()));
  // This click also proves that the counter works, so the zero seen while the box was open means
  // something.
  EXPECT_EQ(mainClicks_, 1) << "the main window stayed blocked";
}

}  // namespace
