#include "support/line_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kCarriageReturn = 13;
constexpr uint8_t kEndOfData = 26;

// The bytes that may end or shorten a line are all below 27, so a test for
// "any byte below 27" clears eight ordinary bytes at once.
constexpr uint64_t kEveryByte(uint8_t b) {
  return 0x0101010101010101ull * b;
}

// A mark in the high bit of the first byte of x below 27, and maybe in later
// bytes (a borrow can pass upwards), never in an earlier one; 0 when none is.
uint64_t MarkBytesBelow27(uint64_t x) {
  return (x - kEveryByte(kEndOfData + 1)) & ~x & kEveryByte(0x80);
}

bool IsLineControl(uint8_t c) {
  return c == kLineFeed || c == kCarriageReturn || c == kEndOfData;
}

// Copies the bytes of [p, end) into the line up to the first LF, CR or 26,
// the end, or the limit of the line; returns the first byte not copied. Lines
// are short (a dictionary line is a few bytes), so one pass over them beats
// searching for each line end apart.
const uint8_t* CopyUntilControl(const uint8_t* p, const uint8_t* end, ShortStr& line,
                                size_t limit) {
  char* out = line.text + line.len;
  const uint8_t* const last = p + std::min<size_t>(end - p, limit - line.len);
  for (;;) {
    // Eight at a time while eight may still be taken: they are stored before
    // they are tested, and what lies past the first byte below 27 is left
    // beyond the line's length.
    while (last - p >= 8) {
      const uint64_t x = LoadEightBytes(reinterpret_cast<const char*>(p));
      const uint64_t marks = MarkBytesBelow27(x);
      std::memcpy(out, &x, sizeof x);
      const int taken = marks ? std::countr_zero(marks) / 8 : 8;
      p += taken;
      out += taken;
      if (marks) break;
    }
    if (p == last || IsLineControl(*p)) break;
    *out++ = static_cast<char>(*p++);  // a tab or the like, or one of the last few bytes
  }
  line.len = static_cast<uint8_t>(out - line.text);
  return p;
}

// The line read at the end of the data, or at a 26, when nothing came before.
void StoreEndMark(ShortStr& line) {
  if (line.len == 0) AppendChar(line, static_cast<char>(kEndOfData));
}

}  // namespace

bool GetLine(TextFile& f, ShortStr& line, int size) {
  const size_t limit = std::clamp(size - 1, 0, kShortStrCapacity);
  line.len = 0;
  for (;;) {
    if (f.buf_pos == f.buf_end && FillBuffer(f) == 0) {
      StoreEndMark(line);
      return false;
    }
    const uint8_t* end = f.buffer + f.buf_end;
    const uint8_t* p = CopyUntilControl(f.buffer + f.buf_pos, end, line, limit);
    f.buf_pos = static_cast<uint16_t>(p - f.buffer);
    if (p == end) continue;
    const uint8_t c = *p;
    if (!IsLineControl(c)) return true;  // the byte that did not fit stays unread
    ++f.buf_pos;                         // the LF, CR or 26 is consumed
    if (c == kCarriageReturn) continue;
    if (c == kEndOfData) StoreEndMark(line);
    return false;
  }
}
