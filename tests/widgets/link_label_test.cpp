/*
 * Checks how the clickable label reacts to the mouse, takes its colours and fits its size to its
 * text. Some click tests send events straight to a label that is not shown; those for double
 * clicks and for enter and leave need an exposed window, because there Qt itself must work out
 * which widget the pointer is over. Handlers record what happened in a counter or a log, which is
 * then compared with the expected count or order.
 */
#include "widgets/link_label.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QTest>
#include <QWidget>

#include <stdexcept>
#include <string>
#include <vector>

#include "widgets/application.h"
#include "widgets/palette.h"

void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}
// Prints the colour as #rrggbb without its alpha, so two colours that differ only in alpha look
// the same in a failure message.
void PrintTo(const QColor& colour, std::ostream* out) {
  *out << colour.name().toStdString();
}

namespace {

using widgets::TLabel;

TEST(LinkLabelClick, ClickIsALeftReleaseOverTheLabelAfterAPressOnIt) {
  struct Case {
    const char* name;
    Qt::MouseButton button;
    // A point such as (-3, 5) lies left of the label. The test sends the release to the label all
    // the same, as Qt does for the widget that took the press, so the label must check the
    // position itself.
    QPoint release_at;  // relative to the label
    int clicks;
  };
  const std::vector<Case> cases = {
      {"left, released inside", Qt::LeftButton, QPoint(5, 5), 1},
      {"left, dragged off and released outside", Qt::LeftButton, QPoint(-3, 5), 0},
      {"left, released below", Qt::LeftButton, QPoint(5, 500), 0},
      {"right button", Qt::RightButton, QPoint(5, 5), 0},
      {"middle button", Qt::MiddleButton, QPoint(5, 5), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new label for each case, so that a press left over from one cannot count in the next.
    TLabel label(QStringLiteral("последние"));
    int clicks = 0;
    label.OnClick = [&] { ++clicks; };
    QTest::mousePress(&label, c.button, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(clicks, 0) << "clicked on the press";
    QTest::mouseRelease(&label, c.button, Qt::NoModifier, c.release_at);
    EXPECT_EQ(clicks, c.clicks);
  }
}

TEST(LinkLabelClick, ReleaseWithoutAPressAndDoubleClicks) {
  QWidget window;
  window.resize(200, 60);
  auto* label = new TLabel(QStringLiteral("случайные"), &window);
  label->move(10, 10);
  int clicks = 0;
  label->OnClick = [&] { ++clicks; };
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // In the window's coordinates, which the events sent through windowHandle() below use; those
  // sent to the label directly use its own.
  const QPoint on_label = label->geometry().center();

  QTest::mouseRelease(label, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_EQ(clicks, 0) << "a release alone is no click";
  // Through the window system, as the user's double click arrives: press, release, double
  // click, release.
  QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, on_label);
  // The second press arrives as a double-click event, and the release after it must not count as
  // another click.
  EXPECT_EQ(clicks, 1) << "a double click clicks once";
  // An ordinary click right afterwards counts again, so the double click leaves nothing behind
  // that blocks it.
  QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, on_label);
  EXPECT_EQ(clicks, 2);

  TLabel silent(QStringLiteral("лучшие"));  // no handler: a click does nothing
  QTest::mouseClick(&silent, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
}

TEST(LinkLabelClick, HandlerExceptionsReachTheCaller) {
  TLabel label(QStringLiteral("Бездна"));
  label.OnClick = [] { throw std::runtime_error("load failed"); };
  // The click passes through Qt's event delivery on its way to the handler. Resume, with no
  // handler running around it, throws the error held from inside to its caller, which is what the
  // test expects.
  EXPECT_THROW(widgets::TApplication::Resume([&] {
                 QTest::mouseClick(&label, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
               }),
               std::runtime_error);
}

// Two labels side by side in a shown window, logging their enter and leave events.
class LabelRow : public testing::Test {
 protected:
  void SetUp() override {
    window_.resize(300, 100);
    first_->move(10, 10);
    // Placed from the first label's real right edge, so the two do not overlap whatever width the
    // font gives "first".
    second_->move(first_->geometry().right() + 20, 10);
    for (TLabel* label : {first_, second_}) {
      // The handlers copy the name, because this variable ends with each turn of the loop.
      const QString name = label->text();
      label->OnMouseEnter = [this, name] { log_.push_back(name + " enter"); };
      label->OnMouseLeave = [this, name] { log_.push_back(name + " leave"); };
    }
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    // Parks the pointer in the corner away from the labels. It may have been over one when the
    // window appeared, so the log is cleared only after this move.
    QTest::mouseMove(&window_, QPoint(290, 90));
    log_.clear();
  }

  // The labels are direct children of window_, so their geometry is already in the coordinates
  // that mouseMove on window_ takes.
  static QPoint CentreOf(const QWidget* widget) { return widget->geometry().center(); }

  // Declared before the labels because it is their parent; it also deletes them, which is why they
  // are plain pointers.
  QWidget window_;
  TLabel* first_ = new TLabel(QStringLiteral("first"), &window_);
  TLabel* second_ = new TLabel(QStringLiteral("second"), &window_);
  std::vector<QString> log_;
};

TEST_F(LabelRow, MovingFromOneLabelToTheNextLeavesTheFirstBeforeEnteringTheSecond) {
  QTest::mouseMove(&window_, CentreOf(first_));
  QTest::mouseMove(&window_, CentreOf(second_));
  // Back to the parking place, which brings the last entry, "second leave".
  QTest::mouseMove(&window_, QPoint(290, 90));
  const std::vector<QString> expected = {"first enter", "first leave", "second enter",
                                         "second leave"};
  EXPECT_EQ(log_, expected);
}

TEST_F(LabelRow, AHiddenLabelGetsNoEnterOrLeave) {
  second_->hide();
  // The point where the label was now belongs to the window, so neither this move nor the next may
  // reach the label's handlers.
  QTest::mouseMove(&window_, CentreOf(second_));
  QTest::mouseMove(&window_, QPoint(290, 90));
  // The message is built only when the check fails, and then the log has a front to read.
  EXPECT_TRUE(log_.empty()) << log_.front().toStdString();
}

TEST(LinkLabelLook, ColoursAreSetAndTheBackgroundIsPaintedOpaque) {
  QWidget window;
  QPalette window_colours = window.palette();
  // A colour set on the window explicitly, so that the label's starting background can be traced
  // to its container.
  window_colours.setColor(QPalette::Window, widgets::clMenuBar);
  window.setPalette(window_colours);
  auto* label = new TLabel(QStringLiteral("А ДАЛЬШЕ?!"), &window);
  EXPECT_EQ(label->BackgroundColor(), widgets::clMenuBar) << "not the container's background";
  EXPECT_TRUE(label->autoFillBackground());

  label->SetFontColor(widgets::clWhite);
  label->SetBackgroundColor(widgets::clPurple);
  EXPECT_EQ(label->FontColor(), widgets::clWhite);
  EXPECT_EQ(label->BackgroundColor(), widgets::clPurple);
  // The corner pixel is taken to be free of lettering, so it shows the background the label
  // painted itself.
  EXPECT_EQ(label->grab().toImage().pixelColor(0, 0), widgets::clPurple);

  label->SetFontColor(widgets::clBlue);
  label->SetBackgroundColor(widgets::clMenuBar);
  EXPECT_EQ(label->FontColor(), widgets::clBlue);
  // This is the container's colour again: a label that was given its own background must still
  // repaint when set back to it.
  EXPECT_EQ(label->grab().toImage().pixelColor(0, 0), widgets::clMenuBar);
}

TEST(LinkLabelLook, SizesItselfToItsText) {
  TLabel label(QStringLiteral("["));
  const QSize bracket = label.size();
  EXPECT_EQ(bracket, label.sizeHint());

  // No layout or show() is involved: the label must resize itself as soon as its caption changes,
  // and likewise for the font below.
  label.SetCaption(QStringLiteral("по рейтингу"));
  EXPECT_GT(label.width(), bracket.width());
  EXPECT_EQ(label.size(), label.sizeHint());

  const QSize small_font = label.size();
  label.setFont(widgets::MakeFont(widgets::CourierNewFace, -19, true));
  EXPECT_GT(label.height(), small_font.height());
  EXPECT_EQ(label.size(), label.sizeHint());
}

TEST(LinkLabelLook, AHiddenLabelTakesTheSizeOfItsTextWhenShown) {
  QWidget window;
  auto* label = new TLabel(QStringLiteral("А ДАЛЬШЕ?!"),
                           widgets::MakeFont(widgets::CourierNewFace, -19, true), &window, false);
  window.show();
  // Showing a window also shows its children unless they were hidden explicitly, so the
  // constructor's last argument has to do that.
  EXPECT_FALSE(label->isVisible());
  label->SetCaption(QStringLiteral("дальше"));
  label->show();
  // Caption and font may change while the label is hidden; the size is checked only after show(),
  // when it must match the latest text and font.
  EXPECT_EQ(label->size(), label->sizeHint());

  label->hide();
  label->setFont(widgets::MakeFont(widgets::CourierNewFace, -13));
  label->show();
  EXPECT_EQ(label->size(), label->sizeHint());
}

TEST(LinkLabelLook, NeverTakesTheFocus) {
  TLabel label(QStringLiteral("цитаты:"));
  // With this policy neither a click nor the Tab key moves the focus to the label, so the control
  // that had it keeps it.
  EXPECT_EQ(label.focusPolicy(), Qt::NoFocus);
}

}  // namespace
