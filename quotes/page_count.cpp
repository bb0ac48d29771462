/*
 * Finds the label, then parses a fixed-width slice, its start counted from the label's first
 * character.
 */
#include "quotes/page_count.h"

#include "quotes/parse_integer.h"
#include "quotes/text.h"

namespace quotes {

std::int32_t ReadPageCount(std::string_view pageText, const TPageCountRule& rule) {
  const std::int64_t p = Find(rule.CountLabel, pageText);
  return ParseInteger(Substring(pageText, p + rule.CountOffset, rule.CountLength));
}

}  // namespace quotes
