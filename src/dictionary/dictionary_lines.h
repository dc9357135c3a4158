// The dictionary file, as the check, the update and the suggestions read it:
// one word per line in ascending byte order, trailing blanks ignored, no
// header; it ends at the end of the data or at a byte 26 where a line would
// begin. A line longer than 255 bytes is one line, placed in the order by all
// its bytes; it matches no word, since no word is recorded longer.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/files/line_reader.h"
#include "support/text/ascii.h"
#include "support/text/bits.h"
#include "support/text/short_string.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The current dictionary line once the file is exhausted; greater than every word.
constexpr std::string_view kEndMarker = "\xff";

// A dictionary line without its trailing blanks (byte 32). Inline: the check
// asks it of every line.
inline std::string_view WithoutTrailingBlanks(std::string_view line) {
  size_t len = line.size();
  while (len > 0 && line[len - 1] == ' ') --len;
  return line.substr(0, len);
}
// Removes the trailing blanks of a dictionary line in place.
void TrimTrailingBlanks(std::string& line);

// For the reader of many short lines (the dictionary), which keeps its place
// in a file's buffer itself and steps from line to line by the marks of the
// LFs, taken for 64 bytes at a time: the next line's end is then a count of
// trailing zeros, known without waiting for the line before, and neither a CR
// nor a 26 inside a line moves it. A block is marked where eight bytes may be
// read at any line start within it (kMarkedRoom bytes from its start to the
// end of the buffer's data), and only as far as its first 26, which ends the
// data where a line would begin; the lines after are for GetLineView.
struct MarkedLines {
  const char* pos;         // the next line's start
  const char* block;       // the 64 bytes whose marks are held
  const char* marked_end;  // the end of the data, or the block of a 26
  uint64_t marks;          // bit i: block[i] is an LF that ends a line from pos on
};

constexpr ptrdiff_t kMarkBlockBytes = 64;
constexpr ptrdiff_t kMarkedRoom = kMarkBlockBytes + 8;

// Bit i set when p[i] is c, for the 64 bytes at p, one at a time.
inline uint64_t MarkBytesOneByOne(const char* p, char c) {
  uint64_t marks = 0;
  for (int i = 0; i < kMarkBlockBytes; ++i) marks |= uint64_t{p[i] == c} << i;
  return marks;
}

#if defined(__SSE2__)
// Bit i set when p[i] is c, for the 16 bytes at p.
inline uint64_t MarkSixteenBytes(const char* p, char c) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  return static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c))));
}
#endif

// Bit i set when p[i] is c, for the 64 bytes at p: sixteen at a time where
// SSE2 is there (on every x86-64), else one at a time.
inline uint64_t MarkBytes(const char* p, char c) {
#if defined(__SSE2__)
  return MarkSixteenBytes(p, c) | MarkSixteenBytes(p + 16, c) << 16 |
         MarkSixteenBytes(p + 32, c) << 32 | MarkSixteenBytes(p + 48, c) << 48;
#else
  return MarkBytesOneByOne(p, c);
#endif
}

// Whether a 26 is among the 64 bytes at p: one test for all of them where
// SSE2 is there, as there seldom is one.
inline bool HasCtrlZ(const char* p) {
#if defined(__SSE2__)
  const auto ctrl_zs_at = [p](int at) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
    return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(kCtrlZ));
  };
  const __m128i any = _mm_or_si128(_mm_or_si128(ctrl_zs_at(0), ctrl_zs_at(16)),
                                   _mm_or_si128(ctrl_zs_at(32), ctrl_zs_at(48)));
  return _mm_movemask_epi8(any) != 0;
#else
  return MarkBytesOneByOne(p, kCtrlZ) != 0;
#endif
}

