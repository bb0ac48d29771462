// The sample pages against the program's own extraction and page-count reading: every quote must
// come out with its number, date and text, and every pager must give its count.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "demo/page_layouts.h"
#include "demo/page_quotes.h"
#include "demo/routes.h"
#include "demo/sample_quotes.h"
#include "demo/win1251_encoding.h"
#include "expected_view.h"
#include "quotes/cleanup.h"
#include "quotes/extraction.h"
#include "quotes/page_count.h"
#include "quotes/quote_view.h"
#include "quotes/section_table.h"

namespace {

using demo::TSiteSection;
using quotes::TQuoteSectionId;

std::string Extracted(std::string_view page, TQuoteSectionId section) {
  quotes::TStringQuoteView view;
  quotes::ExtractQuotes(page, quotes::TExtractionParams::Of(quotes::SectionTable[section]), view);
  return view.Text();
}

// Every address of a section that the program can ask for, with the section it reads it as.
struct TSectionPages {
  TQuoteSectionId Section;
  std::vector<std::string> Targets;
};

std::vector<TSectionPages> AllPages() {
  std::vector<TSectionPages> all = {
      {quotes::qsLatest, {"/index"}}, {quotes::qsRandom, {"/random"}},
      {quotes::qsBest, {"/best"}},    {quotes::qsByRating, {}},
      {quotes::qsAbyss, {}},          {quotes::qsAbyssTop, {"/abysstop"}},
      {quotes::qsAbyssBest, {}},
  };
  for (int page = 1; page <= demo::LatestPageCount; ++page) {
    all[quotes::qsLatest].Targets.push_back("/index/" + std::to_string(page));
    all[quotes::qsByRating].Targets.push_back("/byrating/" + std::to_string(page));
  }
  for (int page = 1; page <= demo::AbyssBestPageCount; ++page) {
    all[quotes::qsAbyssBest].Targets.push_back("/abyssbest/" + std::to_string(page));
  }
  for (int k = 0; k <= demo::AbyssLargestNumber; k += 997) {
    all[quotes::qsAbyss].Targets.push_back("/abyss?" + std::to_string(k));
  }
  all[quotes::qsAbyss].Targets.push_back("/abyss?99999");
  return all;
}

TEST(DemoLayout, EveryPageGivesExactlyItsQuotesToTheExtraction) {
  for (const TSectionPages& section : AllPages()) {
    const std::string_view marker = quotes::SectionTable[section.Section].Marker;
    for (const std::string& target : section.Targets) {
      const std::optional<demo::TPageAddress> address = demo::ParsePageAddress(target);
      ASSERT_TRUE(address) << target;
      const std::vector<demo::TSampleQuote> quotes =
          demo::QuotesOn(address->Section, address->Page);
      ASSERT_FALSE(quotes.empty()) << target;
      const demo::TRoutedPage page = demo::RoutePage(target);
      ASSERT_EQ(page.Status, 200) << target;
      ASSERT_EQ(Extracted(page.Body, section.Section), demo_test::ExpectedView(quotes, marker))
          << target;
    }
  }
}

// One quote with every tag and entity the program cleans up, through each of the four layouts,
// against a view text written out by hand.
TEST(DemoLayout, HandWrittenQuoteComesOutCleanInEveryLayout) {
  struct TCase {
    TSiteSection Site;
    TQuoteSectionId Section;
    std::string Number;
    std::string HeaderLine;  // UTF-8
  };
  const TCase cases[] = {
      {TSiteSection::Latest, quotes::qsLatest, "123456", "123456, утверждена 01.02.2026 в 03:04"},
      {TSiteSection::Abyss, quotes::qsAbyss, "1234567", "1234567, добавлена 01.02.2026 в 03:04"},
      {TSiteSection::AbyssTop, quotes::qsAbyssTop, "07", "07, добавлена 01.02.2026 в 03:04"},
      {TSiteSection::AbyssBest, quotes::qsAbyssBest, "12345",
       "12345, сохранена 01.02.2026 в 03:04"},
  };
  const std::string html =
      demo::Utf8ToWin1251("&lt;Кот&gt; a<br>&quot;b&quot; &amp; d&#39;e за&#769;мок<br />конец");
  const std::string date = demo::Utf8ToWin1251("01.02.2026 в 03:04");
  const std::string separator(60, '*');
  for (const TCase& c : cases) {
    const demo::TSampleQuote quote{c.Number, date, html, 5};
    const std::string page = demo::RenderPage(c.Site, 1, {&quote, 1});
    const std::string expected =
        demo::Utf8ToWin1251(separator + "\r\n" + c.HeaderLine + "\r\n" + separator + "\r\n" +
                            "<Кот> a\r\"b\" & d’e за’мок\rконец\r\n" + "\n\r\r\n");
    EXPECT_EQ(Extracted(page, c.Section), expected) << c.Number;
  }
}

TEST(DemoLayout, PagersGiveTheAnnouncedPageCounts) {
  const quotes::TPageCountRule latest = *quotes::SectionTable[quotes::qsLatest].PageCountRule;
  const quotes::TPageCountRule abyssBest = *quotes::SectionTable[quotes::qsAbyssBest].PageCountRule;
  const std::vector<TSectionPages> all = AllPages();
  for (const std::string& target : all[quotes::qsLatest].Targets) {
    EXPECT_EQ(quotes::ReadPageCount(demo::RoutePage(target).Body, latest), demo::LatestPageCount)
        << target;
  }
  for (const std::string& target : all[quotes::qsAbyssBest].Targets) {
    EXPECT_EQ(quotes::ReadPageCount(demo::RoutePage(target).Body, abyssBest),
              demo::AbyssBestPageCount)
        << target;
  }
  // Both counts are read through pagers that a one-page site could not show.
  EXPECT_GT(demo::LatestPageCount, 1);
  EXPECT_GT(demo::AbyssBestPageCount, 1);
}

TEST(DemoSampleQuotes, PoolIsLargeVariedAndSafeForTheLayout) {
  const std::vector<std::string>& pool = demo::SampleQuoteTexts();
  EXPECT_GE(pool.size(), 40u);
  EXPECT_EQ(std::set<std::string>(pool.begin(), pool.end()).size(), pool.size());

  // Markup the program turns into text must all be in use; anything that would cut a quote short
  // or be taken for another quote or a pager must not.
  for (const std::string_view used :
       {"<br>", "<br />", "&quot;", "&lt;", "&gt;", "&amp;", "&#39;", "&#769;"}) {
    EXPECT_TRUE(std::any_of(pool.begin(), pool.end(), [&](const std::string& t) {
      return t.find(used) != t.npos;
    })) << used;
  }
  for (const std::string& text : pool) {
    for (const quotes::TQuoteSection& section : quotes::SectionTable) {
      EXPECT_EQ(text.find(section.Marker), std::string::npos) << text;
    }
    EXPECT_EQ(text.find("</div>"), std::string::npos) << text;
    EXPECT_EQ(text.find(demo::Utf8ToWin1251("Страницы")), std::string::npos) << text;
    // After the clean-up no tag or entity is left for the reader to see.
    std::string cleaned = text;
    quotes::CleanUpText(cleaned);
    for (const std::string_view left : {"<br", "&quot", "&lt", "&gt", "&amp", "&#", "&nbsp"}) {
      EXPECT_EQ(cleaned.find(left), std::string::npos) << text;
    }
  }
}

}  // namespace
