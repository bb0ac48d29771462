/*
 * Answers page loads from a local server, closes modal boxes and sends mouse input through the
 * native window. Each request is logged, then answered from the overrides or else by SitePage;
 * ExpectedView extracts the expected text from that same SitePage body. The watcher works only
 * while an event loop runs, a modal box's own loop included.
 */
#include "gui_fixture.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTest>

#include "demo/routes.h"
#include "quotes/extraction.h"
#include "widgets/error_box.h"

namespace guitest {

// A target that the site does not answer with 200 gets the first latest page, so a test that wants
// a 404 must use Override.
demo::TRoutedPage SitePage(std::string_view target) {
  demo::TRoutedPage page = demo::RoutePage(target);
  return page.Status == 200 ? page : demo::RoutePage("/index/1");
}

TTestSite::TTestSite()
    : server_(0, [this](std::string_view target) {
        // server_ is declared last, so the mutex, log and overrides exist before this handler can
        // run and outlive the server.
        std::lock_guard lock(mutex_);
        requests_.emplace_back(target);
        const auto found = overrides_.find(std::string(target));
        if (found != overrides_.end()) {
          return found->second;
        }
        return SitePage(target);
      }) {}

std::string TTestSite::BaseAddress() const {
  return "http://127.0.0.1:" + std::to_string(server_.Port());
}

std::vector<std::string> TTestSite::Requests() {
  std::lock_guard lock(mutex_);
  return requests_;
}

void TTestSite::ClearRequests() {
  std::lock_guard lock(mutex_);
  requests_.clear();
}

void TTestSite::Override(const std::string& target, int status, std::string body) {
  std::lock_guard lock(mutex_);
  overrides_[target] = demo::TRoutedPage{status, std::move(body)};
}

TModalWatcher::TModalWatcher() {
  connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
  timer_.start(5);
}

void TModalWatcher::Poll() {
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr || polling_) {
    return;
  }
  // A hook may run the event loop, where the timer calls Poll again; the flag makes that inner
  // call return at once.
  const QScopedValueRollback<bool> polling(polling_, true);
  if (auto* box = qobject_cast<widgets::TErrorBox*>(modal)) {
    Errors.push_back(box->text());
    // The hook may have destroyed the box; the QPointer is null then and accept is skipped.
    const QPointer<widgets::TErrorBox> open(box);
    if (WhileErrorBoxOpen) {
      WhileErrorBoxOpen();
    }
    if (open) {
      open->accept();
    }
  } else if (auto* about = qobject_cast<TAboutBox*>(modal)) {
    ++AboutBoxShowings;
    if (WhileAboutBoxOpen) {
      WhileAboutBoxOpen();
    }
    about->OKButton->click();
  }
}

std::unique_ptr<TForm1> MakeForm(const std::string& baseAddress) {
  // These globals outlive a form, so one test's values would otherwise carry into the next.
  PageText.clear();
  RatingMode = false;
  return std::make_unique<TForm1>(baseAddress);
}

std::string ExpectedView(const std::string& target, quotes::TQuoteSectionId section) {
  quotes::TStringQuoteView view;
  quotes::ExtractQuotes(SitePage(target).Body,
                        quotes::TExtractionParams::Of(quotes::SectionTable[section]), view);
  return view.Text();
}

namespace {

QPoint CentreInWindow(const QWidget& window, const QWidget* control) {
  return control->mapTo(&window, control->rect().center());
}

}  // namespace

void PressInWindow(QWidget& window, const QWidget* control) {
  // windowHandle() is null until the window has a native window, so show it first.
  QTest::mousePress(window.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                    CentreInWindow(window, control));
}

void ReleaseInWindow(QWidget& window, const QWidget* control) {
  QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      CentreInWindow(window, control));
}

void ClickInWindow(QWidget& window, const QWidget* control) {
  QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                    CentreInWindow(window, control));
}

}  // namespace guitest
