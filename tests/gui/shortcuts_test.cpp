// The menu's shortcuts: F1 and Esc reach the menu whichever control has the focus, and only
// without Shift, Ctrl or Alt.
#include <gtest/gtest.h>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <functional>
#include <string>
#include <vector>

#include "gui_fixture.h"
#include "widgets/link_label.h"
#include "widgets/quote_memo.h"
#include "widgets/spin_edit.h"

namespace guitest {
namespace {

// Drives the main form with synthetic key and mouse input and checks what its menu actions N3 (the
// About box) and N4 (exit) do. Shortcuts builds and activates a form against a local test site,
// and the tests then read three records: signal spies on the two actions, the modal watcher's
// counters and callback, and the site's request list. MenuVisits runs the same set-up for a table
// of focus visits that start with 999 typed into Spin. The request list also holds the start-up
// loads, so a test that checks it must clear it first.
class Shortcuts : public testing::Test {
 protected:
  void SetUp() override {
    form = MakeForm(site.BaseAddress());
    // Start-up leaves lbspin hidden, and a hidden widget cannot take the focus that Focusable(2)
    // is asked to hold.
    form->lbspin->show();
    form->show();
    QApplication::setActiveWindow(form.get());
    // hasFocus() is true only inside the active window, so the tests must not begin earlier. A
    // fatal failure here makes gtest skip the test body.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  }

  // Index 0 is the memo, 1 and 2 are the inner editors of Spin and lbspin. The index is not
  // checked, so loops must stay within 0 to 2.
  QWidget* Focusable(int index) const {
    QWidget* const controls[] = {form->memo1, form->Spin->Editor(), form->lbspin->Editor()};
    return controls[index];
  }

  TTestSite site;
  TModalWatcher watcher;
  // Declared last so that it is destroyed first, while the watcher and the site it loads from
  // still exist.
  std::unique_ptr<TForm1> form;
};

TEST_F(Shortcuts, EscAndF1WorkFromEveryControl) {
  QSignalSpy exits(form->N4, &QAction::triggered);
  for (int i = 0; i < 3; ++i) {
    QWidget* control = Focusable(i);
    control->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(control->hasFocus()) << i;
    // Both texts joined into one value, such as "137|1", so that a single comparison shows whether
    // a key changed either box.
    const QString before = form->Spin->Text() + "|" + form->lbspin->Text();

    QTest::keyClick(control, Qt::Key_Escape);
    // The spy is never reset, so the count is cumulative: the third control (i = 2) must bring it
    // to 3.
    EXPECT_EQ(exits.count(), i + 1) << i;

    // Focus is set again so that F1 starts from this control whatever Esc did to the focus.
    control->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(control, Qt::Key_F1);
    QTest::qWait(50);
    EXPECT_EQ(watcher.AboutBoxShowings, i + 1) << i;
    // After the About box the main window is active again with the same control focused.
    EXPECT_EQ(QApplication::activeWindow(), form.get()) << i;
    EXPECT_TRUE(control->hasFocus()) << i;
    EXPECT_EQ(form->Spin->Text() + "|" + form->lbspin->Text(), before) << i;
  }
}

TEST_F(Shortcuts, TheAboutBoxIsBuiltWhenFirstAskedForAndBelongsToTheWindow) {
  // AboutBox is a global, so this also needs the forms of earlier tests to have taken their boxes
  // with them.
  EXPECT_EQ(AboutBox, nullptr);
  std::vector<TAboutBox*> shown;
  // Runs once per showing and keeps the pointer, so the two showings can be compared afterwards.
  watcher.WhileAboutBoxOpen = [&] { shown.push_back(AboutBox); };
  form->N3->trigger();
  form->N3->trigger();
  // Fatal, because the next lines index both elements.
  ASSERT_EQ(shown.size(), 2u);
  ASSERT_NE(shown[0], nullptr);
  EXPECT_EQ(shown[1], shown[0]) << "a second box was built";
  EXPECT_EQ(AboutBox->parentWidget(), form.get());
  EXPECT_EQ(AboutBox->windowModality(), Qt::ApplicationModal);
  // Destroying the form destroys its child widgets, the box among them, and the global must then
  // read null instead of dangling.
  form.reset();
  EXPECT_EQ(AboutBox, nullptr) << "the box outlived its window";
}

TEST_F(Shortcuts, ModifiersMakeThemOrdinaryKeys) {
  QSignalSpy exits(form->N4, &QAction::triggered);
  QSignalSpy abouts(form->N3, &QAction::triggered);
  const Qt::KeyboardModifier modifiers[] = {Qt::ShiftModifier, Qt::ControlModifier,
                                            Qt::AltModifier};
  for (int i = 0; i < 3; ++i) {
    for (const auto modifier : modifiers) {
      Focusable(i)->setFocus(Qt::OtherFocusReason);
      // Three controls, three modifiers and two keys make 18 key clicks, none of which may trigger
      // an action.
      QTest::keyClick(Focusable(i), Qt::Key_Escape, modifier);
      QTest::keyClick(Focusable(i), Qt::Key_F1, modifier);
    }
  }
  // Pending events run first; otherwise a box that opened late would escape the zero counts below.
  QTest::qWait(50);
  EXPECT_EQ(exits.count(), 0);
  EXPECT_EQ(abouts.count(), 0);
  EXPECT_EQ(watcher.AboutBoxShowings, 0);
}

TEST_F(Shortcuts, TheMainWindowTakesNoInputWhileTheAboutBoxIsOpen) {
  QSignalSpy exits(form->N4, &QAction::triggered);
  QSignalSpy abouts(form->N3, &QAction::triggered);
  // Drops the start-up loads, so that any request left at the end comes from the click on the
  // link.
  site.ClearRequests();
  watcher.WhileAboutBoxOpen = [this] {
    // Input as the window system delivers it, which a modal box blocks.
    QWindow* window = form->windowHandle();
    QTest::keyClick(window, Qt::Key_Escape);
    QTest::keyClick(window, Qt::Key_F1);
    // The click is sent to the window, so the point inside the label has to be converted to the
    // form's coordinates.
    const QPoint link = form->Label10->mapTo(form.get(), QPoint(10, 9));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, link);
  };
  form->N3->trigger();
  EXPECT_EQ(watcher.AboutBoxShowings, 1);
  EXPECT_EQ(exits.count(), 0);
  // The one count is the trigger() call above; the F1 sent while the box was open must not add
  // another.
  EXPECT_EQ(abouts.count(), 1);
  EXPECT_TRUE(site.Requests().empty());
  // The same input once the box is closed does reach the window.
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  // Shows that keys sent to this window handle do arrive, so the zero counts above are due to the
  // open box and not to a wrong target.
  QTest::keyClick(form->windowHandle(), Qt::Key_Escape);
  EXPECT_EQ(exits.count(), 1);
}

// 999 typed into Spin (bounds 1 to 137), then the focus goes on a visit. The exit check runs
// once the focus lands on another control of the window, and only then.
struct VisitCase {
  const char* name;
  std::function<void(TForm1& form)> visit;
  // Expected requests in order; "last" stands for the page path ending in demo::LatestPageCount,
  // and other entries are literal paths.
  std::vector<std::string> requests;
  // "999" means that the check has not run, "137" that it has cut the number down to the upper
  // bound.
  const char* spinText;
  int exits = 0;
};
// gtest finds this by argument-dependent lookup and prints the case name instead of the raw bytes
// of the struct.
void PrintTo(const VisitCase& c, std::ostream* out) {
  *out << c.name;
}

class MenuVisits : public Shortcuts, public testing::WithParamInterface<VisitCase> {};

// Input as the window system delivers it.
void KeyInWindow(TForm1& form, Qt::Key key) {
  // Sending to the QWindow lets Qt route the key to whatever has the focus, instead of to a widget
  // chosen by the test.
  QTest::keyClick(form.windowHandle(), key);
}
void ClickMenu(TForm1& form) {
  const QRect item = form.MainMenu1->actionGeometry(form.N1->menuAction());
  const QPoint centre = form.MainMenu1->mapTo(&form, item.center());
  QTest::mouseClick(form.windowHandle(), Qt::LeftButton, Qt::NoModifier, centre);
  // The popup must be open before EscapeMenu looks for it. ASSERT returns from this helper only;
  // the calling visit carries on, with the test marked as failed.
  ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
}
void EscapeMenu() {
  QWidget* popup = QApplication::activePopupWidget();
  ASSERT_NE(popup, nullptr);
  // The popup is a top-level window of its own, so the key goes to its handle and not to the
  // form's.
  QTest::keyClick(popup->windowHandle(), Qt::Key_Escape);
}

TEST_P(MenuVisits, TheExitCheckRunsWhenTheFocusLandsOnAnotherControl) {
  const std::string last = "/index/" + std::to_string(demo::LatestPageCount);
  // A QLineEdit selects its whole text when it gets the focus by Tab, so the typed 999 replaces
  // the old number instead of being added to it.
  form->Spin->Editor()->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(form->Spin->Editor(), "999");
  ASSERT_EQ(form->Spin->Text(), "999");
  site.ClearRequests();
  QSignalSpy exits(form->N4, &QAction::triggered);

  GetParam().visit(*form);
  QTest::qWait(20);
  std::vector<std::string> expected;
  for (const std::string& request : GetParam().requests) {
    expected.push_back(request == "last" ? last : request);
  }
  EXPECT_EQ(site.Requests(), expected);
  EXPECT_EQ(form->Spin->Text(), GetParam().spinText);
  EXPECT_TRUE(watcher.Errors.empty());
  EXPECT_EQ(exits.count(), GetParam().exits);
}

INSTANTIATE_TEST_SUITE_P(
    Visits, MenuVisits,
    testing::Values(VisitCase{"AltThenTheView",
                              [](TForm1& form) {
                                KeyInWindow(form, Qt::Key_Alt);
                                // The menu bar now holds the focus, yet the check must wait until
                                // the click below moves it to the memo.
                                ASSERT_TRUE(form.MainMenu1->hasFocus());
                                ClickInWindow(form, form.memo1->viewport());
                                EXPECT_TRUE(form.memo1->hasFocus());
                              },
                              {"last"},
                              "137"},
                    VisitCase{"MenuEscThenTheView",
                              [](TForm1& form) {
                                ClickMenu(form);
                                EscapeMenu();
                                ClickInWindow(form, form.memo1->viewport());
                                EXPECT_TRUE(form.memo1->hasFocus());
                              },
                              {"last"},
                              "137"},
                    VisitCase{"AltThenTheOtherBox",
                              [](TForm1& form) {
                                KeyInWindow(form, Qt::Key_Alt);
                                ClickInWindow(form, form.lbspin->Editor());
                                EXPECT_TRUE(form.lbspin->Editor()->hasFocus());
                              },
                              {"last"},
                              "137"},
                    VisitCase{"AltThenALinkThatHidesTheBox",
                              [](TForm1& form) {
                                KeyInWindow(form, Qt::Key_Alt);
                                // The link's own /random is expected before the load made by the
                                // exit check; the lists are compared in order, so the reverse
                                // would fail.
                                ClickInWindow(form, form.Label10);
                              },
                              {"/random", "last"},
                              "137"},
                    VisitCase{"AltAndEscBack",
                              [](TForm1& form) {
                                KeyInWindow(form, Qt::Key_Alt);
                                // With the menu bar focused, Esc only leaves the menu: exits stays
                                // at its default 0, and the focus returns to Spin.
                                KeyInWindow(form, Qt::Key_Escape);
                                EXPECT_TRUE(form.Spin->Editor()->hasFocus());
                              },
                              {},
                              "999"},
                    VisitCase{"MenuAndEscTwiceBack",
                              [](TForm1& form) {
                                ClickMenu(form);
                                EscapeMenu();
                                // The first Esc closed the popup and left the menu bar active;
                                // this second one gives the focus back to the box.
                                KeyInWindow(form, Qt::Key_Escape);
                                EXPECT_TRUE(form.Spin->Editor()->hasFocus());
                              },
                              {},
                              "999"},
                    VisitCase{"AboutBoxAndBack",
                              [](TForm1& form) {
                                KeyInWindow(form, Qt::Key_F1);
                                EXPECT_TRUE(form.Spin->Editor()->hasFocus());
                              },
                              {},
                              "999"},
                    VisitCase{"EscEndsTheProgramWithoutACheck",
                              [](TForm1& form) { KeyInWindow(form, Qt::Key_Escape); },
                              {},
                              "999",
                              1}),
    [](const testing::TestParamInfo<VisitCase>& info) { return std::string(info.param.name); });

TEST_F(Shortcuts, MenuShowsTheShortcutTexts) {
  EXPECT_EQ(form->N1->title(), "?");
  EXPECT_EQ(form->N3->text(), QString::fromUtf8("О программе"));
  EXPECT_EQ(form->N3->shortcut().toString(QKeySequence::NativeText), "F1");
  EXPECT_EQ(form->N4->text(), QString::fromUtf8("Выход"));
  EXPECT_EQ(form->N4->shortcut().toString(QKeySequence::NativeText), "Esc");
}

}  // namespace
}  // namespace guitest
