#include "support/line_reader.h"

#include <bit>

#include "support/short_string.h"

namespace {

constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kCarriageReturn = 13;
constexpr uint8_t kEndOfData = 26;

// The two bytes that end a line are below 27, so a test for "any byte below
// 27" clears eight ordinary bytes at once.
constexpr uint64_t kEveryByte(uint8_t b) {
  return 0x0101010101010101ull * b;
}

// A mark in the high bit of the first byte of x below 27, and maybe in later
// bytes (a borrow can pass upwards), never in an earlier one; 0 when none is.
uint64_t MarkBytesBelow27(uint64_t x) {
  return (x - kEveryByte(kEndOfData + 1)) & ~x & kEveryByte(0x80);
}

bool EndsLine(uint8_t c) {
  return c == kLineFeed || c == kEndOfData;
}

// The first LF or 26 in [p, last), or last. Most lines are short (a dictionary
// line is a few bytes), so one pass over them beats a library search.
// Inlined into both readers: a call for every short line costs more than the search.
[[gnu::always_inline]] inline const uint8_t* FindLineEnd(const uint8_t* p, const uint8_t* last) {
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
    if (p == last || EndsLine(*p)) return p;
    ++p;  // a CR, a tab or the like, or one of the last few bytes
  }
}

// The line read at the end of the data, or at a 26, when nothing came before.
void StoreEndMark(std::string& line) {
  if (line.empty()) line.push_back(static_cast<char>(kEndOfData));
}

// Appends the rest of the line that starts at f's buffer position to line.
// The CR of a CR LF is the last byte appended before the LF, wherever the
// buffer was refilled between them, so it is taken off there.
LineEnd ReadRestOfLine(TextFile& f, std::string& line) {
  for (;;) {
    if (f.buf_pos == f.buf_end && FillBuffer(f) == 0) {
      StoreEndMark(line);
      return LineEnd::kEndOfData;
    }
    const uint8_t* p = f.buffer + f.buf_pos;
    const uint8_t* end = f.buffer + f.buf_end;
    const uint8_t* stop = FindLineEnd(p, end);
    line.append(reinterpret_cast<const char*>(p), stop - p);
    f.buf_pos = static_cast<uint16_t>(stop - f.buffer);
    if (stop == end) continue;
    ++f.buf_pos;  // the LF or 26 is consumed
    if (*stop == kEndOfData) {
      StoreEndMark(line);
      return LineEnd::kCtrlZ;
    }
    if (!line.empty() && line.back() == kCarriageReturn) line.pop_back();
    return LineEnd::kLineFeed;
  }
}

}  // namespace

LineEnd GetLine(TextFile& f, std::string& line) {
  line.clear();
  return ReadRestOfLine(f, line);
}

std::string_view GetLineView(TextFile& f, std::string& spare) {
  const uint8_t* const p = f.buffer + f.buf_pos;
  const uint8_t* const end = f.buffer + f.buf_end;
  const uint8_t* const stop = FindLineEnd(p, end);
  if (stop == end || *stop != kLineFeed) {
    // The bytes searched so far are taken as they stand, not searched again.
    spare.assign(reinterpret_cast<const char*>(p), stop - p);
    f.buf_pos = static_cast<uint16_t>(stop - f.buffer);
    ReadRestOfLine(f, spare);
    return spare;
  }
  f.buf_pos = static_cast<uint16_t>(stop + 1 - f.buffer);
  size_t length = stop - p;
  if (length > 0 && p[length - 1] == kCarriageReturn) --length;
  return {reinterpret_cast<const char*>(p), length};
}
