/*
 * Turns a request target into a status and a body. RoutePage has ParsePageAddress recognise the
 * target, then passes the address to QuotesOn and the quotes to RenderPage. A wrong path or number
 * comes back as an empty optional and ends in a 404, so page numbers are in range by the time
 * quotes are made.
 */
#include "demo/routes.h"

#include "demo/page_layouts.h"

namespace demo {

namespace {

// One to `maxDigits` decimal digits and nothing else.
std::optional<std::int32_t> ParseDigits(std::string_view text, std::size_t maxDigits) {
  // Callers allow at most 9 digits, and 999999999 fits in int32; ten could overflow the sum below.
  if (text.empty() || text.size() > maxDigits) {
    return std::nullopt;
  }
  std::int32_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
    value = value * 10 + (c - '0');
  }
  return value;
}

// A page number from 1 to `last`, in decimal without leading zeros and nothing else.
std::optional<std::int32_t> ParsePageNumber(std::string_view text, std::int32_t last) {
  // Also refuses 0 itself, which gives the lower bound of 1.
  if (text.starts_with('0')) {
    return std::nullopt;
  }
  const std::optional<std::int32_t> value = ParseDigits(text, 9);
  return value && *value <= last ? value : std::nullopt;
}

std::optional<std::int32_t> ParseAbyssNumber(std::string_view text) {
  // Five digits end at 99999, the largest abyss number, so no range test is needed. Leading zeros
  // pass: 00007 is 7.
  return ParseDigits(text, 5);
}

// The part of `target` after `prefix`, when `target` starts with it.
std::optional<std::string_view> After(std::string_view target, std::string_view prefix) {
  if (!target.starts_with(prefix)) {
    return std::nullopt;
  }
  // May be empty but present, as for "/index/"; ParseDigits then refuses it.
  return target.substr(prefix.size());
}

std::optional<TPageAddress> Paged(TSiteSection section, std::optional<std::int32_t> page) {
  if (!page) {
    return std::nullopt;
  }
  return TPageAddress{section, *page};
}

}  // namespace

std::optional<TPageAddress> ParsePageAddress(std::string_view target) {
  if (target == "/index") {
    // The newest quotes stand on the highest page, so this equals "/index/137".
    return TPageAddress{TSiteSection::Latest, LatestPageCount};
  }
  if (target == "/random") {
    return TPageAddress{TSiteSection::Random, 1};
  }
  if (target == "/best") {
    return TPageAddress{TSiteSection::Best, 1};
  }
  if (target == "/abysstop") {
    return TPageAddress{TSiteSection::AbyssTop, 1};
  }
  if (const auto rest = After(target, "/index/")) {
    return Paged(TSiteSection::Latest, ParsePageNumber(*rest, LatestPageCount));
  }
  if (const auto rest = After(target, "/byrating/")) {
    return Paged(TSiteSection::ByRating, ParsePageNumber(*rest, LatestPageCount));
  }
  if (const auto rest = After(target, "/abyssbest/")) {
    return Paged(TSiteSection::AbyssBest, ParsePageNumber(*rest, AbyssBestPageCount));
  }
  if (const auto rest = After(target, "/abyss?")) {
    return Paged(TSiteSection::Abyss, ParseAbyssNumber(*rest));
  }
  return std::nullopt;
}

TRoutedPage RoutePage(std::string_view target) {
  const std::optional<TPageAddress> address = ParsePageAddress(target);
  if (!address) {
    return {404, NotFoundPage()};
  }
  const std::vector<TSampleQuote> quotes = QuotesOn(address->Section, address->Page);
  return {200, RenderPage(address->Section, address->Page, quotes)};
}

}  // namespace demo
