/*
 * Holds the mouse down on a control, makes a handler throw so that an error box opens, and checks
 * that the press stops having effect. A case supplies the control, the two points and a number
 * that moves while the press works; the fixture shows the control in an active window. The number
 * is read before the error and must be the same inside the box and after the pointer has returned
 * to the control.
 */
#include "widgets/mouse_press.h"

#include <gtest/gtest.h>
#include <QCursor>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <stdexcept>
#include <string>

#include "widgets/application.h"
#include "widgets/error_box.h"

namespace {

using widgets::TApplication;

// A control held down with the mouse while a handler fails.
struct HeldCase {
  const char* name;
  // Makes the control in `window`; the mouse is pressed at `press_at` and held at `hold_at`
  // (window coordinates).
  std::function<QWidget*(QWidget& window)> make;
  QPoint press_at;
  QPoint hold_at;
  // A number that keeps changing while the press lasts.
  std::function<int(QWidget* control)> state;
};
void PrintTo(const HeldCase& c, std::ostream* out) {
  *out << c.name;
}

class HeldWhenABoxOpens : public testing::TestWithParam<HeldCase> {
 protected:
  void SetUp() override {
    window_.resize(240, 200);
    // The control is made before the window is shown, as a child added to a visible window would
    // stay hidden. The window owns it.
    control_ = GetParam().make(window_);
    window_.show();
    QApplication::setActiveWindow(&window_);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  }

  int State() const { return GetParam().state(control_); }

  QWidget window_;
  QWidget* control_ = nullptr;
};

TEST_P(HeldWhenABoxOpens, ThePressEndsAsOnAReleaseOutside) {
  const HeldCase& c = GetParam();
  // The native window exists once the widget has been shown. Events sent to it, not to the widget,
  // go through the application's own tracking of buttons, which the check inside the box reads.
  QWindow* window = window_.windowHandle();
  QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, c.press_at);
  // The platform's pointer too: a view scrolling on from a drag follows that.
  QCursor::setPos(window_.mapToGlobal(c.hold_at));
  QTest::mouseMove(window, c.hold_at);
  QTest::qWait(600);  // steps repeat after 400 ms
  const int held = State();
  // With no control, state gives the starting number 0, so a press that changed nothing stops the
  // test here instead of passing the later comparisons.
  ASSERT_NE(held, c.state(nullptr)) << "the press does nothing to watch";

  bool box_seen = false;
  QTimer box_watch;
  // Dispatch does not return while the box is up, so a timer running in the box's event loop has
  // to find it. box_seen lets one tick do the work.
  QObject::connect(&box_watch, &QTimer::timeout, [&] {
    auto* box = qobject_cast<widgets::TErrorBox*>(QApplication::activeModalWidget());
    if (box == nullptr || box_seen) {
      return;
    }
    box_seen = true;
    EXPECT_EQ(QGuiApplication::mouseButtons(), Qt::NoButton);
    // Long enough for about three more steps of the step button, which repeats every 100 ms.
    QTest::qWait(300);
    EXPECT_EQ(State(), held) << "the press went on inside the box";
    // The real release comes while the box is open and must do nothing.
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, c.hold_at);
    box->accept();
  });
  box_watch.start(5);
  TApplication::Dispatch([] { throw std::runtime_error("Connection refused"); });

  ASSERT_TRUE(box_seen);
  // Back near the pressed spot but three pixels off, so that it counts as a move: a press still
  // held would step or select again from here.
  QCursor::setPos(window_.mapToGlobal(c.press_at + QPoint(3, 3)));
  QTest::mouseMove(window, c.press_at + QPoint(3, 3));
  QTest::qWait(300);
  EXPECT_EQ(State(), held) << "the press went on after the box";
}

INSTANTIATE_TEST_SUITE_P(
    Controls, HeldWhenABoxOpens,
    testing::Values(
        HeldCase{"RepeatingStepButton",
                 [](QWidget& window) -> QWidget* {
                   auto* button = new QToolButton(&window);
                   button->setGeometry(10, 10, 40, 40);
                   button->setAutoRepeat(true);
                   button->setAutoRepeatDelay(400);
                   button->setAutoRepeatInterval(100);
                   button->setProperty("clicks", 0);
                   QObject::connect(button, &QToolButton::clicked, button, [button] {
                     button->setProperty("clicks", button->property("clicks").toInt() + 1);
                   });
                   return button;
                 },
                 QPoint(30, 30), QPoint(30, 30),
                 [](QWidget* control) {
                   return control != nullptr ? control->property("clicks").toInt() : 0;
                 }},
        HeldCase{"ScrollBarArrow",
                 [](QWidget& window) -> QWidget* {
                   auto* bar = new QScrollBar(Qt::Vertical, &window);
                   bar->setGeometry(10, 10, 16, 180);
                   // The range is so long that the bar cannot reach its end, and stop by itself,
                   // while it is held.
                   bar->setRange(0, 100000);
                   return bar;
                 },
                 QPoint(18, 186), QPoint(18, 186),  // the down arrow at its bottom end
                 [](QWidget* control) {
                   return control != nullptr ? static_cast<QScrollBar*>(control)->value() : 0;
                 }},
        HeldCase{"DragSelectionScrollingBeyondTheView",
                 [](QWidget& window) -> QWidget* {
                   auto* view = new QPlainTextEdit(&window);
                   // The view ends at y 170, so holding at 190 is below it but still inside the
                   // 200 pixel high window.
                   view->setGeometry(10, 10, 220, 160);
                   view->setReadOnly(true);
                   QString text;
                   for (int line = 0; line < 1000; ++line) {
                     text += QStringLiteral("line %1\n").arg(line);
                   }
                   view->setPlainText(text);
                   return view;
                 },
                 QPoint(40, 20), QPoint(40, 190),  // held below the view, so it scrolls on
                 [](QWidget* control) {
                   return control != nullptr
                              ? static_cast<QPlainTextEdit*>(control)->textCursor().position()
                              : 0;
                 }}),
    [](const testing::TestParamInfo<HeldCase>& info) { return std::string(info.param.name); });

}  // namespace
