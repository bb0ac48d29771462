/*
 * Checks a number box made of a text editor and two step buttons: how it reads its text, how
 * writes and steps keep to the bounds, which keys it lets in, and how leaving it corrects the
 * text. The shared fixture logs the text at each OnChange, so a missing or doubled report shows up
 * as well as a wrong number. Tests first call Prepare, which sets the start and empties the log,
 * and then focus the editor if they need keys or an exit. Bounds act on writes, steps and leaving,
 * but not on reading or typing.
 */
#include "widgets/spin_edit.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <QWheelEvent>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "widgets/application.h"

namespace widgets {
namespace {

// Focus changes, and with them the check on leaving the box, need an active window. A failed wait
// is reported here but ends just this helper, not the calling test.
void ActivateAndWait(QWidget& window) {
  window.show();
  QApplication::setActiveWindow(&window);
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// Sends each character as a key press carrying that text, the way a keyboard layout would.
void Type(QWidget* target, const QString& text) {
  for (const QChar c : text) {
    // Qt's key codes for Latin letters are those of the capitals, so "a" becomes Key_A while the
    // event text stays "a". Digits are their own codes.
    const auto key = static_cast<Qt::Key>(c.toUpper().unicode());
    QTest::sendKeyEvent(QTest::Click, target, key, QString(c), Qt::NoModifier);
  }
}

// A small window holding the box and a second control that can take the focus from it. Every
// OnChange is recorded with the text the box shows at that moment.
class SpinEditTest : public testing::Test {
 protected:
  // The other control comes first in the focus chain, so activating the window focuses it.
  SpinEditTest() : other_(new QLineEdit(&window_)), box_(new TSpinEdit(&window_)) {
    window_.resize(200, 80);
    box_->setGeometry(8, 8, 57, 22);
    other_->setGeometry(8, 40, 100, 22);
    // The handler reads the text back from the box, so the log also shows that the new text is in
    // place when OnChange runs.
    box_->OnChange = [this] { changes_.push_back(box_->Text()); };
  }

  // Puts bounds and text in place without any event, as a starting point.
  void Prepare(std::int32_t min, std::int32_t max, const QString& text) {
    // The order of the two bounds does not matter, since setting one stores it without comparing
    // it with the other or with the text.
    box_->SetMinValue(min);
    box_->SetMaxValue(max);
    box_->Editor()->setText(text);
    // Drops what the setup itself may have recorded, so that a test sees just the changes from its
    // own actions.
    changes_.clear();
  }

  // The reason decides the selection: with the default, Tab, the whole text is selected and typing
  // replaces it. With the mouse reason nothing is selected and the caret can be placed.
  void FocusBox(Qt::FocusReason reason = Qt::TabFocusReason) {
    ActivateAndWait(window_);
    box_->Editor()->setFocus(reason);
    ASSERT_TRUE(box_->Editor()->hasFocus());
  }

  std::vector<QString> changes_;  // outlives the window, which may still report on its way out
  QWidget window_;
  // Both controls are children of window_, which deletes them; these pointers own nothing.
  QLineEdit* other_;
  TSpinEdit* box_;
};

// --- Reading and writing the number --------------------------------------------------------

struct ReadCase {
  const char* text;
  std::int32_t expected;
};

class SpinEditReadTest : public SpinEditTest, public testing::WithParamInterface<ReadCase> {};

TEST_P(SpinEditReadTest, ReadsTheTextAndFallsBackToTheMinimum) {
  // The minimum 1 differs from each readable number in the list, so a result of 1 can only be the
  // fallback.
  Prepare(1, 500, QString::fromUtf8(GetParam().text));
  EXPECT_EQ(box_->Value(), GetParam().expected);
  EXPECT_TRUE(changes_.empty());
}

// A text that is not a whole number in the 32-bit range reads as the minimum: 2147483648 is one
// too large, and "5." and "12ab" have something left over. Leading blanks are accepted, and "$10"
// is hexadecimal 16. 999 and -7 lie outside 1 to 500 and still come back as they are.
INSTANTIATE_TEST_SUITE_P(Texts, SpinEditReadTest,
                         testing::Values(ReadCase{"", 1}, ReadCase{"-", 1}, ReadCase{"+", 1},
                                         ReadCase{"5.", 1}, ReadCase{"5,", 1},
                                         ReadCase{"2147483648", 1}, ReadCase{"12ab", 1},
                                         ReadCase{"ж", 1}, ReadCase{"999", 999}, ReadCase{"-7", -7},
                                         ReadCase{" 42", 42}, ReadCase{"$10", 16}));

TEST_F(SpinEditTest, ReadingDoesNotClamp) {
  // Reading must leave the text alone too; an out-of-range text waits for the exit check.
  Prepare(1, 500, "999");
  EXPECT_EQ(box_->Value(), 999);
  EXPECT_EQ(box_->Text(), "999");
}

// One write by code: the bounds, the text before it, the number written, and the text and report
// that must follow.
struct WriteCase {
  std::int32_t min;
  std::int32_t max;
  const char* text;
  std::int32_t written;
  const char* expected_text;
  bool fires;
};

class SpinEditWriteTest : public SpinEditTest, public testing::WithParamInterface<WriteCase> {};

TEST_P(SpinEditWriteTest, ClampsAndFiresOnlyWhenTheTextChanges) {
  const WriteCase& c = GetParam();
  Prepare(c.min, c.max, c.text);
  box_->SetValue(c.written);
  EXPECT_EQ(box_->Text(), c.expected_text);
  // The whole log is compared, so a second report for one write fails as well as a missing one.
  const std::vector<QString> expected_changes =
      c.fires ? std::vector<QString>{c.expected_text} : std::vector<QString>{};
  EXPECT_EQ(changes_, expected_changes);
}

// The text decides whether a change is reported, not the number: 42 over "042" fires, 900 over
// "500" clamps to "500" and is silent. For the crossed bounds 5 and 2, the written 9 passes the
// minimum and is then cut to 2; with the maximum checked first the result would be 5.
INSTANTIATE_TEST_SUITE_P(
    Values, SpinEditWriteTest,
    testing::Values(WriteCase{1, 500, "7", 42, "42", true},       // within the bounds
                    WriteCase{1, 500, "7", 600, "500", true},     // above
                    WriteCase{1, 500, "7", -3, "1", true},        // below
                    WriteCase{1, 500, "42", 42, "42", false},     // same text: nothing at all
                    WriteCase{1, 500, "500", 900, "500", false},  // clamps to the same text
                    WriteCase{1, 500, "042", 42, "42", true},     // same number, other text
                    WriteCase{1, 1, "1", 600, "600", true},       // equal bounds limit nothing
                    WriteCase{0, 0, "0", -7, "-7", true},
                    WriteCase{5, 2, "3", 9, "2", true}));  // crossed bounds: maximum checked last

TEST_F(SpinEditTest, WritesWhileHiddenAndUnfocusedFireToo) {
  Prepare(1, 500, "1");
  box_->hide();
  box_->SetValue(7);
  EXPECT_EQ(changes_, std::vector<QString>{"7"});
}

TEST_F(SpinEditTest, BoundWritesStoreOnly) {
  Prepare(1, 500, "999");
  // Neither call compares anything: 10 is below the shown 999, and 20 is above the maximum just
  // set, yet text and bounds stay as written.
  box_->SetMaxValue(10);
  box_->SetMinValue(20);
  EXPECT_EQ(box_->Text(), "999");
  EXPECT_EQ(box_->MinValue(), 20);
  EXPECT_EQ(box_->MaxValue(), 10);
  EXPECT_TRUE(changes_.empty());
}

// --- Typing --------------------------------------------------------------------------------

struct TypeCase {
  const char* name;
  QString typed;
  QString expected_text;
  bool fires;
};

class SpinEditTypingTest : public SpinEditTest, public testing::WithParamInterface<TypeCase> {};

TEST_P(SpinEditTypingTest, LetsOnlyNumberCharactersIn) {
  const TypeCase& c = GetParam();
  Prepare(1, 500, "5");
  // A Tab entry would select the "5", and the typed character would replace it instead of
  // following it.
  FocusBox(Qt::MouseFocusReason);
  box_->Editor()->end(false);
  Type(box_->Editor(), c.typed);
  EXPECT_EQ(box_->Text(), c.expected_text);
  EXPECT_EQ(changes_.size(), c.fires ? 1U : 0U);
}

// The filter looks at single characters, not at the resulting number, so "5-" and "5+" get in
// although they cannot be read. A blank and "$" are refused when typed, even though a text that
// holds them can be read. The separator is taken from the locale, so the case follows the
// machine's setting.
INSTANTIATE_TEST_SUITE_P(
    Characters, SpinEditTypingTest,
    testing::Values(TypeCase{"Digit", "7", "57", true}, TypeCase{"Minus", "-", "5-", true},
                    TypeCase{"Plus", "+", "5+", true},
                    TypeCase{"DecimalSeparator", QLocale().decimalPoint(),
                             "5" + QLocale().decimalPoint(), true},
                    TypeCase{"Letter", "a", "5", false},
                    TypeCase{"Cyrillic", QString::fromUtf8("ж"), "5", false},
                    TypeCase{"Blank", " ", "5", false}, TypeCase{"Dollar", "$", "5", false}),
    [](const testing::TestParamInfo<TypeCase>& info) { return std::string(info.param.name); });

struct KeyCase {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  const char* expected_text;
  bool fires;
};

class SpinEditKeyTest : public SpinEditTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(SpinEditKeyTest, EditingKeysWorkAndEnterIsRefused) {
  const KeyCase& c = GetParam();
  Prepare(1, 500, "123");
  FocusBox(Qt::MouseFocusReason);
  // The caret stands after the "1", so Backspace removes the 1 and leaves "23", while Delete
  // removes the 2 and leaves "13".
  box_->Editor()->setCursorPosition(1);
  QTest::keyClick(box_->Editor(), c.key, c.modifiers);
  EXPECT_EQ(box_->Text(), c.expected_text);
  EXPECT_EQ(changes_.size(), c.fires ? 1U : 0U);
}

// Ctrl and Alt with a letter stand for commands and must neither insert the letter nor report a
// change.
INSTANTIATE_TEST_SUITE_P(
    Keys, SpinEditKeyTest,
    testing::Values(KeyCase{"Enter", Qt::Key_Return, Qt::NoModifier, "123", false},
                    KeyCase{"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier, "123", false},
                    KeyCase{"Backspace", Qt::Key_Backspace, Qt::NoModifier, "23", true},
                    KeyCase{"Delete", Qt::Key_Delete, Qt::NoModifier, "13", true},
                    KeyCase{"CtrlLetter", Qt::Key_Q, Qt::ControlModifier, "123", false},
                    KeyCase{"AltLetter", Qt::Key_Q, Qt::AltModifier, "123", false}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(SpinEditTest, EnterStopsAtTheBox) {
  Prepare(1, 500, "123");
  FocusBox();
  // The event is built by hand because its accepted flag has to be read after delivery.
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
  QApplication::sendEvent(box_->Editor(), &enter);
  EXPECT_TRUE(enter.isAccepted());  // a plain field would hand it on to the window
}

TEST_F(SpinEditTest, CaretKeysMoveWithinTheText) {
  Prepare(1, 500, "123");
  FocusBox(Qt::MouseFocusReason);
  // Home and Right put the 9 after the 1, giving "1923"; End and Left then put the 8 before the 3,
  // giving "19283".
  QTest::keyClick(box_->Editor(), Qt::Key_Home);
  QTest::keyClick(box_->Editor(), Qt::Key_Right);
  Type(box_->Editor(), "9");
  QTest::keyClick(box_->Editor(), Qt::Key_End);
  QTest::keyClick(box_->Editor(), Qt::Key_Left);
  Type(box_->Editor(), "8");
  EXPECT_EQ(box_->Text(), "19283");
}

TEST_F(SpinEditTest, PasteIsNotFiltered) {
  Prepare(1, 500, "");
  FocusBox(Qt::MouseFocusReason);
  QApplication::clipboard()->setText(QString::fromUtf8("12 ab ж"));
  // Pasting skips the character filter and counts as one change however long the text is. The
  // result cannot be read as a number, so Value falls back to the minimum.
  QTest::keyClick(box_->Editor(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(box_->Text(), QString::fromUtf8("12 ab ж"));
  EXPECT_EQ(changes_.size(), 1U);
  EXPECT_EQ(box_->Value(), 1);
}

TEST_F(SpinEditTest, EveryEditFiresEvenWhenItPutsBackTheSameText) {
  Prepare(1, 500, "5");
  FocusBox();
  // The Tab entry has selected the whole text, so the next key replaces it and the text before and
  // after is the same.
  ASSERT_EQ(box_->Editor()->selectedText(), "5");
  Type(box_->Editor(), "5");                                        // 5 over a selected 5
  QTest::keyClick(box_->Editor(), Qt::Key_Z, Qt::ControlModifier);  // undo
  box_->Editor()->selectAll();
  QTest::keyClick(box_->Editor(), Qt::Key_X, Qt::ControlModifier);  // cut
  // Reports follow the edits, not a comparison of texts: typing gives "5", undo gives "5" again
  // and cut leaves "". SetValue differs here, as it is silent when the text stays the same.
  EXPECT_EQ(changes_, (std::vector<QString>{"5", "5", ""}));
}

TEST_F(SpinEditTest, TypingOverTheSelectionFiresPerCharacterAndTabClamps) {
  Prepare(1, 500, "37");
  ActivateAndWait(window_);
  other_->setFocus();
  // A real Tab from the other control enters the box and selects the 37, so the first 9 replaces
  // it.
  QTest::keyClick(other_, Qt::Key_Tab);
  ASSERT_TRUE(box_->Editor()->hasFocus());
  Type(box_->Editor(), "999");
  QTest::keyClick(box_->Editor(), Qt::Key_Tab);
  // One report for each typed character, with no clamping while typing, then a fourth when Tab
  // leaves and cuts 999 to 500. Tab goes round the chain back to the other control.
  EXPECT_EQ(changes_, (std::vector<QString>{"9", "99", "999", "500"}));
  EXPECT_TRUE(other_->hasFocus());
}

TEST_F(SpinEditTest, EscAndF1ReachTheWindowShortcuts) {
  std::vector<std::string> fired;
  // The actions are locals, destroyed before the fixture's window. They leave their parent on the
  // way, so the window does not delete them again.
  QAction exit_action(&window_);
  exit_action.setShortcut(Qt::Key_Escape);
  QObject::connect(&exit_action, &QAction::triggered, [&] { fired.push_back("Esc"); });
  QAction about_action(&window_);
  about_action.setShortcut(Qt::Key_F1);
  QObject::connect(&about_action, &QAction::triggered, [&] { fired.push_back("F1"); });
  // A shortcut works in the window once the action has been added to it. The editor must then let
  // the key pass for the action to fire.
  window_.addAction(&exit_action);
  window_.addAction(&about_action);
  Prepare(1, 500, "5");
  FocusBox();
  QTest::keyClick(box_->Editor(), Qt::Key_Escape);
  QTest::keyClick(box_->Editor(), Qt::Key_F1);
  EXPECT_EQ(fired, (std::vector<std::string>{"Esc", "F1"}));
  EXPECT_EQ(box_->Text(), "5");
}

// --- Steps ---------------------------------------------------------------------------------

struct StepCase {
  const char* name;
  std::int32_t min;
  std::int32_t max;
  const char* text;
  bool up;
  const char* expected_text;  // nullptr: unchanged and silent
};

class SpinEditStepTest : public SpinEditTest, public testing::WithParamInterface<StepCase> {};

TEST_P(SpinEditStepTest, ButtonAndArrowKeyStepByOneWithinTheBounds) {
  const StepCase& c = GetParam();
  // Without an expected text the log must be empty and the text must be the starting one.
  const std::vector<QString> expected_changes =
      c.expected_text != nullptr ? std::vector<QString>{c.expected_text} : std::vector<QString>{};
  const QString expected_text = c.expected_text != nullptr ? c.expected_text : c.text;

  Prepare(c.min, c.max, c.text);
  ActivateAndWait(window_);
  // A click is press and release together, yet it makes one step.
  QTest::mouseClick(c.up ? box_->UpButton() : box_->DownButton(), Qt::LeftButton);
  EXPECT_EQ(box_->Text(), expected_text);
  EXPECT_EQ(changes_, expected_changes);

  // Starts afresh, because the click has already changed the text. The same expectations must hold
  // for the arrow key.
  Prepare(c.min, c.max, c.text);
  QTest::keyClick(box_->Editor(), c.up ? Qt::Key_Up : Qt::Key_Down);
  EXPECT_EQ(box_->Text(), expected_text);
  EXPECT_EQ(changes_, expected_changes);
}

// A step reads the number, adds or subtracts one and then clamps. 999 goes to 1000 and is cut to
// 500, an empty text reads as 1 and goes to 2, and 500 goes to 501 and back to "500", which is
// silent. Equal bounds do not limit, so 2147483647 can go on and wraps to the lowest 32-bit
// number.
INSTANTIATE_TEST_SUITE_P(
    Steps, SpinEditStepTest,
    testing::Values(StepCase{"Up", 1, 500, "42", true, "43"},
                    StepCase{"Down", 1, 500, "42", false, "41"},
                    StepCase{"UpAtMaximum", 1, 500, "500", true, nullptr},
                    StepCase{"DownAtMinimum", 1, 500, "1", false, nullptr},
                    StepCase{"UpFromAboveMaximum", 1, 500, "999", true, "500"},
                    StepCase{"UpFromUnreadable", 1, 500, "", true, "2"},
                    StepCase{"EqualBoundsBelow", 1, 1, "1", false, "0"},
                    StepCase{"EqualBoundsAbove", 0, 0, "0", true, "1"},
                    StepCase{"WrapsAtTheTop", 0, 0, "2147483647", true, "-2147483648"}),
    [](const testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

TEST_F(SpinEditTest, EqualBoundsStepOnBelowOne) {
  Prepare(1, 1, "1");
  ActivateAndWait(window_);
  // From 1 the steps go to 0 and -1: with both bounds at 1 nothing holds the number back, on the
  // first step or later.
  QTest::mouseClick(box_->DownButton(), Qt::LeftButton);
  QTest::mouseClick(box_->DownButton(), Qt::LeftButton);
  EXPECT_EQ(changes_, (std::vector<QString>{"0", "-1"}));
}

TEST_F(SpinEditTest, HeldButtonRepeatsAndStepsOnceMoreOnRelease) {
  Prepare(1, 500, "10");
  ActivateAndWait(window_);
  QTest::mousePress(box_->UpButton(), Qt::LeftButton);
  QTest::qWait(900);  // repeats at 400, 500, 600 ... ms
  // Counted before the release, so that the extra step the release makes can be told from the
  // repeats.
  const std::size_t while_held = changes_.size();
  QTest::mouseRelease(box_->UpButton(), Qt::LeftButton);
  EXPECT_GT(while_held, 1U);
  EXPECT_EQ(changes_.size(), while_held + 1);
  // Every report must stand for a step of exactly one. The number of repeats depends on timing, so
  // the expected value is worked out from the log.
  EXPECT_EQ(box_->Value(), 10 + static_cast<std::int32_t>(changes_.size()));
}

TEST_F(SpinEditTest, ReleaseAwayFromTheButtonDoesNotStep) {
  Prepare(1, 500, "10");
  ActivateAndWait(window_);
  // The press alone makes no step. Leaving the button before the first repeat at 400 ms therefore
  // ends without a change.
  QTest::mousePress(box_->UpButton(), Qt::LeftButton);
  QTest::mouseMove(other_);
  QTest::mouseRelease(other_, Qt::LeftButton);
  EXPECT_TRUE(changes_.empty());
}

TEST_F(SpinEditTest, HeldArrowKeyStepsOncePerPress) {
  Prepare(1, 500, "10");
  FocusBox();
  QTest::keyPress(box_->Editor(), Qt::Key_Up);
  for (int i = 0; i < 2; ++i) {
    // The last argument marks the event as an automatic repeat. Such events step like a first
    // press, so one press and two repeats give 11, 12 and 13.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(box_->Editor(), &repeat);
  }
  QTest::keyRelease(box_->Editor(), Qt::Key_Up);
  EXPECT_EQ(changes_, (std::vector<QString>{"11", "12", "13"}));
}

TEST_F(SpinEditTest, MouseWheelDoesNotStep) {
  Prepare(1, 500, "10");
  FocusBox();
  const QPointF centre(box_->Editor()->rect().center());
  // An angle of 120 is one notch of an ordinary wheel, turned away from the user, which would
  // raise the number in a usual spin box.
  QWheelEvent wheel(centre, box_->Editor()->mapToGlobal(centre), QPoint(), QPoint(0, 120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(box_->Editor(), &wheel);
  EXPECT_EQ(box_->Text(), "10");
  EXPECT_TRUE(changes_.empty());
}

// --- Focus: entering and the exit check ----------------------------------------------------

TEST_F(SpinEditTest, KeyboardAndCodeEntrySelectAllAndAClickSelectsNothing) {
  Prepare(1, 500, "123");
  ActivateAndWait(window_);
  other_->setFocus();
  // The first of three ways in: Tab, a click into the text, and setFocus from code. The focus goes
  // back to the other control before each, so that each is a real entry.
  QTest::keyClick(other_, Qt::Key_Tab);
  ASSERT_TRUE(box_->Editor()->hasFocus());
  EXPECT_EQ(box_->Editor()->selectedText(), "123");

  other_->setFocus();
  // The point lies near the left edge and halfway down the 22 pixel high editor, clear of the step
  // buttons.
  QTest::mouseClick(box_->Editor(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 11));
  ASSERT_TRUE(box_->Editor()->hasFocus());
  EXPECT_FALSE(box_->Editor()->hasSelectedText());

  other_->setFocus();
  // The focus is given to the box itself and must arrive in its editor.
  box_->setFocus();
  ASSERT_TRUE(box_->Editor()->hasFocus());
  EXPECT_EQ(box_->Editor()->selectedText(), "123");
}

TEST_F(SpinEditTest, PressingAStepButtonEntersWithAllSelected) {
  Prepare(1, 500, "42");
  ActivateAndWait(window_);
  other_->setFocus();
  // Pressing a button moves the focus to the editor at once, while the step waits for the release.
  QTest::mousePress(box_->DownButton(), Qt::LeftButton);
  EXPECT_TRUE(box_->Editor()->hasFocus());
  EXPECT_EQ(box_->Editor()->selectedText(), "42");
  QTest::mouseRelease(box_->DownButton(), Qt::LeftButton);
  // The 7 replaces the whole number, so the text must still be fully selected after the step to
  // 41.
  Type(box_->Editor(), "7");
  EXPECT_EQ(changes_, (std::vector<QString>{"41", "7"}));
}

// One way of leaving the box; each has to end with the focus on the other control.
struct LeaveCase {
  const char* name;
  std::function<void(QWidget* editor, QWidget* other)> leave;
};

class SpinEditLeaveTest : public SpinEditTest, public testing::WithParamInterface<LeaveCase> {};

TEST_P(SpinEditLeaveTest, LeavingClampsTheTextOnce) {
  Prepare(1, 500, "999");
  FocusBox();
  GetParam().leave(box_->Editor(), other_);
  EXPECT_TRUE(other_->hasFocus());
  // Exactly one report: losing the focus must not run the check twice.
  EXPECT_EQ(changes_, std::vector<QString>{"500"});
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SpinEditLeaveTest,
    testing::Values(
        LeaveCase{"Tab", [](QWidget* editor, QWidget*) { QTest::keyClick(editor, Qt::Key_Tab); }},
        LeaveCase{"ShiftTab",
                  [](QWidget* editor, QWidget*) {
                    // Qt delivers Shift+Tab as the key Backtab with Shift held.
                    QTest::keyClick(editor, Qt::Key_Backtab, Qt::ShiftModifier);
                  }},
        LeaveCase{"Click",
                  [](QWidget*, QWidget* other) { QTest::mouseClick(other, Qt::LeftButton); }}),
    [](const testing::TestParamInfo<LeaveCase>& info) { return std::string(info.param.name); });

TEST_F(SpinEditTest, LeavingKeepsTextsWithinBoundsOrUnreadable) {
  // "42" is within the bounds, and the other three cannot be read. Those stay as typed on leaving
  // and are not replaced by the minimum, although Value would return it.
  for (const char* text : {"42", "", "5.", "-"}) {
    Prepare(1, 500, text);
    FocusBox();
    QTest::keyClick(box_->Editor(), Qt::Key_Tab);
    EXPECT_EQ(box_->Text(), text);
    EXPECT_TRUE(changes_.empty()) << text;
  }
}

TEST_F(SpinEditTest, HidingTheFocusedBoxChecksInsideTheHide) {
  Prepare(1, 500, "999");
  FocusBox();
  std::vector<std::string> log;
  // Replaces the fixture's handler, so that the log also tells when the change comes and whether
  // the box is still visible then.
  box_->OnChange = [&] {
    log.push_back("change " + box_->Text().toStdString() +
                  (box_->isVisible() ? " shown" : " hidden"));
  };
  log.push_back("hide");
  box_->hide();
  log.push_back("hidden");
  // The correction comes before hide returns, not later from the event loop, and the box already
  // counts as hidden at that point.
  EXPECT_EQ(log, (std::vector<std::string>{"hide", "change 500 hidden", "hidden"}));
}

TEST_F(SpinEditTest, HidingChecksEvenWithNoOtherControlToTakeTheFocus) {
  // With no control left to receive the focus, the check must not depend on the focus moving
  // somewhere else.
  other_->setFocusPolicy(Qt::NoFocus);
  Prepare(1, 500, "999");
  FocusBox();
  box_->setVisible(false);
  EXPECT_EQ(changes_, std::vector<QString>{"500"});
  EXPECT_FALSE(box_->Editor()->hasFocus());
}

TEST_F(SpinEditTest, HidingAnUnfocusedBoxLeavesItsText) {
  Prepare(1, 500, "999");
  ActivateAndWait(window_);
  // The box never had the focus in this test, so hiding it is not an exit and the 999 stays.
  other_->setFocus();
  box_->hide();
  EXPECT_EQ(box_->Text(), "999");
  EXPECT_TRUE(changes_.empty());
}

TEST_F(SpinEditTest, DeletingTheFocusedBoxRunsNoCheck) {
  Prepare(1, 500, "999");
  FocusBox();
  std::vector<QString> texts;
  // Listens to the editor directly as well, since a text corrected without a call of OnChange
  // would not show in the log.
  QObject::connect(box_->Editor(), &QLineEdit::textChanged,
                   [&](const QString& text) { texts.push_back(text); });
  // Deleting a child takes it out of its parent, so the window will not delete it again. box_ must
  // not be used after this.
  delete box_;
  EXPECT_TRUE(texts.empty());
  EXPECT_TRUE(changes_.empty());
}

TEST_F(SpinEditTest, SwitchingToAnotherWindowAndBackIsNoExit) {
  Prepare(1, 500, "999");
  FocusBox();
  QWidget elsewhere;
  elsewhere.resize(100, 50);
  // Another window becoming active takes the keyboard away, but the editor remains the focus
  // control of its own window. The exit check must tell this from a real move to another control.
  ActivateAndWait(elsewhere);
  ActivateAndWait(window_);
  EXPECT_TRUE(box_->Editor()->hasFocus());
  EXPECT_EQ(box_->Text(), "999");
  EXPECT_TRUE(changes_.empty());
}

// --- Errors from the change handler --------------------------------------------------------

struct ThrowCase {
  const char* name;
  std::function<void(TSpinEdit& box)> act;
};

class SpinEditThrowTest : public SpinEditTest, public testing::WithParamInterface<ThrowCase> {};

TEST_P(SpinEditThrowTest, HandlerErrorLeavesThroughTheCaller) {
  Prepare(1, 500, "999");
  FocusBox();
  box_->OnChange = [] { throw std::runtime_error("load failed"); };
  // The action runs inside Resume, and the error from the handler must come out of it with its own
  // type, even where Qt's event delivery lies between the two.
  EXPECT_THROW(TApplication::Resume([this] { GetParam().act(*box_); }), std::runtime_error);
}

// From a selected "999" each action must change the text, or the handler would not run: a write of
// 3, a 1 typed over it, a step down to 998 that is cut to 500, and the exit check in hide, which
// also gives 500.
INSTANTIATE_TEST_SUITE_P(
    Callers, SpinEditThrowTest,
    testing::Values(ThrowCase{"ValueWrite", [](TSpinEdit& box) { box.SetValue(3); }},
                    ThrowCase{"TypedKey", [](TSpinEdit& box) { Type(box.Editor(), "1"); }},
                    ThrowCase{"ArrowKey",
                              [](TSpinEdit& box) { QTest::keyClick(box.Editor(), Qt::Key_Down); }},
                    ThrowCase{"StepButton", [](TSpinEdit& box) { box.DownButton()->click(); }},
                    ThrowCase{"ExitCheckInHide", [](TSpinEdit& box) { box.hide(); }}),
    [](const testing::TestParamInfo<ThrowCase>& info) { return std::string(info.param.name); });

// --- Look ----------------------------------------------------------------------------------

TEST_F(SpinEditTest, ButtonsStackAtTheRightEndInsideTheField) {
  // A font unlike the default, so that the last check shows the editor taking over the window's
  // font.
  window_.setFont(QFont("Sans", 13));
  window_.show();
  const QRect up = box_->UpButton()->geometry();
  const QRect down = box_->DownButton()->geometry();
  // The editor fills the whole box, and the buttons lie on top of its right end, not beside it.
  EXPECT_EQ(box_->Editor()->geometry(), box_->rect());
  EXPECT_TRUE(box_->rect().contains(up.united(down)));
  EXPECT_EQ(up.left(), down.left());
  // QRect's bottom is the last row inside the rectangle, so one more is the next free row: the
  // buttons touch without gap or overlap.
  EXPECT_EQ(up.bottom() + 1, down.top());
  EXPECT_GT(up.left(), box_->width() / 2);
  EXPECT_EQ(box_->Editor()->font(), window_.font());
}

}  // namespace
}  // namespace widgets
