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

// The unsigned byte order of short strings: negative, 0 or positive. Words
// and dictionary lines are short and neighbours in the order share their
// first bytes, so a plain loop over eight bytes at a time beats a library call.
inline int CompareStr(std::string_view a, std::string_view b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  size_t i = 0;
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
