/*
 * Fills and extends short strings, cutting what does not fit so that the length never outgrows its
 * one byte.
 */
#include "support/short_string.h"

#include <algorithm>
#include <cstring>

void SetStr(ShortStr& dest, std::string_view s) {
  dest.len = static_cast<uint8_t>(std::min<size_t>(s.size(), kShortStrCapacity));
  std::memcpy(dest.text, s.data(), dest.len);
}

void AppendChar(ShortStr& dest, char c) {
  if (dest.len < kShortStrCapacity) dest.text[dest.len++] = c;
}

void AppendStr(ShortStr& dest, std::string_view s) {
  // With 250 bytes held and 10 offered, n is 5 and the last 5 are dropped.
  size_t n = std::min<size_t>(s.size(), kShortStrCapacity - dest.len);
  std::memcpy(dest.text + dest.len, s.data(), n);
  dest.len = static_cast<uint8_t>(dest.len + n);
}
