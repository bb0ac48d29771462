// Cutting the quotes out of a loaded page into the quote view.
#pragma once

#include <cstdint>
#include <string_view>

#include "quotes/quote_view.h"
#include "quotes/section_table.h"

namespace quotes {

// A section's marker and the four offsets around it, in the order the loader takes them.
struct TExtractionParams {
  std::string_view Marker;
  std::int32_t NumberOffset;
  std::int32_t NumberLength;
  std::int32_t TextAdjust;
  std::int32_t DateOffset;

  static TExtractionParams Of(const TQuoteSection& s) {
    return {s.Marker, s.NumberOffset, s.NumberLength, s.TextAdjust, s.DateOffset};
  }
};

inline constexpr std::string_view SeparatorLine =
    "************************************************************";
inline constexpr std::string_view QuoteEndLine = "\n\r";

// Clears the view, appends a five-line block for every marker occurrence in `page`, then cleans
// up the view text. The cut length (NumberOffset - TextAdjust) must exceed the marker's length,
// as it does for every section, so that each block consumes its own marker.
void ExtractQuotes(std::string_view page, const TExtractionParams& params, TQuoteView& view);

}  // namespace quotes
