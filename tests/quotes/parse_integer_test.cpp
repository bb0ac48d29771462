/*
 * Fixes which texts ParseInteger takes as a 32-bit integer and the message it gives for the rest.
 * Blanks may come first, then one sign, then decimal digits or a hexadecimal prefix with its
 * digits.
 */
#include "quotes/parse_integer.h"

#include <gtest/gtest.h>

#include <string>

namespace quotes {
namespace {

struct Accepted {
  std::string text;
  std::int32_t value;
};

TEST(ParseInteger, AcceptsDecimalAndHexadecimalForms) {
  // Hexadecimal covers all 32 bits and wraps, so "$FFFFFFFF" is -1 and its negation 1, while
  // "-$80000000" stays the lowest value. Decimal does not wrap.
  const Accepted cases[] = {
      {"0", 0},
      {"42", 42},
      {"007", 7},
      {"  12", 12},
      {"+5", 5},
      {"-5", -5},
      {"-0", 0},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"00000000002147483647", 2147483647},
      {"$FF", 255},
      {"xff", 255},
      {"X1a", 26},
      {"0x10", 16},
      {"0X10", 16},
      {"$7FFFFFFF", 2147483647},
      {"$FFFFFFFF", -1},
      {"$80000000", -2147483647 - 1},
      {"-$FFFFFFFF", 1},
      {"-$80000000", -2147483647 - 1},
      {"$000000000001", 1},  // leading zeros are not significant digits
      {" -$10", -16},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseInteger(c.text), c.value) << "'" << c.text << "'";
  }
}

TEST(ParseInteger, RefusesEverythingElseNamingTheWholeText) {
  // A blank is refused after a sign, prefix or number. The "\xB9" literal is split because the
  // escape would otherwise take the 5 as another hex digit.
  const std::string cases[] = {
      "",
      " ",
      "+",
      "-",
      "- 5",
      "+-5",
      "--5",
      "5 ",
      "5a",
      "1.5",
      "1,5",
      "$",
      "0x",
      "x",
      "$G",
      "2147483648",
      "-2147483649",
      "99999999999",
      "$100000000",
      "\t5",
      "\r\n5",
      "0x-5",
      "\xB9"
      "5",
      "$ 5",
  };
  for (const auto& text : cases) {
    try {
      ParseInteger(text);
      ADD_FAILURE() << "accepted '" << text << "'";
    } catch (const EConvertError& e) {
      EXPECT_EQ(std::string(e.what()), "'" + text + "' is not a valid integer value");
    }
  }
}

}  // namespace
}  // namespace quotes
