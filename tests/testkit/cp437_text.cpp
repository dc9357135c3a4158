/*
 * Turns each code-page byte into its glyph and appends that as UTF-8.
 */
#include "testkit/cp437_text.h"

#include "support/text/cp437.h"
#include "support/text/utf8.h"

std::string Cp437ToUtf8(std::string_view bytes) {
  std::string out;
  for (char c : bytes) AppendUtf8(out, Cp437Glyph(static_cast<uint8_t>(c)));
  return out;
}
