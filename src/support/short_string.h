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

// The unsigned byte order of short strings: negative, 0 or positive. Words
// and dictionary lines are short, so a plain loop beats a library call here.
inline int CompareStr(std::string_view a, std::string_view b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return static_cast<uint8_t>(a[i]) < static_cast<uint8_t>(b[i]) ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}
