// The seven sections of the quote site: where each lives and how its quotes are cut out of it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "quotes/abyss_random.h"

namespace quotes {

// The quote site's scheme ("http" or "https", a build constant), "://" and its host (another),
// with no "/" at the end.
extern const std::string_view SiteBaseAddress;
// The start-up load's path: the latest quotes without a page number.
inline constexpr std::string_view StartupPath = "/index";

// The language of the site's quotes and of the sections' names, as a BCP 47 tag.
inline constexpr std::string_view SiteLanguage = "ru";

enum TQuoteSectionId { qsLatest, qsRandom, qsBest, qsByRating, qsAbyss, qsAbyssTop, qsAbyssBest };
inline constexpr int QuoteSectionCount = 7;

enum class TSuffix { None, PageNumber, RandomNumber };
enum class TPager { None, Spin, LbSpin };

struct TPageCountRule {
  std::string_view CountLabel;  // Windows-1251
  std::int32_t CountOffset;
  std::int32_t CountLength;
};

struct TQuoteSection {
  std::string_view Path;
  TSuffix Suffix;
  std::string_view Marker;  // Windows-1251
  std::int32_t NumberOffset;
  std::int32_t NumberLength;
  std::int32_t TextAdjust;
  std::int32_t DateOffset;
  TPager Pager;
  std::optional<TPageCountRule> PageCountRule;
  std::string_view Name;  // UTF-8: the caption of the section's link
};

extern const std::array<TQuoteSection, QuoteSectionCount> SectionTable;

// The start-up address: SiteBaseAddress followed by "/index".
std::string StartupAddress(std::string_view base = SiteBaseAddress);

// The request address of `section`. Only page-numbered sections use `page`; the abyss draws one
// number from `random` per call. `base` is SiteBaseAddress except where tests aim elsewhere.
std::string BuildSectionUrl(TQuoteSectionId section, std::int32_t page, TAbyssRandom& random,
                            std::string_view base = SiteBaseAddress);

// Where a load of `section` at `page` has taken the reader, in UTF-8, as a screen reader says it:
// the section's name, and for a paged section the page too ("последние, страница 136").
std::string PlaceName(TQuoteSectionId section, std::int32_t page);

}  // namespace quotes
