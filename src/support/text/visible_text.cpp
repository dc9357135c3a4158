#include "support/text/visible_text.h"

#include <cstdint>

#include "support/text/utf8.h"

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// The length of the valid UTF-8 sequence at text[i] when it encodes a
// character that is not a C1 control, else 0.
size_t PrintableUtf8At(std::string_view text, size_t i) {
  const Utf8Char ch = DecodeUtf8(text, i);
  return ch.valid && ch.c >= 0xA0 ? ch.length : 0;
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
