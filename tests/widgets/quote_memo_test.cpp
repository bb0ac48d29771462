/*
 * Checks a read-only quote view that holds its text twice: a store with the exact bytes written,
 * and a screen text decoded from Windows-1251 with uniform line ends. Writes change the store at
 * once, while the screen follows when the event loop runs or SyncDisplay is called, so a test must
 * do one of these before it looks at the screen. Store and decoding tests need no visible window;
 * keyboard, menu and scroll bar tests share a shown and focused view.
 */
#include "widgets/quote_memo.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "widgets/win1251.h"

// GoogleTest finds a printer in the namespace of the printed type. QString is in the global one,
// so this stays outside the unnamed namespace.
void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace {

using widgets::TQuoteMemo;

// Test literals are UTF-8, while the store takes Windows-1251 bytes; Cyrillic text has to pass
// through here before it is written.
std::string Bytes(const QString& text) {
  return widgets::ToWin1251(text);
}

std::string AllByteValues() {
  std::string bytes;
  // The counter is an int because an 8-bit one could never reach 256 and the loop would not end.
  for (int value = 0; value < 256; ++value) {
    bytes.push_back(static_cast<char>(value));
  }
  return bytes;
}

TEST(QuoteMemoStore, AppendedLinesReadBackByteForByte) {
  const std::vector<std::string> lines = {
      "plain",
      std::string("\n\r", 2),              // the closing line of a quote block
      std::string("a\rb\nc\r\nd", 8),      // line breaks inside one line
      std::string("nul\0inside", 10),      // NUL is a byte like any other
      "\x80\x98\xA8\xB8\xC0\xDF\xE0\xFF",  // upper half, undefined 0x98 included
      "",                                  // an empty line
  };
  TQuoteMemo memo;
  std::string expected;
  for (const std::string& line : lines) {
    memo.AppendLine(line);
    // The line end is added whatever the line holds: "\n\r" is stored as LF CR CR LF, and an empty
    // line as CR LF alone. Comparing after each append shows which line went wrong.
    expected += line + "\r\n";
    ASSERT_EQ(memo.Text(), expected);
  }
}

TEST(QuoteMemoStore, SetTextAndClearStoreExactly) {
  TQuoteMemo memo;
  memo.AppendLine("old");
  // Unlike AppendLine, SetText adds no line end, and it replaces what was there. The empty text
  // comes last, so it has to remove a text that is not empty.
  for (const std::string& text : {AllByteValues(), std::string("\r\r\n\n\r", 5), std::string()}) {
    memo.SetText(text);
    EXPECT_EQ(memo.Text(), text);
  }
  memo.SetText("x\r\n");
  memo.Clear();
  EXPECT_EQ(memo.Text(), "");
  memo.AppendLine("after clear");
  EXPECT_EQ(memo.Text(), "after clear\r\n");
}

TEST(QuoteMemoStore, AppendBeyondCapacityFailsAndLeavesTheText) {
  struct Case {
    std::size_t capacity;
    std::string before;
    std::string line;
    bool fits;
  };
  const std::vector<Case> cases = {
      {10, "", "12345678", true},       // line + CR LF fill it exactly
      {10, "", "123456789", false},     // CR LF would not fit
      {10, "1234\r\n", "12", true},     // exactly full afterwards
      {10, "1234\r\n", "123", false},   // one byte over
      {10, "12345678\r\n", "", false},  // full: not even an empty line
      {1, "", "", false},               // smaller than a line end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "capacity " << c.capacity << ", line '" << c.line << "'");
    TQuoteMemo memo(nullptr, c.capacity);
    memo.SetText(c.before);
    if (c.fits) {
      memo.AppendLine(c.line);
      EXPECT_EQ(memo.Text(), c.before + c.line + "\r\n");
    } else {
      // The message is checked as well as the type, so the exception is caught by hand.
      try {
        memo.AppendLine(c.line);
        ADD_FAILURE() << "append did not fail";
      } catch (const quotes::ELineInsertionError& error) {
        EXPECT_STREQ(error.what(), "RichEdit line insertion error");
      }
      // A failed append must not leave a part behind, neither the line without its CR LF nor its
      // first bytes.
      EXPECT_EQ(memo.Text(), c.before);
    }
  }
}

TEST(QuoteMemoScreen, ScreenTextDecodesAndBreaksLines) {
  struct Case {
    std::string bytes;
    QString screen;
  };
  const std::vector<Case> cases = {
      {Bytes("Цитата дня"), "Цитата дня"},
      {"a\r\nb", "a\nb"},
      {"a\rb", "a\nb"},                        // a lone CR ends a line
      {"a\nb", "a\nb"},                        // and so does a lone LF
      {"text\r\n\n\r\r\n*", "text\n\n\n\n*"},  // quote block end: three empty lines
      {"a\r\r\nb", "a\n\nb"},
      {std::string("a\0b", 3), "ab"},
      {"", ""},
  };
  // CR LF counts as one line end, and a CR or LF outside such a pair as one each. In the quote
  // block end, "\r\n\n\r\r\n" splits into CR LF, LF, CR and CR LF, which gives four line ends. A
  // NUL byte is kept in the store but left out on the screen.
  for (const Case& c : cases) {
    EXPECT_EQ(widgets::ScreenText(c.bytes), c.screen) << c.bytes;
  }
}

TEST(QuoteMemoStore, TakesAsMuchTextAsTheQuoteViewCapacityAndNoMore) {
  TQuoteMemo memo;
  quotes::TStringQuoteView plain;
  // Both views run through the same base interface, so the widget and the plain string view must
  // agree on the limit.
  for (quotes::TQuoteView* view : std::initializer_list<quotes::TQuoteView*>{&memo, &plain}) {
    view->SetText(std::string(quotes::QuoteViewCapacity - 10, 'x'));
    // Eight characters and CR LF use up the ten bytes left. The empty line after it needs two more
    // and must fail.
    view->AppendLine("12345678");
    EXPECT_EQ(view->Text().size(), quotes::QuoteViewCapacity);
    EXPECT_THROW(view->AppendLine(""), quotes::ELineInsertionError);
    view->Clear();
  }
}

TEST(QuoteMemoScreen, ALargeViewGathersItsLinesIntoParagraphs) {
  std::string bytes;
  std::string perLine;
  // Stops at the first size above the limit up to which each line has its own paragraph. The line
  // ends take turns, and a CR is followed by a digit, never by LF, so no two of them merge into
  // one.
  for (int i = 0; bytes.size() <= widgets::ScreenParagraphPerLineUpTo; ++i) {
    const std::string line = std::to_string(i);
    bytes += line + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\r" : "\n");
    perLine += line + "\n";
  }
  const QString screen = widgets::ScreenText(bytes);
  const qsizetype lines = screen.count(QChar::LineSeparator) + screen.count(u'\n');
  EXPECT_EQ(lines, std::count(perLine.begin(), perLine.end(), '\n'));
  // A full group of lines ends its paragraph with LF; the other line ends are line separators.
  // Whole division drops the last, incomplete group, which has no LF yet.
  EXPECT_EQ(screen.count(u'\n'), lines / widgets::ScreenLinesPerParagraph);
  // Numbering starts at 0, so the first LF directly after "63" means that the first paragraph
  // holds 64 lines. The 2 skips the two digits.
  EXPECT_EQ(screen.indexOf(u'\n'), screen.indexOf(QStringLiteral("63")) + 2);
  // The screen's own text, and so what is copied, has every line end as LF again.
  TQuoteMemo memo;
  memo.SetText(bytes);
  memo.SyncDisplay();
  EXPECT_EQ(memo.toPlainText(), QString::fromLatin1(perLine));
  EXPECT_EQ(memo.Text(), bytes);
}

TEST(QuoteMemoScreen, ShowsTheStoreOncePerBatchAfterTheOperations) {
  TQuoteMemo memo;
  int screen_writes = 0;
  QObject::connect(&memo, &QPlainTextEdit::textChanged, [&] { ++screen_writes; });

  memo.SetText(Bytes("одна"));
  QCoreApplication::processEvents();
  EXPECT_EQ(memo.toPlainText(), "одна");
  // One refresh may emit textChanged more than once, so its count is measured here and used as the
  // unit below.
  const int writes_per_sync = screen_writes;
  ASSERT_GT(writes_per_sync, 0);

  memo.Clear();
  for (int i = 0; i < 50; ++i) {
    memo.AppendLine(Bytes("строка ") + std::to_string(i));
  }
  EXPECT_EQ(memo.toPlainText(), "одна") << "the screen followed before the batch ended";
  QCoreApplication::processEvents();
  // The clear and the fifty appends together cost a single refresh.
  EXPECT_EQ(screen_writes, 2 * writes_per_sync);
  EXPECT_EQ(memo.document()->blockCount(), 51);  // 50 lines and the empty one after the last
  EXPECT_EQ(memo.document()->findBlockByNumber(49).text(), "строка 49");
}

TEST(QuoteMemoScreen, SyncDisplayShowsAtOnceAndOnlyWhenBehind) {
  TQuoteMemo memo;
  int screen_writes = 0;
  QObject::connect(&memo, &QPlainTextEdit::textChanged, [&] { ++screen_writes; });
  memo.AppendLine("first");
  // Two writes before one sync: the screen must show the state after the last, with no trace of
  // "first".
  memo.SetText("second\rline");
  memo.SyncDisplay();
  EXPECT_EQ(memo.toPlainText(), "second\nline");
  const int after_sync = screen_writes;
  memo.SyncDisplay();
  QCoreApplication::processEvents();  // the queued refresh finds nothing to do
  EXPECT_EQ(screen_writes, after_sync);
}

TEST(QuoteMemoScreen, ViewSettings) {
  TQuoteMemo memo;
  EXPECT_TRUE(memo.isReadOnly());
  EXPECT_TRUE(memo.textInteractionFlags() & Qt::TextSelectableByKeyboard);
  EXPECT_TRUE(memo.textInteractionFlags() & Qt::TextSelectableByMouse);
  EXPECT_FALSE(memo.textInteractionFlags() & Qt::TextEditable);
  EXPECT_EQ(memo.frameShape(), QFrame::NoFrame);
  EXPECT_EQ(memo.lineWrapMode(), QPlainTextEdit::WidgetWidth);
  EXPECT_EQ(memo.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(memo.palette().color(QPalette::Base), QColor(255, 255, 255));
  EXPECT_EQ(memo.font().pixelSize(), 12);
}

// A shown, focused view for the keyboard and scroll bar tests.
class ShownQuoteMemo : public testing::Test {
 protected:
  // Key events and focus need an active window, so the wait comes before setFocus.
  void SetUp() override {
    memo_.resize(300, 120);
    memo_.show();
    memo_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&memo_));
    memo_.setFocus();
  }

  // Syncs at once, so that a test can send keys without first running the event loop.
  void Show(const QString& text) {
    memo_.SetText(Bytes(text));
    memo_.SyncDisplay();
  }

  TQuoteMemo memo_;
};

