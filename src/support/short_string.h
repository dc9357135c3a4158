// A short string: a length byte and at most 255 bytes of text, compared byte by
// byte as unsigned values with a prefix before its extensions. Every word, line
// and name the phases handle is one.
#pragma once

#include <cstdint>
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

// Appends s, keeping what fits in 255 bytes.
void AppendStr(ShortStr& dest, std::string_view s);

// The unsigned byte order of short strings: negative, 0 or positive.
// std::string_view's own comparison is the same order.
inline int CompareStr(std::string_view a, std::string_view b) {
  return a.compare(b);
}
