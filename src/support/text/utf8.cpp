#include "support/text/utf8.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "support/text/unicode.h"

#if defined(__SSE2__) && !defined(ORX_PLAIN_BYTES)
#include <emmintrin.h>
#endif

namespace {

constexpr uint64_t kHighBits = 0x8080808080808080;

bool IsContinuation(uint8_t b, uint8_t low = 0x80, uint8_t high = 0xBF) {
  return b >= low && b <= high;
}

// What a first byte promises: the continuation bytes that follow and the
// bounds of the first of them, which rule out overlong forms, surrogates and
// code points past U+10FFFF. No continuations for a byte that cannot start a
// sequence (and for ASCII).
struct SequenceStart {
  uint8_t continuations, low, high;
};

constexpr std::array<SequenceStart, 256> kSequenceStarts = [] {
  std::array<SequenceStart, 256> starts{};
  for (int b = 0xC2; b <= 0xDF; ++b) starts[b] = {1, 0x80, 0xBF};
  for (int b = 0xE0; b <= 0xEF; ++b)
    starts[b] = {2, uint8_t(b == 0xE0 ? 0xA0 : 0x80), uint8_t(b == 0xED ? 0x9F : 0xBF)};
  for (int b = 0xF0; b <= 0xF4; ++b)
    starts[b] = {3, uint8_t(b == 0xF0 ? 0x90 : 0x80), uint8_t(b == 0xF4 ? 0x8F : 0xBF)};
  return starts;
}();

// Skips the ASCII bytes from p, 32 or eight at a time where it can: most
// documents are nearly all ASCII, and telling their coding reads each byte.
// Where 32 bytes hold one past ASCII, its place is the first mark.
const uint8_t* PastAscii(const uint8_t* p, const uint8_t* end) {
#if defined(__SSE2__) && !defined(ORX_PLAIN_BYTES)
  for (; end - p >= 32; p += 32) {
    const auto first = static_cast<uint32_t>(
        _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))));
    const auto second = static_cast<uint32_t>(
        _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16))));
    if (const uint32_t beyond = first | second << 16) return p + std::countr_zero(beyond);
  }
#endif
  for (; end - p >= 8; p += 8) {
    uint64_t eight;
    std::memcpy(&eight, p, sizeof eight);
    if (eight & kHighBits) break;
  }
  while (p < end && *p < 0x80) ++p;
  return p;
}

// Checks the continuation bytes still due from p, as far as end; a sequence
// that the end cuts is taken up again by the next piece.
const uint8_t* PastContinuations(Utf8Check& check, const uint8_t* p, const uint8_t* end) {
  for (; p < end && check.continuations > 0 && !check.broken; --check.continuations) {
    check.broken = !IsContinuation(*p++, check.low, check.high);
    check.low = 0x80;
    check.high = 0xBF;
  }
  return p;
}

// A byte that is not UTF-8 is shown as its code-page glyph, in one cell.
size_t CellsOfChar(const Utf8Char& ch) {
  return ch.valid ? CellsOf(ch.c) : 1;
}

// The byte where the first character at cell `from` or after it begins.
size_t ByteAtCell(std::string_view s, size_t from) {
  if (from == 0) return 0;
  size_t cells = 0, pos = 0;
  while (pos < s.size()) {
    const Utf8Char ch = DecodeUtf8(s, pos);
    // A mark belongs to the character before it, which stands before from.
    if (cells >= from && CellsOfChar(ch) > 0) break;
    cells += CellsOfChar(ch);
    pos += ch.length;
  }
  return pos;
}

}  // namespace

Utf8Char DecodeUtf8(std::string_view s, size_t pos) {
  const uint8_t first = static_cast<uint8_t>(s[pos]);
  const Utf8Char itself = {first, 1, first < 0x80};
  const SequenceStart start = kSequenceStarts[first];
  if (start.continuations == 0 || s.size() - pos <= start.continuations) return itself;
  const uint8_t second = static_cast<uint8_t>(s[pos + 1]);
  if (!IsContinuation(second, start.low, start.high)) return itself;
  char32_t c = ((first & (0x3F >> start.continuations)) << 6) | (second & 0x3F);
  for (uint8_t i = 2; i <= start.continuations; ++i) {
    const uint8_t b = static_cast<uint8_t>(s[pos + i]);
    if (!IsContinuation(b)) return itself;
    c = (c << 6) | (b & 0x3F);
  }
  return {c, static_cast<uint8_t>(start.continuations + 1), true};
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void CheckUtf8(Utf8Check& check, std::string_view piece) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(piece.data());
  const uint8_t* end = p + piece.size();
  p = PastContinuations(check, p, end);
  while (p < end && !check.broken) {
    p = PastAscii(p, end);
    if (p == end) break;
    check.beyond_ascii = true;
    const SequenceStart start = kSequenceStarts[*p++];
    check.broken = start.continuations == 0;
    check.continuations = start.continuations;
    check.low = start.low;
    check.high = start.high;
    p = PastContinuations(check, p, end);
  }
}

bool IsUtf8Document(const Utf8Check& check) {
  return check.beyond_ascii && !check.broken && check.continuations == 0;
}

size_t SequenceLength(uint8_t first) {
  if (first < 0x80) return 1;
  const uint8_t continuations = kSequenceStarts[first].continuations;
  return continuations == 0 ? 0 : continuations + 1;
}

size_t CellsOfText(std::string_view s, TextCoding coding) {
  if (coding == TextCoding::kCodePage) return s.size();
  size_t cells = 0;
  for (size_t pos = 0; pos < s.size();) {
    const Utf8Char ch = DecodeUtf8(s, pos);
    cells += CellsOfChar(ch);
    pos += ch.length;
  }
  return cells;
}

TextCoding CodingOfName(std::string_view name) {
  for (char c : name)
    if (static_cast<uint8_t>(c) < 32 || c == 127) return TextCoding::kCodePage;
  Utf8Check check;
  CheckUtf8(check, name);
  return !check.broken && check.continuations == 0 ? TextCoding::kUtf8 : TextCoding::kCodePage;
}

std::string FittedName(std::string_view name, size_t cells) {
  constexpr std::string_view kDots = "...";
  const TextCoding coding = CodingOfName(name);
  size_t left = CellsOfText(name, coding);
  if (left <= cells) return std::string(name);
  const size_t room = cells > kDots.size() ? cells - kDots.size() : 0;
  size_t pos = 0;
  while (pos < name.size()) {
    const size_t length = coding == TextCoding::kUtf8 ? DecodeUtf8(name, pos).length : 1;
    const size_t here = CellsOfText(name.substr(pos, length), coding);
    // A mark is never cut from the character it goes with.
    if (left <= room && here > 0) break;
    left -= here;
    pos += length;
  }
  return std::string(kDots) + std::string(name.substr(pos));
}

std::string_view CellSpan(std::string_view s, size_t from, size_t cells, TextCoding coding) {
  if (coding == TextCoding::kCodePage) return s.substr(std::min(from, s.size()), cells);
  const std::string_view rest = s.substr(ByteAtCell(s, from));
  size_t used = 0, pos = 0;
  while (pos < rest.size()) {
    const Utf8Char ch = DecodeUtf8(rest, pos);
    used += CellsOfChar(ch);
    if (used > cells) break;
    pos += ch.length;
  }
  return rest.substr(0, pos);
}
