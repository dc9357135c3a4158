// Counting the bits set in 64 bits.
#pragma once

#include <cstdint>

// How many bits are set, by halves, quarters and bytes: the instruction that
// counts them is not on every machine orx runs on, and the library's count
// in its place is a call of more steps than these.
inline int BitsIn(uint64_t bits) {
  bits -= (bits >> 1) & 0x5555555555555555u;
  bits = (bits & 0x3333333333333333u) + ((bits >> 2) & 0x3333333333333333u);
  bits = (bits + (bits >> 4)) & 0x0f0f0f0f0f0f0f0fu;
  return static_cast<int>((bits * 0x0101010101010101u) >> 56);
}