// Marks the LFs of m.block before its first 26; a 26 leaves the blocks after
// it unmarked.
inline void MarkBlock(MarkedLines& m) {
  m.marks = MarkBytes(m.block, '\n');
  if (!HasCtrlZ(m.block)) return;
  const uint64_t ctrl_zs = MarkBytes(m.block, kCtrlZ);
  m.marks &= (ctrl_zs & (~ctrl_zs + 1)) - 1;
  m.marked_end = m.block;
}

// Starts m at pos, the start of a line in a buffer whose data ends at end.
inline void StartMarkedLines(MarkedLines& m, const char* pos, const char* end) {
  m.pos = m.block = pos;
  m.marked_end = end;
  m.marks = 0;
  if (end - pos >= kMarkedRoom) MarkBlock(m);
}

// Whether the LF that ends the line at m.pos is marked, marking the blocks on
// as far as it takes; false when it lies past the last block that may be.
inline bool MarkAhead(MarkedLines& m) {
  while (!m.marks) {
    if (m.marked_end - m.block < kMarkBlockBytes + kMarkedRoom) return false;
    m.block += kMarkBlockBytes;
    MarkBlock(m);
  }
  return true;
}

// The LF that ends the line at m.pos, once MarkAhead has found it.
inline const char* FirstMark(const MarkedLines& m) {
  return m.block + static_cast<unsigned>(std::countr_zero(m.marks));
}

// The head of the eight bytes at m.pos, which may run past a short line's end:
// never below the head of the line itself (HeadOf), so that a word whose head
// is above it is above the line.
inline uint64_t HeadAtMost(const MarkedLines& m) {
  return __builtin_bswap64(LoadEightBytes(m.pos));
}

// Moves m past the line at m.pos, once MarkAhead has found its end.
inline void PassMarkedLine(MarkedLines& m) {
  m.pos = FirstMark(m) + 1;
  m.marks &= m.marks - 1;
}

// For lines in ascending order: passes at once every line that ends in the
// block whose marks are held when the line after the last of them, and so
// every line before it, is below head (its first eight bytes, whatever they
// hold, are below it); returns the lines passed, 0 when it passes none. A
// block with a 26 is passed line by line: what follows its last LF may be no
// line. MarkAhead must have found a mark.
inline int PassSortedBlockBelow(MarkedLines& m, uint64_t head) {
  if (m.block == m.marked_end) return 0;
  const char* after = m.block + (kMarkBlockBytes - std::countl_zero(m.marks));
  if (__builtin_bswap64(LoadEightBytes(after)) >= head) return 0;
  const int lines = BitsIn(m.marks);
  m.pos = after;
  m.marks = 0;
  return lines;
}

// Passes the lines from m.pos on whose first eight bytes are below head, and
// so the lines themselves, at most `most` of them; in a dictionary in
// ascending order (sorted) a block's lines at once where they all are.
// Returns the lines passed; it stops at a line not below head, or where the
// marks end.
inline int64_t PassLinesBelow(MarkedLines& m, uint64_t head, int64_t most, bool sorted) {
  int64_t passed = 0;
  while (passed < most && MarkAhead(m)) {
    if (sorted && most - passed >= kMarkBlockBytes) {
      if (const int lines = PassSortedBlockBelow(m, head)) {
        passed += lines;
        continue;
      }
    }
    while (m.marks && passed < most && HeadAtMost(m) < head) {
      PassMarkedLine(m);
      ++passed;
    }
    if (m.marks) break;
  }
  return passed;
}

// Takes the line at m.pos, as GetLineView would read it, when its end is
// marked, and gives its head as well; moves m past it. Returns false, leaving
// m at the line, for any other line.
inline bool TakeMarkedLine(MarkedLines& m, std::string_view& line, uint64_t& head) {
  if (!MarkAhead(m)) return false;
  const char* stop = FirstMark(m);
  size_t length = stop - m.pos;
  if (length > 0 && stop[-1] == '\r') --length;  // a CR right before the LF ends the line too
  head = HeadOfReadable(m.pos, length);
  line = {m.pos, length};
  PassMarkedLine(m);
  return true;
}
