/*
 * Pins the one-based string helpers at their edges, where a start or count outside the string
 * gives a clamped, empty or unchanged result.
 */
#include "quotes/text.h"

#include <gtest/gtest.h>

namespace quotes {
namespace {

TEST(Text, FindIsOneBasedAndZeroWhenMissing) {
  EXPECT_EQ(Find("b", "abc"), 2);
  EXPECT_EQ(Find("x", "abc"), 0);
  EXPECT_EQ(Find("", "abc"), 0);
}

TEST(Text, SubstringClampsStartAndCount) {
  EXPECT_EQ(Substring("abcdef", -3, 2), "ab");  // a start below 1 keeps its count
  EXPECT_EQ(Substring("abcdef", 5, 10), "ef");
  EXPECT_EQ(Substring("abcdef", 7, 1), "");
  EXPECT_EQ(Substring("abcdef", 2, -1), "");
}

TEST(Text, DeleteIgnoresOutOfRangeStarts) {
  std::string s = "abcdef";
  Delete(s, 0, 2);
  Delete(s, 7, 2);
  Delete(s, 2, 0);
  EXPECT_EQ(s, "abcdef");
  // Only two characters remain from position 5, so a count of 10 removes just "ef".
  Delete(s, 5, 10);
  EXPECT_EQ(s, "abcd");
  Delete(s, 1, 2);
  EXPECT_EQ(s, "cd");
}

}  // namespace
}  // namespace quotes
