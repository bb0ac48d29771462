// What the window tests share: a sample site on loopback whose answers a test can override and
// whose requests it can read back, and a watcher that closes modal boxes and records them.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Unit1.h"
#include "Unit2.h"
#include "demo/http_server.h"

namespace guitest {

// The bundled sample site on a free loopback port. Every request target is logged; an overridden
// target gets its own answer, any other gets SitePage.
class TTestSite {
 public:
  TTestSite();

  std::string BaseAddress() const;
  std::vector<std::string> Requests();
  void ClearRequests();
  void Override(const std::string& target, int status, std::string body);

 private:
  std::mutex mutex_;
  std::vector<std::string> requests_;
  std::map<std::string, demo::TRoutedPage> overrides_;
  demo::THttpServer server_;
};

// Polls for modal boxes while a test runs: an error box is recorded and closed with OK, the
// About box is recorded and closed with its OK button.
class TModalWatcher : public QObject {
 public:
  TModalWatcher();

  std::vector<QString> Errors;  // each error box's text as shown
  int AboutBoxShowings = 0;
  // Run while the About box or an error box is open, before it is closed. They may wait: the
  // watcher looks at no other box meanwhile.
  std::function<void()> WhileAboutBoxOpen;
  std::function<void()> WhileErrorBoxOpen;

 private:
  void Poll();
  QTimer timer_;
  bool polling_ = false;
};

// The window as the program creates it, against `site`, with the unit-level state reset first.
std::unique_ptr<TForm1> MakeForm(const std::string& baseAddress);

// The page the test site answers `target` with when it is not overridden: pages past the site's
// own counts still answer (with its first latest page), so tests can page anywhere.
demo::TRoutedPage SitePage(std::string_view target);

// Mouse input as the window system delivers it: through `window`'s native window, where Qt keeps
// track of what is pressed, at the centre of `control`, a control inside it.
void PressInWindow(QWidget& window, const QWidget* control);
void ReleaseInWindow(QWidget& window, const QWidget* control);
void ClickInWindow(QWidget& window, const QWidget* control);

// The view text that the site's page at `target` gives, extracted with `section`'s parameters.
std::string ExpectedView(const std::string& target, quotes::TQuoteSectionId section);

}  // namespace guitest
