/*
 * Checks the addresses and place names made from the section table, a condition on its cut
 * distances, and the generator behind the random Abyss addresses. BuildSectionUrl takes the
 * generator from its caller, so successive calls with one object move along a single sequence. A
 * new TAbyssRandom starts that sequence again, which makes these tests repeatable.
 */
#include "quotes/section_table.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

namespace quotes {
namespace {

struct AddressCase {
  TQuoteSectionId section;
  std::int32_t page;
  std::string path;
};

TEST(SectionTable, AddressesOfEverySection) {
  // Page numbers are written as given, even 0 and negative ones, and sections without pages ignore
  // them: the best section with page -7 is still "/best".
  const AddressCase cases[] = {
      {qsLatest, 3, "/index/3"},        {qsLatest, 0, "/index/0"},
      {qsLatest, -1, "/index/-1"},      {qsLatest, 2147483647, "/index/2147483647"},
      {qsRandom, 5, "/random"},         {qsBest, -7, "/best"},
      {qsByRating, 12, "/byrating/12"}, {qsAbyssTop, 3, "/abysstop"},
      {qsAbyssBest, 1, "/abyssbest/1"},
  };
  TAbyssRandom random;
  for (const auto& c : cases) {
    EXPECT_EQ(BuildSectionUrl(c.section, c.page, random), std::string(SiteBaseAddress) + c.path)
        << c.path;
  }
  EXPECT_EQ(StartupAddress(), std::string(SiteBaseAddress) + "/index");
  EXPECT_EQ(BuildSectionUrl(qsLatest, 3, random, "http://x"), "http://x/index/3");
}

TEST(SectionTable, PlaceNamesGiveThePageOfPagedSectionsOnly) {
  EXPECT_EQ(PlaceName(qsLatest, 136), "последние, страница 136");
  EXPECT_EQ(PlaceName(qsByRating, 1), "по рейтингу, страница 1");
  EXPECT_EQ(PlaceName(qsAbyssBest, 12), "лучшее Бездны, страница 12");
  EXPECT_EQ(PlaceName(qsRandom, 5), "случайные");
  EXPECT_EQ(PlaceName(qsAbyss, 0), "Бездна");
  EXPECT_EQ(PlaceName(qsAbyssTop, 0), "топ Бездны");
  EXPECT_EQ(PlaceName(qsBest, 0), "лучшие");
}

TEST(SectionTable, EveryCutRemovesItsOwnMarker) {
  for (const TQuoteSection& s : SectionTable) {
    // Extraction deletes through the marker's position plus this difference. Were it too small,
    // the marker could survive the cut and the search would find it again without end.
    EXPECT_GT(s.NumberOffset - s.TextAdjust, static_cast<std::int32_t>(s.Marker.size())) << s.Path;
  }
}

TEST(AbyssRandom, AbyssAddressesAreShortDecimalNumbersInRange) {
  TAbyssRandom random;
  // Accepts 0 or up to five digits without a leading zero.
  const std::regex form("/abyss\\?(0|[1-9][0-9]{0,4})");
  const std::string base(SiteBaseAddress);
  for (int i = 0; i < 2000; ++i) {
    const std::string url = BuildSectionUrl(qsAbyss, 0, random);
    ASSERT_EQ(url.substr(0, base.size()), base);
    std::smatch m;
    const std::string path = url.substr(base.size());
    ASSERT_TRUE(std::regex_match(path, m, form)) << path;
    EXPECT_LE(std::stoi(m[1]), 98999);
  }
}

TEST(AbyssRandom, SequenceIsFixedForEveryRunAndBuild) {
  // The first draws are pinned so that a change of generator or of its reduction shows up.
  TAbyssRandom random;
  std::vector<std::uint32_t> draws;
  for (int i = 0; i < 5; ++i) {
    draws.push_back(random.Next());
  }
  TAbyssRandom again;
  for (const std::uint32_t d : draws) {
    EXPECT_EQ(again.Next(), d);
  }
  // Comparing two generators shows just that they agree; these values also catch a change that
  // affects both alike.
  EXPECT_EQ(draws, (std::vector<std::uint32_t>{36013, 26475, 87715, 86710, 69979}));
}

TEST(AbyssRandom, DrawsCoverTheRangeEvenly) {
  // 990,000 draws into 10 buckets of 9,900 values: each holds about 99,000 (sd ~ 300).
  TAbyssRandom random;
  std::array<int, 10> buckets{};
  std::uint32_t lowest = TAbyssRandom::Range, highest = 0;
  for (int i = 0; i < 990000; ++i) {
    const std::uint32_t v = random.Next();
    // Must come before the bucket is counted, since a larger draw could index past the array:
    // 98999 / 9900 is 9, the last bucket.
    ASSERT_LT(v, TAbyssRandom::Range);
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
    ++buckets[v / 9900];
  }
  for (const int b : buckets) {
    // The tolerance is about five standard deviations.
    EXPECT_NEAR(b, 99000, 1500);
  }
  // Each value is expected about ten times, so the lowest and highest hundred should both be
  // reached.
  EXPECT_LT(lowest, 100u);
  EXPECT_GT(highest, 98899u);
}

}  // namespace
}  // namespace quotes
