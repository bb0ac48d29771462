/*
 * Computes a page's quotes by arithmetic, with no random source and no state kept between calls.
 * QuotesOn picks the section's builder and gives it a slot, rank or place; values meant to look
 * scattered come from a hash cut down by remainders, the others from even steps, and texts from a
 * shared pool by position. The widths given to ZeroPadded must match NumberLength in the page
 * layouts.
 */
#include "demo/page_quotes.h"

#include <chrono>
#include <cstdio>

#include "demo/sample_quotes.h"

namespace demo {

namespace {

// A fixed-point hash (lowbias32): spreads serial numbers into varied but repeatable values.
std::uint32_t Mix(std::uint32_t x) {
  // Both steps, xor with a shift and multiplication by an odd number modulo 2^32, can be undone,
  // so different inputs give different results. Repeats arise from the remainders callers take.
  x ^= x >> 16U;
  x *= 0x7feb352dU;
  x ^= x >> 15U;
  x *= 0x846ca68bU;
  x ^= x >> 16U;
  return x;
}

std::uint32_t Spread(TSiteSection section, std::int64_t serial) {
  // The factor keeps sections apart: the largest abyss serial, 99999 * 10 + 9 = 999999, stays
  // below it, so no two sections hash the same input.
  return Mix(static_cast<std::uint32_t>(section) * 1000003U + static_cast<std::uint32_t>(serial));
}

// The width is a minimum: a longer value is written whole, so callers keep theirs in range.
std::string ZeroPadded(std::int64_t value, int width) {
  char text[24];
  std::snprintf(text, sizeof text, "%0*lld", width, static_cast<long long>(value));
  return text;
}

// "dd.mm.yyyy в hh:mm", so many minutes before the newest quote of the site.
std::string DateBeforeNewest(std::int64_t minutesBefore) {
  using namespace std::chrono;
  constexpr sys_days NewestDay = year{2026} / December / 17;
  // The newest moment is 01:45 on 17 December; 97 minutes before gives 00:08, and 194 gives 22:31
  // the day before.
  const sys_time<std::chrono::minutes> moment =
      NewestDay + hours{1} + std::chrono::minutes{45 - minutesBefore};
  const sys_days day = floor<days>(moment);
  const year_month_day date{day};
  const hh_mm_ss time{moment - day};
  // In the format below, the space after \xE2 also ends the hex escape.
  char text[32];
  // 0xE2 is the Windows-1251 letter "в" ("at").
  std::snprintf(text, sizeof text, "%02u.%02u.%04d \xE2 %02d:%02d",
                static_cast<unsigned>(date.day()), static_cast<unsigned>(date.month()),
                static_cast<int>(date.year()), static_cast<int>(time.hours().count()),
                static_cast<int>(time.minutes().count()));
  return text;
}

// Consecutive serials pick consecutive pool entries, so a page never repeats a text.
std::string_view PoolText(TSiteSection section, std::int64_t serial) {
  const std::vector<std::string>& pool = SampleQuoteTexts();
  const auto size = static_cast<std::int64_t>(pool.size());
  // Sections start 13 entries apart. The pool must not be empty, and texts on a page differ while
  // it has at least as many entries as the page has quotes. The result views the pool's string and
  // copies nothing.
  const std::int64_t start = static_cast<std::int64_t>(section) * 13;
  return pool[static_cast<std::size_t>((start + serial) % size)];
}

TSampleQuote LatestQuote(std::int32_t page, int slot) {
  // Page LatestPageCount holds the newest quotes; numbers and dates fall towards page 1.
  constexpr std::int64_t NewestNumber = 419870;
  // Page 137, slot 0 has age 0 and number 419870; page 1, slot 9 has age 136 * 10 + 9 = 1369 and
  // number 418501.
  const std::int64_t age = std::int64_t{LatestPageCount - page} * QuotesPerPage + slot;
  const std::int64_t number = NewestNumber - age;
  return {ZeroPadded(number, 6), DateBeforeNewest(age * 97), PoolText(TSiteSection::Latest, age),
          static_cast<std::int32_t>(Mix(static_cast<std::uint32_t>(number)) % 1900) + 40};
}

// Best and by-rating quotes stand in falling rating; a random page has no order.
TSampleQuote RatedQuote(TSiteSection section, std::int64_t rank) {
  const std::uint32_t spread = Spread(section, rank);
  // Ranks reach 1369 on the last by-rating page, where the rating is 24000 - 23273 = 727, still
  // positive.
  const auto rating = static_cast<std::int32_t>(
      section == TSiteSection::Random ? 40 + spread % 3000 : 24000 - rank * 17);
  return {ZeroPadded(100000 + spread % 300000, 6), DateBeforeNewest(spread % (5 * 525600)),
          PoolText(section, rank), rating};
}

TSampleQuote AbyssQuote(std::int32_t k, int slot) {
  const std::uint32_t spread = Spread(TSiteSection::Abyss, std::int64_t{k} * QuotesPerPage + slot);
  // The number K picks where in the pool the page starts; the slots then take neighbouring texts.
  // Dates stay within a day of the newest.
  const std::int64_t first = Mix(static_cast<std::uint32_t>(k)) % 1000;
  return {ZeroPadded(1000000 + spread % 9000000, 7), DateBeforeNewest(spread % 1440),
          PoolText(TSiteSection::Abyss, first + slot), static_cast<std::int32_t>(spread % 60)};
}

TSampleQuote AbyssTopQuote(int place) {
  return {ZeroPadded(place, 2), DateBeforeNewest((place * 211) % 4320),
          PoolText(TSiteSection::AbyssTop, place), 900 - place * 23};
}

TSampleQuote AbyssBestQuote(std::int32_t page, int slot) {
  // Pages count from 1 but ranks from 0, so ratings keep falling across pages: page 2 starts at
  // rank 10 with 4910.
  const std::int64_t rank = std::int64_t{page - 1} * QuotesPerPage + slot;
  const std::uint32_t spread = Spread(TSiteSection::AbyssBest, rank);
  return {ZeroPadded(10000 + spread % 90000, 5), DateBeforeNewest(spread % (3 * 525600)),
          PoolText(TSiteSection::AbyssBest, rank), static_cast<std::int32_t>(5000 - rank * 9)};
}

}  // namespace

std::vector<TSampleQuote> QuotesOn(TSiteSection section, std::int32_t page) {
  std::vector<TSampleQuote> quotes;
  switch (section) {
    case TSiteSection::Latest:
      for (int slot = 0; slot < QuotesPerPage; ++slot) {
        quotes.push_back(LatestQuote(page, slot));
      }
      break;
    case TSiteSection::Random:
    case TSiteSection::Best:
      for (int slot = 0; slot < QuotesPerPage; ++slot) {
        quotes.push_back(RatedQuote(section, slot));
      }
      break;
    case TSiteSection::ByRating:
      for (int slot = 0; slot < QuotesPerPage; ++slot) {
        quotes.push_back(RatedQuote(section, std::int64_t{page - 1} * QuotesPerPage + slot));
      }
      break;
    case TSiteSection::Abyss:
      for (int slot = 0; slot < QuotesPerPage; ++slot) {
        quotes.push_back(AbyssQuote(page, slot));
      }
      break;
    case TSiteSection::AbyssTop:
      // Counts from 1 because the place itself is printed as the quote's number, 01 to 20.
      for (int place = 1; place <= AbyssTopQuoteCount; ++place) {
        quotes.push_back(AbyssTopQuote(place));
      }
      break;
    case TSiteSection::AbyssBest:
      for (int slot = 0; slot < QuotesPerPage; ++slot) {
        quotes.push_back(AbyssBestQuote(page, slot));
      }
      break;
  }
  return quotes;
}

}  // namespace demo
