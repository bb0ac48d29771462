#include "quotes/quote_view.h"

#include <algorithm>

namespace quotes {

void TStringQuoteView::AppendLine(std::string_view line) {
  if (line.size() + 2 > capacity_ - std::min(capacity_, text_.size())) {
    throw ELineInsertionError();
  }
  text_.append(line);
  text_.append("\r\n");
}

}  // namespace quotes
