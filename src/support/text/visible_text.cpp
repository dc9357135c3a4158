#include "support/text/visible_text.h"

#include <cstdint>

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// The length of the valid UTF-8 sequence at text[i] when it encodes a
// character that is not a C1 control, else 0.
size_t PrintableUtf8At(std::string_view text, size_t i) {
  const uint8_t lead = static_cast<uint8_t>(text[i]);
  if (lead < 0xC2 || lead > 0xF4) return 0;
  const size_t len = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  if (i + len > text.size()) return 0;
  char32_t c = lead & (0x7F >> len);
  for (size_t k = 1; k < len; ++k) {
    const uint8_t next = static_cast<uint8_t>(text[i + k]);
    if ((next & 0xC0) != 0x80) return 0;
    c = (c << 6) | (next & 0x3F);
  }
  constexpr char32_t kLeast[] = {0, 0, 0xA0, 0x800, 0x10000};
  const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
  return c >= kLeast[len] && c <= 0x10FFFF && !surrogate ? len : 0;
}

// The control bytes with an escape letter, as in C (and e for ESC).
struct NamedEscape {
  uint8_t byte;
  char letter;
};
constexpr NamedEscape kNamedEscapes[] = {{7, 'a'},  {8, 'b'},  {9, 't'},  {10, 'n'},
                                         {11, 'v'}, {12, 'f'}, {13, 'r'}, {27, 'e'}};

void AppendEscape(std::string& out, uint8_t byte) {
  out += '\\';
  for (const NamedEscape& named : kNamedEscapes)
    if (named.byte == byte) {
      out += named.letter;
      return;
    }
  out += 'x';
  out += kHexDigits[byte >> 4];
  out += kHexDigits[byte & 15];
}

}  // namespace

std::string VisibleText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const uint8_t byte = static_cast<uint8_t>(text[i]);
    if (byte >= 32 && byte < 127) {
      out += text[i++];
    } else if (size_t len = byte >= 128 ? PrintableUtf8At(text, i) : 0) {
      out.append(text.substr(i, len));
      i += len;
    } else {
      AppendEscape(out, byte);
      ++i;
    }
  }
  return out;
}
