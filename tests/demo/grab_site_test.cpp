// The program's loading path against the in-process sample site: every section through Grab with
// the real HTTP client, on one kept-alive connection that carries the site's cookie back.
#include <gtest/gtest.h>

#include <string>

#include "demo/demo_site.h"
#include "demo/routes.h"
#include "expected_view.h"
#include "net/http_client.h"
#include "quotes/grab.h"
#include "quotes/page_count.h"
#include "quotes/quote_view.h"
#include "quotes/section_table.h"

namespace {

using quotes::TQuoteSectionId;

class DemoGrab : public ::testing::Test {
 protected:
  // Loads `url` as the program does and checks the status line and the quotes in the view.
  void GrabAndCheck(const std::string& url, TQuoteSectionId section) {
    const quotes::TQuoteSection& s = quotes::SectionTable[section];
    quotes::Grab(http_, view_, pageText_, url, quotes::TExtractionParams::Of(s));
    ++requests_;
    EXPECT_EQ(http_.ResponseText(), "HTTP/1.1 200 OK") << url;
    const std::string target = url.substr(site_.BaseAddress().size());
    EXPECT_EQ(pageText_, demo::RoutePage(target).Body) << url;
    const std::optional<demo::TPageAddress> address = demo::ParsePageAddress(target);
    ASSERT_TRUE(address) << url;
    EXPECT_EQ(view_.Text(),
              demo_test::ExpectedView(demo::QuotesOn(address->Section, address->Page), s.Marker))
        << url;
  }

  std::string Url(TQuoteSectionId section, std::int32_t page) {
    return quotes::BuildSectionUrl(section, page, random_, site_.BaseAddress());
  }

  demo::TDemoSite site_;
  net::THttpClient http_;
  quotes::TStringQuoteView view_;
  std::string pageText_;
  quotes::TAbyssRandom random_;
  std::uint64_t requests_ = 0;
};

TEST_F(DemoGrab, EverySectionLoadsOnOneConnectionWithTheCookie) {
  // Start-up: the start page, its page count, then the page the count names.
  GrabAndCheck(quotes::StartupAddress(site_.BaseAddress()), quotes::qsLatest);
  const std::int32_t latestPages =
      quotes::ReadPageCount(pageText_, *quotes::SectionTable[quotes::qsLatest].PageCountRule);
  EXPECT_EQ(latestPages, demo::LatestPageCount);
  GrabAndCheck(Url(quotes::qsLatest, latestPages), quotes::qsLatest);
  GrabAndCheck(Url(quotes::qsLatest, 1), quotes::qsLatest);

  GrabAndCheck(Url(quotes::qsRandom, 0), quotes::qsRandom);
  GrabAndCheck(Url(quotes::qsBest, 0), quotes::qsBest);
  GrabAndCheck(Url(quotes::qsByRating, 1), quotes::qsByRating);
  GrabAndCheck(Url(quotes::qsByRating, latestPages), quotes::qsByRating);
  for (int i = 0; i < 3; ++i) {
    GrabAndCheck(Url(quotes::qsAbyss, 0), quotes::qsAbyss);  // "А ДАЛЬШЕ?!" loads another batch
  }
  GrabAndCheck(Url(quotes::qsAbyssTop, 0), quotes::qsAbyssTop);

  // The abyss-best link: page 1, its count, then the last page.
  GrabAndCheck(Url(quotes::qsAbyssBest, 1), quotes::qsAbyssBest);
  const std::int32_t bestPages =
      quotes::ReadPageCount(pageText_, *quotes::SectionTable[quotes::qsAbyssBest].PageCountRule);
  EXPECT_EQ(bestPages, demo::AbyssBestPageCount);
  GrabAndCheck(Url(quotes::qsAbyssBest, bestPages), quotes::qsAbyssBest);

  const demo::TServerStats stats = site_.Stats();
  EXPECT_EQ(stats.Connections, 1u);
  EXPECT_EQ(stats.Requests, requests_);
  EXPECT_EQ(stats.VisitorRequests, requests_ - 1);  // every request after the first
}

TEST_F(DemoGrab, PageOutsideTheSiteFailsWithTheStatusLineAndKeepsTheView) {
  GrabAndCheck(Url(quotes::qsBest, 0), quotes::qsBest);
  const std::string shown = view_.Text();
  const std::string page = pageText_;
  try {
    quotes::Grab(http_, view_, pageText_, Url(quotes::qsLatest, demo::LatestPageCount + 1),
                 quotes::TExtractionParams::Of(quotes::SectionTable[quotes::qsLatest]));
    ADD_FAILURE() << "a missing page must fail";
  } catch (const std::exception& error) {
    EXPECT_STREQ(error.what(), "HTTP/1.1 404 Not Found");
  }
  EXPECT_EQ(view_.Text(), shown);
  EXPECT_EQ(pageText_, page);
}

}  // namespace
