/*
 * Checks the text, look, clipboard copy, ownership and focus handling of the modal error box.
 * ShowErrorBox does not return while the box is open, so a test first queues its checks with
 * WhileBoxIsOpen and then calls ShowErrorBox; the checks run from the box's own event loop, and
 * the helper closes the box so that the call can return. Checks that sit in a callback prove
 * nothing if it does not run, so several tests also record that it did.
 */
#include "widgets/error_box.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "widgets/application.h"
#include "widgets/win1251.h"

// Googletest finds this by argument-dependent lookup, which for QString searches the global
// namespace; inside the unnamed namespace below it would not be found.
void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace {

using widgets::ErrorBoxText;
using widgets::ShowErrorBox;
using widgets::TErrorBox;

// The last byte decides: a full stop is added only when its code is above 0x2E, the full stop
// itself. So "a/" (0x2F) gets one, while "a-" (0x2D), "!" (0x21), a blank (0x20) and a line feed
// (0x0A) do not. The Cyrillic case ends in byte 0xE0, which has to count as 224; read as a signed
// char it would be -32 and get no stop.
TEST(ErrorBoxText, FullStopAfterCharactersAboveTheFullStop) {
  struct Case {
    std::string message;
    QString text;
  };
  const std::vector<Case> cases = {
      {"Connection Closed Gracefully", "Connection Closed Gracefully."},  // letter
      {"HTTP/1.1 404", "HTTP/1.1 404."},                                  // digit
      {"Socket Error:", "Socket Error:."},                                // colon
      {"a/", "a/."},                                                      // 0x2F, just above
      {widgets::ToWin1251("Ошибка"), "Ошибка."},                          // Cyrillic, 0xE0
      {"Max line length exceeded.", "Max line length exceeded."},
      {"Read Timeout!", "Read Timeout!"},
      {"(none)", "(none)"},
      {"a-", "a-"},  // 0x2D, just below
      {"trailing blank ", "trailing blank "},
      {"Socket Error # 10061\r\n", "Socket Error # 10061\r\n"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ErrorBoxText(c.message), c.text) << c.message;
  }
}

// Runs `inspect` on the error box once it is up, then closes it with Return if still open.
void WhileBoxIsOpen(const std::function<void(TErrorBox*)>& inspect) {
  // The zero timer fires once an event loop runs, which is the box's own. `inspect` is copied
  // because this function has returned by then; what a test captures by reference lives on, since
  // ShowErrorBox is called from the same test.
  QTimer::singleShot(0, [inspect] {
    auto* box = qobject_cast<TErrorBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr) << "no error box is open";
    // `inspect` may close or even destroy the box; the guard turns null in the second case, so the
    // box is not touched after its end.
    const QPointer<TErrorBox> guard(box);
    inspect(box);
    if (guard && guard->isVisible()) {
      QTest::keyClick(guard, Qt::Key_Return);
    }
  });
}

TEST(ErrorBox, StopIconOneOkButtonAndTheApplicationTitle) {
  bool inspected = false;
  WhileBoxIsOpen([&](TErrorBox* box) {
    inspected = true;
    EXPECT_EQ(box->windowTitle(), "Quotvane");
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    // The message's "\r\n" shows as a single "\n", and no second full stop is added.
    EXPECT_EQ(box->text(), "Socket Error # 10061\nConnection refused.");
    // Fatal on purpose: the next lines take the front of this list.
    ASSERT_EQ(box->buttons().size(), 1);
    // The button's text may carry an '&' that marks its shortcut key.
    EXPECT_EQ(box->buttons().front()->text().remove('&'), "OK");
    EXPECT_EQ(box->standardButton(box->buttons().front()), QMessageBox::Ok);
  });
  ShowErrorBox("Socket Error # 10061\r\nConnection refused.");
  EXPECT_TRUE(inspected);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(ErrorBox, CtrlCCopiesTitleAndTextLikeTheWindowsBox) {
  // Emptied first, so that text left by an earlier copy cannot satisfy the check.
  QGuiApplication::clipboard()->clear();
  WhileBoxIsOpen([](TErrorBox* box) { QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier); });
  ShowErrorBox(widgets::ToWin1251("Ошибка\r\nвторая строка"));
  // The copy has "\r\n" line ends throughout and the full stop that the message lacked. Copying
  // leaves the box open; the helper then closes it with Return.
  EXPECT_EQ(QGuiApplication::clipboard()->text(),
            "---------------------------\r\n"
            "Quotvane\r\n"
            "---------------------------\r\n"
            "Ошибка\r\nвторая строка.\r\n"
            "---------------------------\r\n"
            "OK   \r\n"
            "---------------------------\r\n");
}

