// Strict text-to-integer conversion, shared by the page counts and the page-number boxes.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quotes {

// Raised for a text that is not an integer; the message names the whole text, blanks included.
class EConvertError : public std::runtime_error {
 public:
  explicit EConvertError(std::string_view text)
      : std::runtime_error("'" + std::string(text) + "' is not a valid integer value") {}
};

// Leading blanks, an optional sign, then a decimal numeral or a hexadecimal one ("$", "x", "X",
// "0x" or "0X" and up to eight significant digits, read as 32-bit two's complement), nothing else.
std::int32_t ParseInteger(std::string_view text);

// The same conversion without the exception, for readers that fall back to a default.
bool TryParseInteger(std::string_view text, std::int32_t& value);

}  // namespace quotes
