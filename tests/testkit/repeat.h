// Texts of the tests made of one piece over and over: a long word, a long
// line, a run of wide characters.
#pragma once

#include <string>
#include <string_view>

// s written n times, one after another.
inline std::string Repeat(std::string_view s, int n) {
  std::string r;
  for (int i = 0; i < n; i++) r += s;
  return r;
}
