// Reading a section's page count from the page that was just loaded.
#pragma once

#include <cstdint>
#include <string_view>

#include "quotes/section_table.h"

namespace quotes {

// ParseInteger of the CountLength characters that start CountOffset characters after the first
// CountLabel in `pageText` (after position 0 when the label is missing). Throws EConvertError.
std::int32_t ReadPageCount(std::string_view pageText, const TPageCountRule& rule);

}  // namespace quotes
