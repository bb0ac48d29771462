// Which addresses the sample site answers, and that its pages are the same every time.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "demo/page_layouts.h"
#include "demo/page_quotes.h"
#include "demo/routes.h"

namespace {

// The limits 137 and 12 are written out here and in the refused list (138 and 13), so changing the
// number of pages means editing both lists. Leading zeros are accepted for abyss numbers, as in
// /abyss?00042, but refused for page numbers, as in /index/01.
TEST(DemoRoutes, AnswersEverySectionAddressAndNothingElse) {
  const char* const pages[] = {
      "/index",       "/index/1",      "/index/137",   "/random",       "/best",
      "/byrating/1",  "/byrating/137", "/abyss?0",     "/abyss?7",      "/abyss?00042",
      "/abyss?99999", "/abysstop",     "/abyssbest/1", "/abyssbest/12",
  };
  for (const char* target : pages) {
    EXPECT_EQ(demo::RoutePage(target).Status, 200) << target;
  }
  // Page numbers out of range, with leading zeros or signs, trailing slashes, other cases, and
  // abyss numbers with no digits, too many or other characters name no page.
  const char* const unknown[] = {
      "",          "/",          "/index/",      "/index/0",      "/index/138",
      "/index/01", "/index/-1",  "/index/+1",    "/index/1x",     "/index?1",
      "/INDEX",    "/random/",   "/best?x",      "/byrating/0",   "/byrating/138",
      "/byrating", "/abyss",     "/abyss?",      "/abyss?123456", "/abyss?12a",
      "/abyss?-1", "/abysstop/", "/abyssbest/0", "/abyssbest/13", "/abyssbest/99999999999",
  };
  for (const char* target : unknown) {
    const demo::TRoutedPage page = demo::RoutePage(target);
    EXPECT_EQ(page.Status, 404) << target;
    EXPECT_EQ(page.Body, demo::NotFoundPage()) << target;
  }
}

// The highest page number holds the newest quotes, so the address without a number must give the
// same bytes as that page.
TEST(DemoRoutes, StartPageIsTheNewestLatestPage) {
  EXPECT_EQ(demo::RoutePage("/index").Body,
            demo::RoutePage("/index/" + std::to_string(demo::LatestPageCount)).Body);
}

TEST(DemoRoutes, SameAddressSameBytesAndOtherPagesOtherQuotes) {
  const char* const groups[][3] = {
      {"/index/1", "/index/2", "/index/136"},   {"/byrating/1", "/byrating/2", "/byrating/50"},
      {"/abyss?0", "/abyss?1", "/abyss?98999"}, {"/abyssbest/1", "/abyssbest/2", "/abyssbest/12"},
      {"/random", "/best", "/abysstop"},
  };
  for (const auto& group : groups) {
    std::set<std::string> numbers;
    std::size_t quoteCount = 0;
    for (const char* target : group) {
      // The page is built twice and compared, which would reveal content that depends on the time,
      // on chance or on an earlier call.
      EXPECT_EQ(demo::RoutePage(target).Body, demo::RoutePage(target).Body) << target;
      const auto address = demo::ParsePageAddress(target);
      // An assertion, because the address is dereferenced on the next step.
      ASSERT_TRUE(address) << target;
      for (const demo::TSampleQuote& quote : demo::QuotesOn(address->Section, address->Page)) {
        numbers.insert(quote.Number);
        ++quoteCount;
      }
    }
    // The set drops repeats, so the two counts agree only when no quote number occurs twice,
    // within one page or across the group's three pages.
    EXPECT_EQ(numbers.size(), quoteCount) << group[0];
  }
  // Neighbouring pages also show different texts, not only different numbers.
  const auto texts = [](std::int32_t page) {
    std::set<std::string_view> result;
    for (const demo::TSampleQuote& q : demo::QuotesOn(demo::TSiteSection::Latest, page)) {
      result.insert(q.Text);
    }
    return result;
  };
  const std::set<std::string_view> first = texts(1), second = texts(2);
  // The full count shows that the texts within the first page differ from one another too, and
  // that the comparison below has something to compare with.
  EXPECT_EQ(first.size(), static_cast<std::size_t>(demo::QuotesPerPage));
  for (const std::string_view text : second) {
    EXPECT_EQ(first.count(text), 0u);
  }
}

}  // namespace
