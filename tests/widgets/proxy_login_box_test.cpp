/*
 * Answers a modal login box as a user would and checks what Ask gives back. Ask returns when the
 * box closes, so each block first queues its actions with WhileBoxIsOpen and then calls Ask. One
 * prompt serves three requests: one confirmed, one cancelled by button, one by Escape.
 */
#include "widgets/proxy_login_box.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

using widgets::TProxyLoginBox;

// Runs `act` on the box once it is up.
void WhileBoxIsOpen(const std::function<void(TProxyLoginBox&)>& act) {
  // The zero timer fires in the box's own event loop, after this function has returned, so act is
  // captured by copy.
  QTimer::singleShot(0, [act] {
    auto* box = qobject_cast<TProxyLoginBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr) << "no login box is open";
    ASSERT_TRUE(QTest::qWaitForWindowActive(box));
    act(*box);
  });
}

QString Question(const TProxyLoginBox& box) {
  return box.findChild<QLabel*>()->text();
}

TEST(ProxyLoginBox, GivesWhatTheUserTypesAndNothingOnCancel) {
  const auto prompt = widgets::MakeProxyLoginPrompt();
  WhileBoxIsOpen([](TProxyLoginBox& box) {
    EXPECT_EQ(box.windowTitle(), "Quotvane");
    EXPECT_EQ(Question(box),
              "The proxy 127.0.0.1:3128 asks for a user name and password for Basic sign-in.");
    EXPECT_EQ(box.Password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(QApplication::focusWidget(), box.User);
    box.User->insert(QString::fromUtf8("пользователь"));
    QTest::keyClick(box.User, Qt::Key_Tab);
    // Typing goes to whatever has the focus, so the password arriving in the result also proves
    // the tab order. The colon, which separates name and password in Basic sign-in, must come
    // through unchanged.
    QTest::keyClicks(QApplication::focusWidget(), "se:cret");
    EXPECT_EQ(box.Password->displayText().contains("se:cret"), false) << "the password shows";
    QTest::keyClick(box.Password, Qt::Key_Return);
  });
  const auto given = prompt->Ask("127.0.0.1:3128", "Basic", false);
  ASSERT_TRUE(given.has_value());
  EXPECT_EQ(given->User, "пользователь");
  EXPECT_EQ(given->Password, "se:cret");

  WhileBoxIsOpen([](TProxyLoginBox& box) {
    EXPECT_EQ(Question(box),
              "The proxy [::1]:8080 refused the user name and password for NTLM sign-in. Enter "
              "them again. Give the user name as DOMAIN\\user or user@domain.");
    EXPECT_EQ(box.User->placeholderText(), "DOMAIN\\user");
    QTest::keyClicks(box.User, "u");
    box.Buttons->button(QDialogButtonBox::Cancel)->click();
  });
  // The last argument, true, marks an earlier answer as refused and selects the wording that asks
  // again.
  EXPECT_FALSE(prompt->Ask("[::1]:8080", "NTLM", true).has_value());

  WhileBoxIsOpen([](TProxyLoginBox& box) { QTest::keyClick(&box, Qt::Key_Escape); });
  EXPECT_FALSE(prompt->Ask("[::1]:8080", "Digest", false).has_value());
}

}  // namespace