TEST(ErrorBox, AReasonTooLongForTheScreenIsCutShortOnItButCopiedAndReadWhole) {
  std::string phrase = "HTTP/1.1 500";
  // Starts at 12 characters and grows by 9: after 1819 rounds it is 16383, one short, so a last
  // round makes it 16392. The full stop brings `whole` to 16393.
  while (phrase.size() < 16384) {
    phrase += " Internal";
  }
  const QString whole = QString::fromStdString(phrase) + '.';
  QGuiApplication::clipboard()->clear();
  bool inspected = false;
  WhileBoxIsOpen([&](TErrorBox* box) {
    inspected = true;
    const QRect screen = box->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(box->frameGeometry())) << box->frameGeometry().height();
    const QAbstractButton* ok = box->buttons().front();
    EXPECT_TRUE(screen.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size())));
    EXPECT_TRUE(box->text().endsWith(QChar(0x2026)));
    // Without its closing ellipsis the shown text must be an unchanged beginning of the whole, and
    // the next check keeps the cut from taking nearly everything.
    EXPECT_TRUE(whole.startsWith(box->text().chopped(1)));
    EXPECT_GT(box->text().size(), 1000);
    // This is the object name Qt gives the text label inside a QMessageBox.
    const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->accessibleName(), whole);
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
  });
  ShowErrorBox(phrase);
  EXPECT_TRUE(inspected);
  EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(whole + "\r\n"));
}

TEST(ErrorBox, BelongsToTheMainWindowWhileThereIsOneAndCarriesTheProgramsIcon) {
  const auto owner = [](const std::function<void()>& before) {
    before();
    // Null is also an expected answer, so it cannot show that the callback ran; hasIcon can,
    // because it stays false otherwise.
    QWidget* shownOwner = nullptr;
    bool hasIcon = false;
    WhileBoxIsOpen([&](TErrorBox* box) {
      shownOwner = box->parentWidget();
      // Copies of one QIcon share a cache key, so equal keys mean the same icon, not just a
      // similar one.
      hasIcon = !box->windowIcon().isNull() &&
                box->windowIcon().cacheKey() == QApplication::windowIcon().cacheKey();
    });
    ShowErrorBox("Host not found.");
    EXPECT_TRUE(hasIcon);
    return shownOwner;
  };
  // Has to come before the WindowCreated calls below, which give the application its main window.
  EXPECT_EQ(owner([] {}), nullptr) << "before there is a main window";
  auto main = std::make_unique<QWidget>();
  QWidget second;
  EXPECT_EQ(owner([&] {
              widgets::TApplication::WindowCreated(*main);
              widgets::TApplication::WindowCreated(second);
            }),
            main.get())
      << "the first window created is the main window";
  // `second` still exists here, yet it does not take over as owner.
  EXPECT_EQ(owner([&] { main.reset(); }), nullptr) << "once the main window is gone";
}

TEST(ErrorBox, ActiveWindowAndFocusedControlComeBackAndTheGrabIsReleased) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* first = new QLineEdit(&window);
  auto* second = new QLineEdit(&window);
  layout->addWidget(first);
  layout->addWidget(second);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  // The second field is focused, not the first, so that focus falling back to the first field of
  // the window would be noticed.
  second->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), second);
  first->grabMouse();

  WhileBoxIsOpen([&](TErrorBox* box) {
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowActive(box));
    EXPECT_EQ(QApplication::activeWindow(), box);
  });
  ShowErrorBox("Host not found.");

  // The window system gives activation back some time after the box closes, so this waits for it;
  // the focused control is meaningful only once the window is active.
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }));
  EXPECT_EQ(QApplication::focusWidget(), second);
}

}  // namespace
