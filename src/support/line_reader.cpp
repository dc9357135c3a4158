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

// The first LF, CR or 26 in [p, last), or last. Lines are short (a dictionary
// line is a few bytes), so one pass over them beats a library search.
// Inlined into both readers: a call for every short line costs more than the search.
[[gnu::always_inline]] inline const uint8_t* FindLineControl(const uint8_t* p,
                                                             const uint8_t* last) {
  for (;;) {
    // Eight at a time while eight may still be read within [p, last).
    while (last - p >= 8) {
      const uint64_t marks = MarkBytesBelow27(LoadEightBytes(reinterpret_cast<const char*>(p)));
      if (marks) {
        p += std::countr_zero(marks) / 8;
        break;
      }
      p += 8;
    }
    if (p == last || IsLineControl(*p)) return p;
    ++p;  // a tab or the like, or one of the last few bytes
  }
}

// Copies the bytes of [p, end) into the line up to the first LF, CR or 26,
// the end, or the limit of the line; returns the first byte not copied.
const uint8_t* CopyUntilControl(const uint8_t* p, const uint8_t* end, ShortStr& line,
                                size_t limit) {
  const uint8_t* stop = FindLineControl(p, p + std::min<size_t>(end - p, limit - line.len));
  std::memcpy(line.text + line.len, p, stop - p);
  line.len = static_cast<uint8_t>(line.len + (stop - p));
  return stop;
}

// The length of the LF or CR LF that ends a line at stop, the first line
// control found before last; 0 when none is there whole within the buffer
// end. Only such a line (at most 255 bytes, as last allows) can be handed out
// where it lies: a CR elsewhere is dropped from within it, a 26 may end the
// data, and a line running past the buffer needs a refill.
size_t LineEndLength(const uint8_t* stop, const uint8_t* last, const uint8_t* end) {
  if (stop == last) return 0;
  if (*stop == kLineFeed) return 1;
  return end - stop >= 2 && stop[0] == kCarriageReturn && stop[1] == kLineFeed ? 2 : 0;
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

std::string_view GetLineView(TextFile& f, ShortStr& spare) {
  const uint8_t* const p = f.buffer + f.buf_pos;
  const uint8_t* const end = f.buffer + f.buf_end;
  const uint8_t* const last = p + std::min<size_t>(end - p, kShortStrCapacity + 1);
  const uint8_t* const stop = FindLineControl(p, last);
  const size_t ending = LineEndLength(stop, last, end);
  if (ending == 0) {
    GetLine(f, spare);
    return spare.View();
  }
  f.buf_pos = static_cast<uint16_t>(stop + ending - f.buffer);
  return {reinterpret_cast<const char*>(p), static_cast<size_t>(stop - p)};
}
