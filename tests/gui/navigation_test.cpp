// The links and the page-number boxes: what each loads, in what order, and what it shows after.
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

#include "gui_fixture.h"
#include "quotes/abyss_random.h"
#include "quotes/win1251.h"
#include "widgets/link_label.h"
#include "widgets/quote_memo.h"
#include "widgets/spin_edit.h"

namespace guitest {
namespace {

using Requests = std::vector<std::string>;

// The newest latest page with its page count replaced by `count` (three characters).
std::string IndexPageWithCount(const std::string& count) {
  // Overwrites the three characters that start 22 past the beginning of the label. A shorter count
  // is padded by the caller, as in "  1", so the rest of the page keeps its place.
  std::string page = demo::RoutePage("/index").Body;
  const auto label = page.find(quotes::win1251::Pages);
  page.replace(label + 22, 3, count);
  return page;
}

// Sends a press and a release for each character, so the box handles every intermediate text. Qt's
// key codes for letters are those of the capitals, hence toUpper; digits pass through unchanged.
void Type(QWidget* target, const QString& text) {
  for (const QChar c : text) {
    QTest::sendKeyEvent(QTest::Click, target, static_cast<Qt::Key>(c.toUpper().unicode()),
                        QString(c), Qt::NoModifier);
  }
}

// Gives each test its own site, watcher and window. The form is declared last and so destroyed
// first, while the server it loads from and the watcher that closes its error boxes still exist.
// Call Start before touching form, which is null until then.
class Navigation : public testing::Test {
 protected:
  // Starts the window; `count` replaces the latest page count the site announces at start.
  void Start(const std::string& count = "") {
    if (!count.empty()) {
      site.Override("/index", 200, IndexPageWithCount(count));
    }
    // The override must be in place by now, because the form loads /index while it starts. The
    // window is then shown and activated, since focus changes need an active window, and the
    // start-up requests are dropped so that tests see only their own.
    form = MakeForm(site.BaseAddress());
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    site.ClearRequests();
  }

  // Hands the events straight to the widget, past the native window; tests that depend on Qt's
  // record of pressed buttons use the InWindow helpers instead.
  static void Click(QWidget* link) { QTest::mouseClick(link, Qt::LeftButton); }

  // Which of Spin, spinlb, Label26, lbspin, lbspinlb are shown, as a string of 0s and 1s.
  std::string Shown() const {
    std::string shown;
    for (const QWidget* w : std::initializer_list<const QWidget*>{
             form->Spin, form->spinlb, form->Label26, form->lbspin, form->lbspinlb}) {
      // isHidden reads the control's own flag, whatever the state of its parents. "00011" means
      // that only lbspin and lbspinlb are shown.
      shown += w->isHidden() ? '0' : '1';
    }
    return shown;
  }

  // A fresh generator repeats the sequence the window draws from, so the address can be predicted.
  // The draw counts from 0: Abyss(0) takes the first number and Abyss(1) runs the loop twice and
  // takes the second.
  std::string Abyss(int draw) const {
    quotes::TAbyssRandom random;
    std::uint32_t n = 0;
    for (int i = 0; i <= draw; ++i) {
      n = random.Next();
    }
    return "/abyss?" + std::to_string(n);
  }

