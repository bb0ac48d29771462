#include "quotes/abyss_random.h"

namespace quotes {

std::uint32_t TAbyssRandom::NextWord() {
  const std::uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + Increment;
  const auto xorshifted = static_cast<std::uint32_t>(((old >> 18U) ^ old) >> 27U);
  const auto rot = static_cast<std::uint32_t>(old >> 59U);
  return (xorshifted >> rot) | (xorshifted << ((32U - rot) & 31U));
}

std::uint32_t TAbyssRandom::Next() {
  // Words at or above the largest multiple of Range are redrawn, so no value is favoured.
  constexpr std::uint64_t limit = (std::uint64_t{1} << 32) / Range * Range;
  std::uint32_t word = NextWord();
  while (word >= limit) {
    word = NextWord();
  }
  return word % Range;
}

}  // namespace quotes
