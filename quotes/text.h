// 1-based text operations on Windows-1251 byte strings. Every position the quote pipeline
// computes goes through these, so the rules for out-of-range starts and counts live in one place.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quotes {

// Position (1-based) of the first occurrence of `needle` in `text`, or 0 when it does not occur.
// An empty needle does not occur.
std::int64_t Find(std::string_view needle, std::string_view text);

// Up to `count` characters from 1-based `start`. A start below 1 counts as 1 (the count is kept);
// a start past the end or a negative count gives an empty text.
std::string_view Substring(std::string_view text, std::int64_t start, std::int64_t count);

// Removes up to `count` characters from 1-based `start`. Nothing happens for a start below 1 or
// past the end, or a count of 0 or less.
void Delete(std::string& text, std::int64_t start, std::int64_t count);

}  // namespace quotes
