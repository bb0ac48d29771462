#include "widgets/application.h"

#include <gtest/gtest.h>
#include <QDialog>
#include <QFontDatabase>
#include <QMenu>
#include <QTimer>

#include <stdexcept>
#include <string>
#include <vector>

#include "widgets/error_box.h"
#include "widgets/quote_memo.h"

void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}
void PrintTo(const QFont& font, std::ostream* out) {
  *out << font.toString().toStdString();
}

namespace {

using widgets::TApplication;
using Log = std::vector<std::string>;

// Records the text of every error box and closes it with OK as soon as it is up.
class TErrorBoxes {
 public:
  TErrorBoxes() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (auto* box = qobject_cast<widgets::TErrorBox*>(QApplication::activeModalWidget())) {
        Shown.push_back(box->text());
        box->accept();
      }
    });
    timer_.start(5);
  }

  std::vector<QString> Shown;

 private:
  QTimer timer_;
};

[[noreturn]] void Fail(const char* message) {
  throw std::runtime_error(message);
}

TEST(Boundary, AnErrorAtTheOutermostHandlerIsShownOnceAndGoesNoFurther) {
  TErrorBoxes boxes;
  Log log;
  TApplication::Dispatch([&] {
    log.push_back("handler");
    Fail("Host not found");
  });
  log.push_back("after");
  EXPECT_EQ(log, (Log{"handler", "after"}));
  EXPECT_EQ(boxes.Shown, std::vector<QString>{"Host not found."});
}

TEST(Boundary, AnErrorInsideACallIntoQtEndsTheHandlerThatMadeIt) {
  TErrorBoxes boxes;
  Log log;
  TApplication::Dispatch([&] {
    log.push_back("handler");
    TApplication::Resume([&] {
      // Qt sends two events to our handlers before the call returns; the first one fails.
      TApplication::Dispatch([&] {
        log.push_back("first event");
        Fail("Read timed out");
      });
      log.push_back("Qt goes on");
      TApplication::Dispatch([&] { log.push_back("second event"); });
    });
    log.push_back("handler after the call");
  });
  EXPECT_EQ(log, (Log{"handler", "first event", "Qt goes on"}));
  EXPECT_EQ(boxes.Shown, std::vector<QString>{"Read timed out."});
}

TEST(Boundary, AnErrorNoResumeTookUpIsShownBeforeALaterOne) {
  TErrorBoxes boxes;
  Log log;
  TApplication::Dispatch([&] {
    TApplication::Dispatch([] { Fail("first"); });  // as from a call into Qt made bare
    log.push_back("handler goes on");
    Fail("second");
  });
  EXPECT_EQ(log, Log{"handler goes on"});
  EXPECT_EQ(boxes.Shown, std::vector<QString>{"first."});
}

TEST(Boundary, ResumeWithNoHandlerRunningHandsTheErrorToItsCaller) {
  TErrorBoxes boxes;
  EXPECT_THROW(TApplication::Resume([] { TApplication::Dispatch([] { Fail("load failed"); }); }),
               std::runtime_error);
  EXPECT_TRUE(boxes.Shown.empty());
  // Nothing stays held for the next handler.
  TApplication::Dispatch([] {});
  EXPECT_TRUE(boxes.Shown.empty());
}

TEST(Boundary, AModalLoopInsideAHandlerShowsItsOwnErrors) {
  TErrorBoxes boxes;
  Log log;
  QDialog dialog;
  TApplication::Dispatch([&] {
    // Input the user gives inside the dialog is caused by no handler around it.
    QTimer::singleShot(0, &dialog, [&] {
      TApplication::Dispatch([] { Fail("inside the dialog"); });
      log.push_back(std::to_string(boxes.Shown.size()) + " box while the dialog is open");
      dialog.accept();
    });
    TApplication::ExecModal(dialog);
    log.push_back("handler after the dialog");
  });
  EXPECT_EQ(log, (Log{"1 box while the dialog is open", "handler after the dialog"}));
  EXPECT_EQ(boxes.Shown, std::vector<QString>{"inside the dialog."});
}

TEST(Application, TheQuoteViewsFontIsTheApplicationsAndBoxesKeepThePlatforms) {
  EXPECT_EQ(QApplication::font(), widgets::QuoteViewFont());
  const QFont platform = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  // A widget takes the font of its class when it is polished, just before it is first shown.
  QMenu menu;
  menu.ensurePolished();
  EXPECT_EQ(menu.font(), platform);
  widgets::TErrorBox box(QStringLiteral("text"));
  box.ensurePolished();
  EXPECT_EQ(box.font(), platform);
}

}  // namespace
