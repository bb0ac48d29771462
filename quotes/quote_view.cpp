/*
 * Checks that the line and its CR LF fit before appending, with subtractions ordered so none wraps
 * below zero.
 */
#include "quotes/quote_view.h"

#include <algorithm>

namespace quotes {

void AppendLineWithin(std::string& text, std::string_view line, std::size_t capacity) {
  const std::size_t room = capacity - std::min(capacity, text.size());
  if (line.size() > room || room - line.size() < 2) {
    throw ELineInsertionError();
  }
  text.append(line);
  text.append("\r\n");
}

}  // namespace quotes