TEST_F(ShownQuoteMemo, TypingPastingCuttingAndDeletingChangeNothing) {
  Show("первая\r\nвторая");
  // A known clipboard text serves twice: the paste keys have something to insert, and a cut that
  // worked would replace it.
  QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
  const std::string before = memo_.Text();

  // With everything selected, a single key that got through would wipe the whole text and could
  // not go unnoticed.
  QTest::keyClick(&memo_, Qt::Key_A, Qt::ControlModifier);  // select all first
  QTest::keyClicks(&memo_, QStringLiteral("typed"));
  QTest::keyClick(&memo_, Qt::Key_Return);
  QTest::keyClick(&memo_, Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(&memo_, Qt::Key_Insert, Qt::ShiftModifier);
  QTest::keyClick(&memo_, Qt::Key_X, Qt::ControlModifier);
  QTest::keyClick(&memo_, Qt::Key_Delete);
  QTest::keyClick(&memo_, Qt::Key_Backspace);
  QTest::keyClick(&memo_, Qt::Key_Z, Qt::ControlModifier);
  QCoreApplication::processEvents();

  EXPECT_EQ(memo_.Text(), before);
  EXPECT_EQ(memo_.toPlainText(), "первая\nвторая");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "pasted") << "cut took the text away";
}

TEST_F(ShownQuoteMemo, SelectAllAndCopyPutTheTextOnTheClipboard) {
  Show("первая\r\nвторая\rтретья");
  // Emptied first, so that text left by an earlier test cannot pass for the copy.
  QGuiApplication::clipboard()->clear();
  QTest::keyClick(&memo_, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(&memo_, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "первая\nвторая\nтретья");
}

TEST_F(ShownQuoteMemo, KeyboardExtendsTheSelection) {
  Show("слово");
  QTest::keyClick(&memo_, Qt::Key_Home, Qt::ControlModifier);
  QTest::keyClick(&memo_, Qt::Key_Right, Qt::ShiftModifier);
  QTest::keyClick(&memo_, Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(memo_.textCursor().selectedText(), "сл");
}

TEST_F(ShownQuoteMemo, ContextMenuOffersNothingThatEdits) {
  Show("текст");
  const std::unique_ptr<QMenu> menu(memo_.createStandardContextMenu());
  // These are the object names Qt gives its standard actions. The empty name lets separators
  // through; cut, paste, delete and undo have names of their own and would fail.
  const std::set<QString> allowed = {"edit-copy", "select-all", "link-copy", ""};
  for (const QAction* action : menu->actions()) {
    EXPECT_TRUE(allowed.count(action->objectName())) << action->objectName().toStdString();
  }
}

TEST_F(ShownQuoteMemo, VerticalScrollBarOnlyWhileTheTextIsTaller) {
  Show("короткий текст");
  // The scroll bar's visibility is settled by layout events, which have to run before it is read.
  QCoreApplication::processEvents();
  EXPECT_FALSE(memo_.verticalScrollBar()->isVisible());

  QString tall;
  // Forty lines in a 12 pixel font need at least 480 pixels, far more than the 120 of the view.
  for (int i = 0; i < 40; ++i) {
    tall += QStringLiteral("строка %1\r\n").arg(i);
  }
  Show(tall);
  QCoreApplication::processEvents();
  EXPECT_TRUE(memo_.verticalScrollBar()->isVisible());
  EXPECT_FALSE(memo_.horizontalScrollBar()->isVisible());
}

}  // namespace
