#include "quotes/extraction.h"

#include <algorithm>
#include <cassert>
#include <string>

#include "quotes/cleanup.h"
#include "quotes/text.h"

namespace quotes {

namespace {
constexpr std::string_view DivEnd = "</div>";
constexpr std::int64_t DateLength = 18;
}  // namespace

void ExtractQuotes(std::string_view page, const TExtractionParams& params, TQuoteView& view) {
  const std::int64_t cut = std::int64_t{params.NumberOffset} - params.TextAdjust;
  assert(cut > static_cast<std::int64_t>(params.Marker.size()));

  view.Clear();
  // The working text is always a suffix of the page, so it is kept as a view that only ever
  // moves forward; and since text is never added, the next "</div>" found stays valid until the
  // front passes it, which keeps a page with markers but no "</div>" linear too.
  std::string_view work = page;
  std::size_t nextDiv = 0;  // position of the next "</div>" in `page`, npos when none is left
  bool divKnown = false;
  std::string header;

  for (std::int64_t p = Find(params.Marker, work); p != 0; p = Find(params.Marker, work)) {
    const std::string_view date = Substring(work, p + params.DateOffset, DateLength);
    const std::string_view number = Substring(work, p - params.NumberOffset, params.NumberLength);
    header.assign(number);
    header += ", ";
    header += params.Marker;
    header += ' ';
    header += date;

    work.remove_prefix(static_cast<std::size_t>(std::min<std::int64_t>(
        std::max<std::int64_t>(p + cut, 0), static_cast<std::int64_t>(work.size()))));
    view.AppendLine(SeparatorLine);
    view.AppendLine(header);
    view.AppendLine(SeparatorLine);

    const std::size_t front = page.size() - work.size();
    if (!divKnown || (nextDiv != std::string_view::npos && nextDiv < front)) {
      nextDiv = page.find(DivEnd, front);
      divKnown = true;
    }
    const std::size_t textLength = nextDiv == std::string_view::npos ? 0 : nextDiv - front;
    view.AppendLine(work.substr(0, textLength));
    work.remove_prefix(textLength);
    view.AppendLine(QuoteEndLine);
  }
  CleanUpViewText(view);
}

}  // namespace quotes
