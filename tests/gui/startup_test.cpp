// Start-up: the two loads before the window shows, the state they leave, and each way they fail.
#include <gtest/gtest.h>

#include "gui_fixture.h"
#include "quotes/text.h"
#include "quotes/win1251.h"
#include "widgets/link_label.h"
#include "widgets/quote_memo.h"
#include "widgets/spin_edit.h"

namespace guitest {
namespace {

// Builds the main form against a local test site and checks what its two start-up loads leave
// behind. Each test first sets up the site, with overridden answers where a load should fail, then
// a modal watcher, then the form, because MakeForm already performs the loads and may raise error
// boxes. The request list, the watcher's errors, the memo text and a snapshot of the pager
// controls are then compared with what is expected.
const std::string Newest = "/index/" + std::to_string(demo::LatestPageCount);

struct TPagerState {
  QString spinText;
  std::int32_t spinMin, spinMax;
  bool spin, spinlb, next, lbspin, lbspinlb;
};

// Reads !isHidden() instead of isVisible(): these tests never show the form, and a child of an
// unshown window is not visible whatever its own setting. The field named next comes from Label26.
TPagerState PagerState(const TForm1& form) {
  return {form.Spin->Text(),        form.Spin->MinValue(),     form.Spin->MaxValue(),
          !form.Spin->isHidden(),   !form.spinlb->isHidden(),  !form.Label26->isHidden(),
          !form.lbspin->isHidden(), !form.lbspinlb->isHidden()};
}

// Compares field by field so that a failure names the control that differs.
void ExpectPagers(const TForm1& form, const TPagerState& want) {
  const TPagerState got = PagerState(form);
  EXPECT_EQ(got.spinText, want.spinText);
  EXPECT_EQ(got.spinMin, want.spinMin);
  EXPECT_EQ(got.spinMax, want.spinMax);
  EXPECT_EQ(got.spin, want.spin);
  EXPECT_EQ(got.spinlb, want.spinlb);
  EXPECT_EQ(got.next, want.next);
  EXPECT_EQ(got.lbspin, want.lbspin);
  EXPECT_EQ(got.lbspinlb, want.lbspinlb);
}

// What the pager controls look like when start-up ended early.
TPagerState DesignState(const QString& spinText, std::int32_t min, std::int32_t max) {
  return {spinText, min, max, true, true, false, true, true};
}

TEST(StartUp, LoadsIndexThenTheNewestPageAndShowsItsPager) {
  TTestSite site;
  TModalWatcher watcher;
  const auto form = MakeForm(site.BaseAddress());

  EXPECT_EQ(site.Requests(), (std::vector<std::string>{"/index", Newest}));
  EXPECT_TRUE(watcher.Errors.empty());
  EXPECT_EQ(form->memo1->Text(), ExpectedView(Newest, quotes::qsLatest));
  EXPECT_FALSE(RatingMode);
  const QString n = QString::number(demo::LatestPageCount);
  // On the newest page Spin and its label show, while Label26 and the lbspin pair are hidden.
  ExpectPagers(*form, {n, 1, demo::LatestPageCount, true, true, false, false, false});
  EXPECT_EQ(form->lbspin->Text(), "1");
  EXPECT_EQ(form->lbspin->MinValue(), 1);
  EXPECT_EQ(form->lbspin->MaxValue(), 2);
  EXPECT_EQ(form->windowTitle(), "Quotvane v1.0");
}

TEST(StartUp, NoServerGivesOneErrorBoxAndTheDesignState) {
  TTestSite site;
  const std::string closed = "http://127.0.0.1:1";  // nothing listens on port 1
  TModalWatcher watcher;
  const auto form = MakeForm(closed);

  // Exactly one entry: a second load tried after the first failure would have added another.
  EXPECT_EQ(watcher.Errors, (std::vector<QString>{"Socket Error # 10061\nConnection refused."}));
  EXPECT_EQ(form->memo1->Text(), "");
  EXPECT_FALSE(RatingMode);
  ExpectPagers(*form, DesignState("0", 0, 0));
  EXPECT_EQ(form->lbspin->Text(), "1");
}

TEST(StartUp, PageWithoutCountNamesTheTakenTextAndKeepsTheQuotes) {
  TTestSite site;
  // Page 3 stands in for the index, so the memo check can tell this text from the newest page.
  std::string page = demo::RoutePage("/index/3").Body;
  const auto label = page.find(quotes::win1251::Pages);
  ASSERT_NE(label, std::string::npos);
  page.replace(label, quotes::win1251::Pages.size(), "Pages...");
  site.Override("/index", 200, page);
  TModalWatcher watcher;
  const auto form = MakeForm(site.BaseAddress());

  // Cut from the altered page, so the expected message follows whatever markup the page has there.
  const std::string taken(quotes::Substring(page, 22, 3));
  EXPECT_EQ(watcher.Errors,
            (std::vector<QString>{QString::fromLatin1("'%1' is not a valid integer value.")
                                      .arg(QString::fromLatin1(taken))}));
  // The unreadable count ends start-up before the second load is requested.
  EXPECT_EQ(site.Requests(), (std::vector<std::string>{"/index"}));
  EXPECT_EQ(form->memo1->Text(), ExpectedView("/index/3", quotes::qsLatest));
  ExpectPagers(*form, DesignState("0", 0, 0));
}

TEST(StartUp, FailedSecondLoadKeepsTheFirstPageAndTheCount) {
  TTestSite site;
  site.Override(Newest, 404, "gone");
  // Page 5 served as the index makes a kept first page distinguishable from the newest one.
  site.Override("/index", 200, demo::RoutePage("/index/5").Body);
  TModalWatcher watcher;
  const auto form = MakeForm(site.BaseAddress());

  EXPECT_EQ(watcher.Errors, (std::vector<QString>{"HTTP/1.1 404 Not Found."}));
  EXPECT_EQ(form->memo1->Text(), ExpectedView("/index/5", quotes::qsLatest));
  // The count came with the first page, so the text and bounds are already set, but the controls'
  // visibility is still that of the design state.
  ExpectPagers(*form,
               DesignState(QString::number(demo::LatestPageCount), 1, demo::LatestPageCount));
}

}  // namespace
}  // namespace guitest
