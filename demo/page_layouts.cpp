/*
 * Builds pages in Windows-1251 from markup tables written in UTF-8. Static asserts check the
 * tables' distances, so an edit that shifts a quote's number, date or text, or a pager's count,
 * stops the build. Texts() converts the fixed texts on first use; RenderPage and its helpers then
 * append them, the quote data and plain ASCII numbers and links to one string. The section's value
 * picks the title, quote layout and pager, so the tables must keep the order of the enums that
 * index them.
 */
#include "demo/page_layouts.h"

#include <array>
#include <cassert>
#include <cstdio>
#include <string_view>

#include "demo/win1251_encoding.h"

namespace demo {

namespace {

// Characters of a UTF-8 text as the page will hold them: every character is one Windows-1251
// byte, so only the bytes that start a character count.
constexpr std::int32_t Chars(std::string_view utf8) {
  std::int32_t count = 0;
  for (const char c : utf8) {
    // A UTF-8 continuation byte has 10 as its top bits and masks to 0x80, so it adds nothing:
    // "Цитата" is 12 bytes but counts as 6.
    count += (static_cast<unsigned char>(c) & 0xC0U) != 0x80U ? 1 : 0;
  }
  return count;
}

// Ten characters of dd.mm.yyyy, a space, one letter, a space and five of hh:mm.
constexpr std::int32_t DateLength = 18;

// One quote's markup: Open, number, AfterNumber, Marker, AfterMarker, date, AfterDate, text, then
// the closing "</div>" that ends the text.
struct TQuoteLayout {
  std::string_view Marker;
  // Counted from the number's first digit to the marker's first letter.
  std::int32_t NumberOffset;
  std::int32_t NumberLength;
  // The text starts NumberOffset - TextAdjust + 1 characters after the marker's start, so a
  // negative value moves it farther away: 31 + 9 + 1 = 41 in the abyss top layout.
  std::int32_t TextAdjust;
  std::int32_t DateOffset;
  std::string_view Open;
  std::string_view AfterNumber;
  std::string_view AfterMarker;
  std::string_view AfterDate;
};

// The number ends where AfterNumber begins and the marker where AfterNumber ends; the date starts
// DateOffset characters into the marker, and the text one character after the cut.
constexpr bool KeepsDistances(const TQuoteLayout& l) {
  // For the approved layout the cut is 49 - 1 = 48. AfterNumber must then have 49 - 6 = 43
  // characters, the marker and the blank after it 10 + 1 = 11, and 11 + 18 + 20 characters of
  // AfterDate give 49, one past the cut.
  const std::int32_t cut = l.NumberOffset - l.TextAdjust;
  return Chars(l.AfterNumber) == l.NumberOffset - l.NumberLength &&
         Chars(l.Marker) + Chars(l.AfterMarker) == l.DateOffset &&
         l.DateOffset + DateLength + Chars(l.AfterDate) == cut + 1;
}

// The values index both QuoteLayouts and the converted Quotes. A new layout goes before
// LayoutCount, which sizes the two arrays, and takes the same place in the table.
enum TLayoutId { ApprovedLayout, AbyssLayout, AbyssTopLayout, AbyssBestLayout, LayoutCount };

constexpr std::array<TQuoteLayout, LayoutCount> QuoteLayouts = {{
    {"утверждена", 49, 6, 1, 11, "<div class=\"quote\">\n<p class=\"head\"><b>#",
     "</b> <span class=\"votes\">+/-</span> Цитата ", " ", "</p>\n<div class=\"t\">"},
    {"добавлена", 50, 7, 8, 10, "<div class=\"quote new\">\n<p class=\"head\"><b>#",
     "</b> <span class=\"v\">+/-</span> Цитата <em>", " ", "</em></p>\n<div>"},
    {"добавлена", 31, 2, -9, 10, "<div class=\"quote top\">\n<p class=\"head\"><b>",
     "-е место</b> — эта цитата <i>", " ", "</i></p><div>"},
    {"сохранена", 11, 5, -34, 10, "<div class=\"quote best\">\n<p class=\"head\"><b>#", "</b>, ",
     " ", "</p>\n<div class=t>"},
}};
// The table does not check itself: a new layout needs its own assert here.
static_assert(KeepsDistances(QuoteLayouts[ApprovedLayout]));
static_assert(KeepsDistances(QuoteLayouts[AbyssLayout]));
static_assert(KeepsDistances(QuoteLayouts[AbyssTopLayout]));
static_assert(KeepsDistances(QuoteLayouts[AbyssBestLayout]));

constexpr std::string_view QuoteClose = "</div>\n<p class=\"foot\">рейтинг: ";
// Closes the rating's paragraph and then the quote's outer block, which Open began.
constexpr std::string_view QuoteEnd = "</p>\n</div>\n";

// Pagers: the label, then markup, then the page count at a fixed distance from the label's first
// character, written right-aligned in a fixed width (blanks before a short count).
struct TPagerLayout {
  std::string_view Open;
  std::string_view LabelToCount;  // begins with the label
  std::int32_t CountOffset;
  std::int32_t CountWidth;
  std::int32_t Count;
  std::string_view AfterCount;
};

enum TPagerId { NoPager, LatestPager, AbyssBestPager };

constexpr TPagerLayout LatestPagerLayout = {
    "<div class=\"pager\"><b>", "Страницы</b> всего <i>", 22, 3, LatestPageCount, "</i>:"};
constexpr TPagerLayout AbyssBestPagerLayout = {
    "<div class=\"pager\"><span class=\"label\">",
    "Страницы:</span> <span class=\"count\" title=\"всего страниц в «лучшем Бездны»\">",
    77,
    4,
    AbyssBestPageCount,
    "</span>"};
// The count starts CountOffset characters after the label and fits its width: blanks pad a
// short count on the left, where the reader accepts them, while a long one would be cut.
constexpr bool PlacesCount(const TPagerLayout& p) {
  // Becomes the smallest number too wide for the field: width 3 gives 1000, so a count of 137
  // fits.
  std::int32_t limit = 1;
  for (std::int32_t digit = 0; digit < p.CountWidth; ++digit) {
    limit *= 10;
  }
  return Chars(p.LabelToCount) == p.CountOffset && p.Count >= 1 && p.Count < limit;
}
static_assert(PlacesCount(LatestPagerLayout));
static_assert(PlacesCount(AbyssBestPagerLayout));

struct TSectionLook {
  std::string_view Title;
  TLayoutId Layout;
  TPagerId Pager;
  std::string_view PagePath;  // a page number is appended to it in the pager's links
};

// Rows follow the order of TSiteSection. A missing last row would still compile, as the array
// fills it with empty strings, ApprovedLayout and NoPager.
constexpr std::array<TSectionLook, SiteSectionCount> SectionLooks = {{
    {"последние цитаты", ApprovedLayout, LatestPager, "/index/"},
    {"случайные цитаты", ApprovedLayout, NoPager, ""},
    {"лучшие цитаты", ApprovedLayout, NoPager, ""},
    {"цитаты по рейтингу", ApprovedLayout, LatestPager, "/byrating/"},
    {"Бездна", AbyssLayout, NoPager, ""},
    {"топ Бездны", AbyssTopLayout, NoPager, ""},
    {"лучшее Бездны", AbyssBestLayout, AbyssBestPager, "/abyssbest/"},
}};

constexpr std::string_view PageTop =
    "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">\n"
    "<title>Цитатный флюгер: ";
constexpr std::string_view AfterTitle =
    "</title>\n</head>\n<body>\n"
    "<div class=\"header\"><h1><a href=\"/index\">Цитатный флюгер</a></h1>\n"
    "<p>цитаты из чатов, форумов и разговоров на кухне</p></div>\n"
    "<div class=\"nav\"><a href=\"/index\">последние</a> | <a href=\"/random\">случайные</a> | "
    "<a href=\"/best\">лучшие</a> | <a href=\"/byrating/1\">по рейтингу</a> | "
    "<a href=\"/abyss?1\">Бездна</a> | <a href=\"/abysstop\">топ Бездны</a> | "
    "<a href=\"/abyssbest/1\">лучшее Бездны</a></div>\n<h2>";
constexpr std::string_view AfterHeading = "</h2>\n";
// Stops inside the link's address; RenderPage writes the abyss number between this and
// AfterMoreAbyss.
constexpr std::string_view MoreAbyss = "<p class=\"more\"><a href=\"/abyss?";
constexpr std::string_view AfterMoreAbyss = "\">ещё из Бездны</a></p>\n";
constexpr std::string_view PageBottom =
    "<div class=\"footer\">Все цитаты здесь выдуманы, совпадения случайны.</div>\n"
    "</body>\n</html>\n";
constexpr std::string_view NotFoundUtf8 =
    "<!DOCTYPE html>\n<html lang=\"ru\">\n<head><title>404</title></head>\n"
    "<body><h1>404</h1><p>Такой страницы нет. <a href=\"/index\">На главную</a></p></body>\n"
    "</html>\n";

struct TWin1251Quote {
  std::string Open, AfterNumber, MarkerToDate, AfterDate;
};

struct TWin1251Pager {
  std::string Open, LabelToCount, AfterCount;
};

// Every fixed text of the pages in Windows-1251, converted once.
struct TWin1251Texts {
  std::array<TWin1251Quote, LayoutCount> Quotes;
  // Indexed by TPagerId, so a new pager needs a larger array. The entry for NoPager stays empty.
  std::array<TWin1251Pager, 3> Pagers;
  std::array<std::string, SiteSectionCount> Titles;
  std::string QuoteClose, QuoteEnd, PageTop, AfterTitle, AfterHeading, MoreAbyss, AfterMoreAbyss,
      PageBottom, NotFound;
};

TWin1251Pager ConvertPager(const TPagerLayout& p) {
  return {Utf8ToWin1251(p.Open), Utf8ToWin1251(p.LabelToCount), Utf8ToWin1251(p.AfterCount)};
}

// The static is built on the first call, and once even if threads race to it. Later calls return
// the same object, so references into it stay good until the program's statics are destroyed.
const TWin1251Texts& Texts() {
  static const TWin1251Texts texts = [] {
    TWin1251Texts t;
    for (std::size_t i = 0; i < QuoteLayouts.size(); ++i) {
      const TQuoteLayout& l = QuoteLayouts[i];
      // The marker and what follows it are joined, because nothing variable stands between them.
      t.Quotes[i] = {Utf8ToWin1251(l.Open), Utf8ToWin1251(l.AfterNumber),
                     Utf8ToWin1251(l.Marker) + Utf8ToWin1251(l.AfterMarker),
                     Utf8ToWin1251(l.AfterDate)};
    }
    t.Pagers[LatestPager] = ConvertPager(LatestPagerLayout);
    t.Pagers[AbyssBestPager] = ConvertPager(AbyssBestPagerLayout);
    for (std::size_t i = 0; i < SectionLooks.size(); ++i) {
      t.Titles[i] = Utf8ToWin1251(SectionLooks[i].Title);
    }
    t.QuoteClose = Utf8ToWin1251(QuoteClose);
    t.QuoteEnd = Utf8ToWin1251(QuoteEnd);
    t.PageTop = Utf8ToWin1251(PageTop);
    t.AfterTitle = Utf8ToWin1251(AfterTitle);
    t.AfterHeading = Utf8ToWin1251(AfterHeading);
    t.MoreAbyss = Utf8ToWin1251(MoreAbyss);
    t.AfterMoreAbyss = Utf8ToWin1251(AfterMoreAbyss);
    t.PageBottom = Utf8ToWin1251(PageBottom);
    t.NotFound = Utf8ToWin1251(NotFoundUtf8);
    return t;
  }();
  return texts;
}

// The path and the digits are ASCII, the same bytes in Windows-1251, so they need no conversion.
void AppendPageLink(std::string& html, std::string_view path, std::int32_t page) {
  html += "<a href=\"";
  html += path;
  html += std::to_string(page);
  html += "\">";
  html += std::to_string(page);
  html += "</a> ";
}

// The count, then links to the first, previous, next and last pages around the current one.
void AppendPager(std::string& html, TPagerId id, std::string_view path, std::int32_t page) {
  const TWin1251Pager& pager = Texts().Pagers[id];
  // NoPager must not get here: its texts are empty, and this choice would give it the abyss count.
  // RenderPage tests for it before the call.
  const TPagerLayout& layout = id == LatestPager ? LatestPagerLayout : AbyssBestPagerLayout;
  const std::int32_t count = layout.Count;
  char countText[16];
  // Pads with blanks on the left: 12 in a width of 4 becomes two blanks and 12.
  std::snprintf(countText, sizeof countText, "%*d", static_cast<int>(layout.CountWidth),
                static_cast<int>(count));
  html += pager.Open;
  html += pager.LabelToCount;
  html += countText;
  html += pager.AfterCount;
  html += ' ';
  // These tests keep a page from being linked twice. On page 2 the previous page is the first,
  // already linked; on page 136 of 137 the next page is the last, left to the final test. Page 137
  // links back to 1 and 136 and has nothing after it.
  if (page > 1) {
    AppendPageLink(html, path, 1);
  }
  if (page - 1 > 1) {
    AppendPageLink(html, path, page - 1);
  }
  html += "<b>" + std::to_string(page) + "</b> ";
  if (page + 1 < count) {
    AppendPageLink(html, path, page + 1);
  }
  if (page < count) {
    AppendPageLink(html, path, count);
  }
  html += "</div>\n";
}

void AppendQuote(std::string& html, TLayoutId id, const TSampleQuote& quote) {
  const TQuoteLayout& layout = QuoteLayouts[id];
  const TWin1251Quote& text = Texts().Quotes[id];
  // The static asserts cover the fixed markup, these the variable parts before the text. A number
  // of another width would no longer start NumberOffset characters before the marker. With NDEBUG
  // both vanish and leave `layout` unused, hence the cast to void.
  assert(static_cast<std::int32_t>(quote.Number.size()) == layout.NumberLength);
  assert(static_cast<std::int32_t>(quote.Date.size()) == DateLength);
  (void)layout;
  html += text.Open;
  html += quote.Number;
  html += text.AfterNumber;
  html += text.MarkerToDate;
  html += quote.Date;
  html += text.AfterDate;
  // Already Windows-1251 HTML, so it is neither converted nor escaped. Its length is free, since
  // no distance is checked past its start.
  html += quote.Text;
  html += Texts().QuoteClose;
  html += std::to_string(quote.Rating);
  html += Texts().QuoteEnd;
}

}  // namespace

std::string RenderPage(TSiteSection section, std::int32_t page,
                       std::span<const TSampleQuote> quotes) {
  const TWin1251Texts& texts = Texts();
  const auto index = static_cast<std::size_t>(section);
  const TSectionLook& look = SectionLooks[index];
  std::string html;
  // An estimate that saves regrowth, 4096 + 10 * 512 = 9216 bytes for ten quotes; a longer page
  // still grows the string.
  html.reserve(4096 + quotes.size() * 512);
  html += texts.PageTop;
  html += texts.Titles[index];
  html += texts.AfterTitle;
  html += texts.Titles[index];
  html += texts.AfterHeading;
  if (look.Pager != NoPager) {
    AppendPager(html, look.Pager, look.PagePath, page);
  }
  for (const TSampleQuote& quote : quotes) {
    AppendQuote(html, look.Layout, quote);
  }
  if (section == TSiteSection::Abyss) {
    html += texts.MoreAbyss;
    // Wraps at the end so that the link stays within the numbers the route takes: from 99999 the
    // sum is 100000 and the remainder 0.
    html += std::to_string((page + 1) % (AbyssLargestNumber + 1));
    html += texts.AfterMoreAbyss;
  }
  html += texts.PageBottom;
  return html;
}

// Refers to the shared converted text, so no page is built per call.
const std::string& NotFoundPage() {
  return Texts().NotFound;
}

}  // namespace demo
