// The pseudo-random numbers behind the abyss addresses. The generator starts from the same fixed
// state in every run and on every system, so two runs request the same abyss pages in order.
#pragma once

#include <cstdint>

namespace quotes {

class TAbyssRandom {
 public:
  static constexpr std::uint32_t Range = 99000;  // draws are 0 .. Range - 1

  // Next number from 0 to 98999, each with exactly the same chance.
  std::uint32_t Next();

 private:
  std::uint32_t NextWord();  // PCG32 (XSH RR), fully specified, no library distributions.

  std::uint64_t state_ = 0x853c49e6748fea9bULL;
  static constexpr std::uint64_t Increment = 0xda3e39cb94b95bdbULL;
};

}  // namespace quotes
