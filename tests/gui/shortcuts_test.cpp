// The menu's shortcuts: F1 and Esc reach the menu whichever control has the focus, and only
// without Shift, Ctrl or Alt.
#include <gtest/gtest.h>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include "gui_fixture.h"
#include "widgets/quote_memo.h"
#include "widgets/spin_edit.h"

namespace guitest {
namespace {

class Shortcuts : public testing::Test {
 protected:
  void SetUp() override {
    form = MakeForm(site.BaseAddress());
    AboutBox = &about;
    form->lbspin->show();
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  }
  void TearDown() override { AboutBox = nullptr; }

  QWidget* Focusable(int index) const {
    QWidget* const controls[] = {form->memo1, form->Spin->Editor(), form->lbspin->Editor()};
    return controls[index];
  }

  TTestSite site;
  TModalWatcher watcher;
  TAboutBox about;
  std::unique_ptr<TForm1> form;
};

TEST_F(Shortcuts, EscAndF1WorkFromEveryControl) {
  QSignalSpy exits(form->N4, &QAction::triggered);
  for (int i = 0; i < 3; ++i) {
    QWidget* control = Focusable(i);
    control->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(control->hasFocus()) << i;
    const QString before = form->Spin->Text() + "|" + form->lbspin->Text();

    QTest::keyClick(control, Qt::Key_Escape);
    EXPECT_EQ(exits.count(), i + 1) << i;

    control->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(control, Qt::Key_F1);
    QTest::qWait(50);
    EXPECT_EQ(watcher.AboutBoxShowings, i + 1) << i;
    EXPECT_EQ(form->Spin->Text() + "|" + form->lbspin->Text(), before) << i;
  }
}

TEST_F(Shortcuts, ModifiersMakeThemOrdinaryKeys) {
  QSignalSpy exits(form->N4, &QAction::triggered);
  QSignalSpy abouts(form->N3, &QAction::triggered);
  const Qt::KeyboardModifier modifiers[] = {Qt::ShiftModifier, Qt::ControlModifier,
                                            Qt::AltModifier};
  for (int i = 0; i < 3; ++i) {
    for (const auto modifier : modifiers) {
      Focusable(i)->setFocus(Qt::OtherFocusReason);
      QTest::keyClick(Focusable(i), Qt::Key_Escape, modifier);
      QTest::keyClick(Focusable(i), Qt::Key_F1, modifier);
    }
  }
  QTest::qWait(50);
  EXPECT_EQ(exits.count(), 0);
  EXPECT_EQ(abouts.count(), 0);
  EXPECT_EQ(watcher.AboutBoxShowings, 0);
}

TEST_F(Shortcuts, MenuShowsTheShortcutTexts) {
  EXPECT_EQ(form->N1->title(), "?");
  EXPECT_EQ(form->N3->text(), QString::fromUtf8("О программе"));
  EXPECT_EQ(form->N3->shortcut().toString(QKeySequence::NativeText), "F1");
  EXPECT_EQ(form->N4->text(), QString::fromUtf8("Выход"));
  EXPECT_EQ(form->N4->shortcut().toString(QKeySequence::NativeText), "Esc");
}

}  // namespace
}  // namespace guitest
