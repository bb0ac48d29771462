// Which quotes stand on which page of the sample site. Numbers, dates, ratings and texts follow
// from the section and the page number alone, so one address always gives the same page.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace demo {

enum class TSiteSection { Latest, Random, Best, ByRating, Abyss, AbyssTop, AbyssBest };
inline constexpr int SiteSectionCount = 7;

// Page counts the pagers announce. The by-rating section has as many pages as the latest one.
inline constexpr std::int32_t LatestPageCount = 137;
inline constexpr std::int32_t AbyssBestPageCount = 12;
// "/abyss?K" takes any K from 0 to this, written with one to five digits.
inline constexpr std::int32_t AbyssLargestNumber = 99999;

inline constexpr int QuotesPerPage = 10;
inline constexpr int AbyssTopQuoteCount = 20;

struct TSampleQuote {
  std::string Number;     // exactly as wide as the section's layout expects
  std::string Date;       // 18 characters, Windows-1251
  std::string_view Text;  // Windows-1251 HTML from the sample pool
  std::int32_t Rating;
};

// The quotes of one page: `page` is the page number of the paged sections and the number K of
// the abyss; the other sections ignore it. The caller keeps `page` within the section's range.
std::vector<TSampleQuote> QuotesOn(TSiteSection section, std::int32_t page);

}  // namespace demo
