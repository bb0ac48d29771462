/*
 * Holds one row of data per section and turns a row into a request address or a readable place
 * name. Rows are looked up by TQuoteSectionId used as an index, so their order must match the
 * enum's. A row's suffix kind decides whether the page number, a random draw or nothing follows
 * the path, and only the page-number kind puts a page into the place name.
 */
#include "quotes/section_table.h"

#include "quotes/win1251.h"

namespace quotes {

const std::string_view SiteBaseAddress = QUOTVANE_SITE_BASE_ADDRESS;

// clang-format off
const std::array<TQuoteSection, QuoteSectionCount> SectionTable = {{
  // Path            Suffix                 Marker              NOff NLen Adj DOff Pager           PageCountRule                                   Name
  {"/index/",     TSuffix::PageNumber,   win1251::Approved,   49, 6,  1,  11, TPager::Spin,   TPageCountRule{win1251::Pages, 22, 3},          "последние"},
  {"/random",     TSuffix::None,         win1251::Approved,   49, 6,  1,  11, TPager::None,   std::nullopt,                                   "случайные"},
  {"/best",       TSuffix::None,         win1251::Approved,   49, 6,  1,  11, TPager::None,   std::nullopt,                                   "лучшие"},
  {"/byrating/",  TSuffix::PageNumber,   win1251::Approved,   49, 6,  1,  11, TPager::Spin,   std::nullopt,                                   "по рейтингу"},
  {"/abyss?",     TSuffix::RandomNumber, win1251::Added,      50, 7,  8,  10, TPager::None,   std::nullopt,                                   "Бездна"},
  {"/abysstop",   TSuffix::None,         win1251::Added,      31, 2, -9,  10, TPager::None,   std::nullopt,                                   "топ Бездны"},
  {"/abyssbest/", TSuffix::PageNumber,   win1251::Saved,      11, 5, -34, 10, TPager::LbSpin, TPageCountRule{win1251::PagesColonSpan, 77, 4}, "лучшее Бездны"},
}};
// clang-format on

std::string StartupAddress(std::string_view base) {
  std::string url(base);
  url += StartupPath;
  return url;
}

std::string BuildSectionUrl(TQuoteSectionId section, std::int32_t page, TAbyssRandom& random,
                            std::string_view base) {
  // The array index is not range-checked, so the section must be one of the seven ids.
  const TQuoteSection& s = SectionTable[section];
  std::string url(base);
  url += s.Path;
  switch (s.Suffix) {
    case TSuffix::PageNumber:
      // The number follows the path directly, so the path carries its own separator: "/byrating/"
      // and page 3 give "/byrating/3".
      url += std::to_string(page);
      break;
    case TSuffix::RandomNumber:
      // Each draw advances the caller's generator, so building an address again moves on in the
      // sequence.
      url += std::to_string(random.Next());
      break;
    case TSuffix::None:
      break;
  }
  return url;
}

std::string PlaceName(TQuoteSectionId section, std::int32_t page) {
  const TQuoteSection& s = SectionTable[section];
  std::string place(s.Name);
  // For other sections the page argument is ignored and the name stands alone.
  if (s.Suffix == TSuffix::PageNumber) {
    place += ", страница ";
    place += std::to_string(page);
  }
  return place;
}

}  // namespace quotes
