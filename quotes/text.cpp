/*
 * Converts between 1-based positions, where 0 means not found, and the 0-based ones of the
 * standard strings.
 */
#include "quotes/text.h"

#include <algorithm>

namespace quotes {

std::int64_t Find(std::string_view needle, std::string_view text) {
  // The standard search would match an empty needle at once and give position 1.
  if (needle.empty()) {
    return 0;
  }
  const auto pos = text.find(needle);
  return pos == std::string_view::npos ? 0 : static_cast<std::int64_t>(pos) + 1;
}

std::string_view Substring(std::string_view text, std::int64_t start, std::int64_t count) {
  const auto size = static_cast<std::int64_t>(text.size());
  start = std::max<std::int64_t>(start, 1);
  if (start > size || count <= 0) {
    return {};
  }
  // The count is cut to what remains: in ten characters, start 8 and count 5 give three.
  return text.substr(static_cast<std::size_t>(start - 1),
                     static_cast<std::size_t>(std::min(count, size - start + 1)));
}

void Delete(std::string& text, std::int64_t start, std::int64_t count) {
  const auto size = static_cast<std::int64_t>(text.size());
  if (start < 1 || start > size || count <= 0) {
    return;
  }
  text.erase(static_cast<std::size_t>(start - 1),
             static_cast<std::size_t>(std::min(count, size - start + 1)));
}

}  // namespace quotes