  TTestSite site;
  TModalWatcher watcher;
  std::unique_ptr<TForm1> form;
};

TEST_F(Navigation, EachLinkLoadsItsSectionAndShowsItsPagers) {
  Start();
  const std::string n = std::to_string(demo::AbyssBestPageCount);
  struct LinkCase {
    widgets::TLabel* TForm1::*link;
    Requests requests;
    std::string shown;
    quotes::TQuoteSectionId section;
  };
  // The order matters, as all cases share one window. Label7 loads 137 because Spin still holds
  // its start value, Label16 then sets it to 1, and Label26 expects the second draw because
  // Label21 took the first. Where a link makes two requests, the memo must show the last one.
  const LinkCase cases[] = {
      {&TForm1::Label10, {"/random"}, "00000", quotes::qsRandom},
      {&TForm1::Label7, {"/index/137"}, "11000", quotes::qsLatest},
      {&TForm1::Label13, {"/best"}, "00000", quotes::qsBest},
      {&TForm1::Label16, {"/byrating/1"}, "11000", quotes::qsByRating},
      {&TForm1::Label21, {Abyss(0)}, "00100", quotes::qsAbyss},
      {&TForm1::Label26, {Abyss(1)}, "00100", quotes::qsAbyss},
      {&TForm1::Label19, {"/abysstop"}, "00000", quotes::qsAbyssTop},
      {&TForm1::Label24, {"/abyssbest/1", "/abyssbest/" + n}, "00011", quotes::qsAbyssBest},
  };
  for (const auto& c : cases) {
    site.ClearRequests();
    Click(form.get()->*c.link);
    EXPECT_EQ(site.Requests(), c.requests) << c.requests.front();
    EXPECT_EQ(Shown(), c.shown) << c.requests.front();
    EXPECT_EQ(form->memo1->Text(), ExpectedView(c.requests.back(), c.section))
        << c.requests.front();
  }
  EXPECT_TRUE(watcher.Errors.empty());
  EXPECT_EQ(form->lbspin->Text().toStdString(), n);
  EXPECT_EQ(form->lbspin->MaxValue(), demo::AbyssBestPageCount);
}

TEST_F(Navigation, OnlyTheLinksReactToClicks) {
  Start();
  for (QWidget* label : std::initializer_list<QWidget*>{form->Label1, form->Label2, form->Label4,
                                                        form->spinlb, form->lbspinlb}) {
    Click(label);
  }
  EXPECT_TRUE(site.Requests().empty());
}

TEST_F(Navigation, RatingModeFollowsTheLinks) {
  Start();
  EXPECT_FALSE(RatingMode);
  Click(form->Label16);
  EXPECT_TRUE(RatingMode);
  Click(form->Label10);
  EXPECT_TRUE(RatingMode);
  // Label16 left Spin at 1, so this is the page Label7 asks for next.
  site.Override("/index/1", 404, "");
  Click(form->Label7);  // fails: the mode stays
  EXPECT_TRUE(RatingMode);
  EXPECT_EQ(watcher.Errors, (std::vector<QString>{"HTTP/1.1 404 Not Found."}));
  EXPECT_EQ(Shown(), "00000");  // the failed handler hid nothing and showed nothing
  site.Override("/index/1", 200, demo::RoutePage("/index/1").Body);
  Click(form->Label7);
  EXPECT_FALSE(RatingMode);
}

// A page count of 1 starts Spin at 1. Label16 switches to rating mode and sets the text to 1,
// which is no change, so no load follows and the memo keeps the latest page. The next step up
// shows that the mode did switch, as it asks for /byrating/2.
TEST_F(Navigation, ByRatingWithSpinAtOneLoadsNothing) {
  Start("  1");
  EXPECT_EQ(form->Spin->Text(), "1");
  Click(form->Label16);
  EXPECT_TRUE(site.Requests().empty());
  EXPECT_EQ(form->memo1->Text(), ExpectedView("/index/1", quotes::qsLatest));
  QTest::mouseClick(form->Spin->UpButton(), Qt::LeftButton);
  EXPECT_EQ(site.Requests(), (Requests{"/byrating/2"}));
}

TEST_F(Navigation, LatestTakesThePageSpinShows) {
  Start();
  Click(form->Label16);
  form->Spin->SetValue(3);
  // Drops the by-rating requests, including what SetValue itself caused, so that the log starts
  // with Label7.
  site.ClearRequests();
  Click(form->Label7);
  EXPECT_EQ(site.Requests(), (Requests{"/index/3"}));
  QTest::mouseClick(form->Spin->UpButton(), Qt::LeftButton);
  EXPECT_EQ(site.Requests(), (Requests{"/index/3", "/index/4"}));
}

TEST_F(Navigation, TypingLoadsEachTextAndLeavingClampsIt) {
  // With a maximum of 500, the typed 999 is out of range. Each keystroke still loads its page
  // unchecked; only leaving the box writes 500 back, and that change of text loads once more.
  Start("500");
  QTest::keyClick(form->memo1, Qt::Key_Tab);
  ASSERT_TRUE(form->Spin->Editor()->hasFocus());
  Type(form->Spin->Editor(), "999");
  EXPECT_EQ(site.Requests(), (Requests{"/index/9", "/index/99", "/index/999"}));
  QTest::keyClick(form->Spin->Editor(), Qt::Key_Tab);
  EXPECT_EQ(form->Spin->Text(), "500");
  EXPECT_EQ(site.Requests(), (Requests{"/index/9", "/index/99", "/index/999", "/index/500"}));
}

// Label10 loads /random first and then hides Spin, which still has the focus. Losing it runs the
// exit check, which turns 999 into 500 and loads that page, so the memo ends with /index/500
// although the link was for /random.
TEST_F(Navigation, HidingTheFocusedBoxRunsItsExitCheckInsideTheHandler) {
  Start("500");
  QTest::keyClick(form->memo1, Qt::Key_Tab);
  Type(form->Spin->Editor(), "999");
  site.ClearRequests();
  Click(form->Label10);
  EXPECT_EQ(site.Requests(), (Requests{"/random", "/index/500"}));
  EXPECT_EQ(form->memo1->Text(), ExpectedView("/index/500", quotes::qsLatest));
  EXPECT_EQ(Shown(), "00000");
}

TEST_F(Navigation, ErrorInTheExitCheckOfAHidingStepEndsTheHandler) {
  Start("500");
  QTest::keyClick(form->memo1, Qt::Key_Tab);
  Type(form->Spin->Editor(), "999");
  // Lets /random succeed and fails only the load made by the exit check, so the error arises in
  // the middle of the hiding steps.
  site.Override("/index/500", 404, "");
  site.ClearRequests();
  Click(form->Label10);
  EXPECT_EQ(site.Requests(), (Requests{"/random", "/index/500"}));
  EXPECT_EQ(watcher.Errors, (std::vector<QString>{"HTTP/1.1 404 Not Found."}));
  EXPECT_EQ(Shown(), "01000");  // Spin was hidden; the steps after it did not run
}

// Label16 sets the mode, then writes 1 into Spin, whose change handler loads the page. The failed
// load leaves both the mode and the text changed but skips the steps that show the pager. The
// second click finds the text already at 1, so it makes no request and reaches those steps.
TEST_F(Navigation, ErrorInANestedChangeHandlerEndsTheCaller) {
  Start();
  Click(form->Label10);
  site.Override("/byrating/1", 404, "");
  site.ClearRequests();
  Click(form->Label16);
  EXPECT_EQ(site.Requests(), (Requests{"/byrating/1"}));
  EXPECT_EQ(watcher.Errors, (std::vector<QString>{"HTTP/1.1 404 Not Found."}));
  EXPECT_TRUE(RatingMode);
  EXPECT_EQ(form->Spin->Text(), "1");
  EXPECT_EQ(Shown(), "00000");  // the handler ended before its visibility step
  Click(form->Label16);         // the text is already 1: nothing loads, the pager shows
  EXPECT_EQ(site.Requests(), (Requests{"/byrating/1"}));
  EXPECT_EQ(Shown(), "11000");
}

TEST_F(Navigation, AFailedLoadEndsTheHeldStepButtonsPress) {
  Start();
  // Spin starts at the last page, so with 137 pages the first step down asks for 136, which fails,
  // and the later click asks for 135.
  const std::string failing = "/index/" + std::to_string(demo::LatestPageCount - 1);
  const std::string next = "/index/" + std::to_string(demo::LatestPageCount - 2);
  site.Override(failing, 404, "");
  const QAbstractButton* down = form->Spin->DownButton();
  // The state is copied while the box is open and checked after it has closed; by then the release
  // has been sent and could no longer be told apart from a press ended by the error.
  struct {
    bool down = true;
    Qt::MouseButtons buttons;
    Requests requests;
  } in_box;
  watcher.WhileErrorBoxOpen = [&] {
    QTest::qWait(350);  // the button would have repeated three times by now
    in_box = {down->isDown(), QGuiApplication::mouseButtons(), site.Requests()};
    ReleaseInWindow(*form, down);  // the user lets go over the button while the box is open
  };

  PressInWindow(*form, down);
  // The first repeat steps after 400 ms and fails; its error box ends the press.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher.Errors.empty(); }));
  // Leaves time for further repeats after the box has closed; a press still alive would add
  // requests to the log.
  QTest::qWait(350);
  EXPECT_FALSE(in_box.down);
  EXPECT_EQ(in_box.buttons, Qt::NoButton);
  EXPECT_EQ(in_box.requests, Requests{failing});
  EXPECT_EQ(watcher.Errors, (std::vector<QString>{"HTTP/1.1 404 Not Found."}));
  EXPECT_EQ(site.Requests(), Requests{failing}) << "the release inside the box stepped";
  EXPECT_EQ(form->Spin->Text().toStdString(), std::to_string(demo::LatestPageCount - 1));

  // The same button works as before.
  ClickInWindow(*form, down);
  EXPECT_EQ(site.Requests(), (Requests{failing, next}));
  EXPECT_EQ(form->Spin->Text().toStdString(), std::to_string(demo::LatestPageCount - 2));
  EXPECT_EQ(watcher.Errors.size(), 1U);
}

// Typing 999 into lbspin makes its exit check fail when the press on Spin's button takes the
// focus. That error must end the press before it steps, so Spin stays at 0. The exit check has
// already written 2, so the later click causes no second error and steps Spin to 1.
TEST_F(Navigation, AFailedExitCheckOfTheOtherBoxEndsTheStepButtonsPress) {
  Start("abc");  // start-up ends early: both boxes shown, Spin at 0 with equal bounds
  ASSERT_EQ(watcher.Errors.size(), 1U);
  site.Override("/abyssbest/2", 404, "");
  form->lbspin->Editor()->setFocus(Qt::TabFocusReason);
  Type(form->lbspin->Editor(), "999");
  site.ClearRequests();

  // The press takes the focus from lbspin, whose exit check writes 2 and fails to load it.
  PressInWindow(*form, form->Spin->UpButton());
  QTest::qWait(600);  // past the first repeat, had the press gone on
  ReleaseInWindow(*form, form->Spin->UpButton());
  EXPECT_EQ(site.Requests(), Requests{"/abyssbest/2"});
  EXPECT_EQ(watcher.Errors.size(), 2U);
  EXPECT_EQ(form->lbspin->Text(), "2");
  EXPECT_EQ(form->Spin->Text(), "0");

  ClickInWindow(*form, form->Spin->UpButton());
  EXPECT_EQ(site.Requests(), (Requests{"/abyssbest/2", "/index/1"}));
  EXPECT_EQ(form->Spin->Text(), "1");
}

TEST_F(Navigation, AfterAFailedClickTheSameLinkWorks) {
  Start();
  site.Override("/random", 404, "");
  // Goes through the native window, so that Qt records the button as pressed and the check of
  // mouseButtons below means something.
  ClickInWindow(*form, form->Label10);
  EXPECT_EQ(watcher.Errors, (std::vector<QString>{"HTTP/1.1 404 Not Found."}));
  EXPECT_EQ(QGuiApplication::mouseButtons(), Qt::NoButton);
  site.Override("/random", 200, SitePage("/random").Body);
  ClickInWindow(*form, form->Label10);
  EXPECT_EQ(site.Requests(), (Requests{"/random", "/random"}));
  EXPECT_EQ(form->memo1->Text(), ExpectedView("/random", quotes::qsRandom));
  EXPECT_EQ(Shown(), "00000");
  EXPECT_EQ(watcher.Errors.size(), 1U);
}

// The first click loads page 1 and then the last page; the second click loads the last page alone.
// With 12 pages, the step down from there asks for 11.
TEST_F(Navigation, AbyssBestLoadsTheLastPageOnlyOnTheFirstClick) {
  Start();
  const std::string last = "/abyssbest/" + std::to_string(demo::AbyssBestPageCount);
  Click(form->Label24);
  EXPECT_EQ(site.Requests(), (Requests{"/abyssbest/1", last}));
  site.ClearRequests();
  Click(form->Label24);
  EXPECT_EQ(site.Requests(), (Requests{last}));
  QTest::mouseClick(form->lbspin->DownButton(), Qt::LeftButton);
  EXPECT_EQ(site.Requests(), (Requests{last, "/abyssbest/11"}));
}

// A page count of 1 makes both bounds 1, and the box then applies no limits: two steps down from 1
// give 0 and -1, and both are requested.
TEST_F(Navigation, EqualBoundsLimitNothing) {
  Start("  1");
  QTest::mouseClick(form->Spin->DownButton(), Qt::LeftButton);
  QTest::mouseClick(form->Spin->DownButton(), Qt::LeftButton);
  EXPECT_EQ(site.Requests(), (Requests{"/index/0", "/index/-1"}));
}

TEST_F(Navigation, InputDuringALoadWaitsItsTurn) {
  Start();
  QTest::keyClick(form->memo1, Qt::Key_Tab);
  QWidget* editor = form->Spin->Editor();
  // Both key presses are queued before the first is handled, as when typed during a load.
  for (const char* digit : {"1", "2"}) {
    // postEvent only queues the event and takes ownership of it, so it must be allocated with new.
    // For "2" the key is Key_1 + 1, which is Key_2.
    QCoreApplication::postEvent(
        editor, new QKeyEvent(QEvent::KeyPress, Qt::Key_1 + (digit[0] - '1'), Qt::NoModifier,
                              QString::fromLatin1(digit)));
  }
  // Delivers both presses in one go. The second must wait until the load for "1" is done, giving
  // /index/1 and then /index/12; handled during that load, it would disturb this order.
  QCoreApplication::processEvents();
  EXPECT_EQ(site.Requests(), (Requests{"/index/1", "/index/12"}));
}

}  // namespace
}  // namespace guitest
