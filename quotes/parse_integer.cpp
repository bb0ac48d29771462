/*
 * Parses in a fixed order: blanks, one sign, a hexadecimal prefix, then digits up to the end of
 * the text. A trailing blank or other leftover character fails the conversion, and the output
 * value is written only on success. ParseInteger runs the same parser and turns its failure into
 * EConvertError.
 */
#include "quotes/parse_integer.h"

namespace quotes {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

}  // namespace

bool TryParseInteger(std::string_view text, std::int32_t& value) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') {
    ++i;
  }
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  std::string_view digits = text.substr(i);
  if (digits.empty()) {
    return false;
  }

  bool hex = false;
  if (digits[0] == '$' || digits[0] == 'x' || digits[0] == 'X') {
    hex = true;
    digits.remove_prefix(1);
  } else if (digits.size() >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    hex = true;
    digits.remove_prefix(2);
  }
  if (digits.empty()) {
    return false;
  }

  if (hex) {
    std::uint32_t bits = 0;
    int significant = 0;
    for (const char c : digits) {
      const int d = HexDigit(c);
      if (d < 0) {
        return false;
      }
      // Leading zeros are not counted, so "$00000000FF" has two significant digits and passes,
      // while a ninth significant digit would be shifted out of the 32 bits.
      if (significant > 0 || d != 0) {
        if (++significant > 8) {
          return false;
        }
      }
      bits = (bits << 4U) | static_cast<std::uint32_t>(d);
    }
    // Two's-complement reading, and negation in 32-bit arithmetic, are done on unsigned values.
    value = static_cast<std::int32_t>(negative ? 0U - bits : bits);
    return true;
  }

  // The negative range reaches one further, so "-2147483648" converts and "2147483648" fails.
  const std::uint64_t limit = negative ? 2147483648ULL : 2147483647ULL;
  std::uint64_t magnitude = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') {
      return false;
    }
    magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
    // Checked after each digit, so the 64-bit magnitude cannot overflow however long the numeral
    // is.
    if (magnitude > limit) {
      return false;
    }
  }
  value = static_cast<std::int32_t>(negative ? 0ULL - magnitude : magnitude);
  return true;
}

std::int32_t ParseInteger(std::string_view text) {
  std::int32_t value = 0;
  if (!TryParseInteger(text, value)) {
    throw EConvertError(text);
  }
  return value;
}

}  // namespace quotes
