// UTF-8 to Windows-1251, for the site's texts, which are kept readable as UTF-8 in the sources and
// converted once when the site starts.
#pragma once

#include <string>
#include <string_view>

namespace demo {

// Converts `utf8` character by character. Throws std::invalid_argument for malformed UTF-8 or a
// character that Windows-1251 cannot hold, so a bad sample text fails at start, not on a page.
std::string Utf8ToWin1251(std::string_view utf8);

}  // namespace demo
