// A short string: a length byte and at most 255 bytes of text, compared byte by
// byte as unsigned values with a prefix before its extensions. Every word, line
// and name the phases handle is one.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

constexpr int kShortStrCapacity = 255;

struct ShortStr {
  uint8_t len = 0;
  char text[kShortStrCapacity];

  std::string_view View() const { return {text, len}; }
};

// Stores s, keeping its first 255 bytes when it is longer.
void SetStr(ShortStr& dest, std::string_view s);

// Appends one byte; does nothing when the string is full.
void AppendChar(ShortStr& dest, char c);

// The first eight bytes at p as one number whose lowest bits hold p[0].
inline uint64_t LoadEightBytes(const char* p) {
  static_assert(std::endian::native == std::endian::little);
  uint64_t x;
  std::memcpy(&x, p, sizeof x);
  return x;
}

// The head (as HeadOf gives it) of the length bytes at p, where eight bytes
// may be read from p: one load, the bytes past length cleared.
inline uint64_t HeadOfReadable(const char* p, size_t length) {
  const uint64_t eight = __builtin_bswap64(LoadEightBytes(p));
  return length >= 8 ? eight : eight & ~(~uint64_t{0} >> (8 * length));
}

// The first eight bytes of s as one number whose highest bits hold s[0], with
// 0 in place of the bytes past a shorter s. Heads that differ are in the order
// of their strings, so most comparisons end with one comparison of numbers.
// The bytes are read in at most three loads, none past the end of s.
inline uint64_t HeadOf(std::string_view s) {
  const char* p = s.data();
  const size_t n = s.size();
  uint64_t x;
  if (n >= 8) {
    x = LoadEightBytes(p);
  } else if (n >= 4) {
    // Two four-byte loads that overlap in the middle; the bytes they share agree.
    uint32_t low, high;
    std::memcpy(&low, p, 4);
    std::memcpy(&high, p + n - 4, 4);
    x = low | uint64_t{high} << (8 * (n - 4));
  } else if (n > 0) {
    x = uint64_t{static_cast<uint8_t>(p[0])} |
        uint64_t{static_cast<uint8_t>(p[n / 2])} << (8 * (n / 2)) |
        uint64_t{static_cast<uint8_t>(p[n - 1])} << (8 * (n - 1));
  } else {
    return 0;
  }
  return __builtin_bswap64(x);
}

// A hash of a word for the tables that find words: its head and length, with
// the bytes past the head mixed in one at a time, multiplied through. The
// product's top bits are the ones that every bit of the head reaches: a short
// word's head has its bytes in its top bits, which a multiplication carries
// only upwards.
inline uint64_t HashOfWord(std::string_view w, uint64_t head) {
  uint64_t h = head ^ w.size();
  for (size_t i = 8; i < w.size(); ++i) h = (h ^ static_cast<uint8_t>(w[i])) * 0x100000001b3u;
  return h * 0x9e3779b97f4a7c15u;
}

// The unsigned byte order of short strings: negative, 0 or positive. Words
// and dictionary lines are short and neighbours in the order share few of
// their first bytes, so comparing heads decides most; past them a plain loop
// over eight bytes at a time beats a library call. This form takes both
// heads as known, for a word compared with line after line.
inline int CompareStr(std::string_view a, uint64_t head_a, std::string_view b, uint64_t head_b) {
  if (head_a != head_b) return head_a < head_b ? -1 : 1;
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  size_t i = 8;
  for (; i + 8 <= n; i += 8) {
    const uint64_t differ = LoadEightBytes(a.data() + i) ^ LoadEightBytes(b.data() + i);
    if (differ) {
      i += std::countr_zero(differ) / 8;
      break;
    }
  }
  for (; i < n; ++i) {
    if (a[i] != b[i]) return static_cast<uint8_t>(a[i]) < static_cast<uint8_t>(b[i]) ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

inline int CompareStr(std::string_view a, uint64_t head_a, std::string_view b) {
  return CompareStr(a, head_a, b, HeadOf(b));
}

// The unsigned byte order of short strings: negative, 0 or positive.
inline int CompareStr(std::string_view a, std::string_view b) {
  return CompareStr(a, HeadOf(a), b);
}
