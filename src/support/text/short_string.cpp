/*
 * Fills short strings in place, silently dropping bytes past their capacity.
 */
#include "support/text/short_string.h"

#include <algorithm>
#include <cstring>

void SetStr(ShortStr& dest, std::string_view s) {
  // Clamped before narrowing to a byte, or a size of 256 would become 0.
  dest.len = static_cast<uint8_t>(std::min<size_t>(s.size(), kShortStrCapacity));
  std::memcpy(dest.text, s.data(), dest.len);
}

void AppendChar(ShortStr& dest, char c) {
  if (dest.len < kShortStrCapacity) dest.text[dest.len++] = c;
}
