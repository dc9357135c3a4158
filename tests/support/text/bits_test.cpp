#include "support/text/bits.h"

#include <gtest/gtest.h>

#include <bit>
#include <vector>

namespace {

// For every run of set bits from every place, and for patterns of every
// density, the count is the processor's own.
TEST(Bits, CountEveryBitAtEveryPlace) {
  std::vector<uint64_t> values = {0, ~uint64_t{0}, 0x5555555555555555u, 0xaaaaaaaaaaaaaaaau};
  for (int from = 0; from < 64; ++from)
    for (int length = 1; from + length <= 64; ++length)
      values.push_back((length == 64 ? ~uint64_t{0} : (uint64_t{1} << length) - 1) << from);
  uint64_t x = 0x9e3779b97f4a7c15u;
  for (int i = 0; i < 1000; ++i) {
    x = x * 6364136223846793005u + 1;
    values.push_back(x & (x >> 7));
  }
  for (const uint64_t value : values) ASSERT_EQ(BitsIn(value), std::popcount(value)) << value;
}

}  // namespace
