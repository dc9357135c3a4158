// The line reader, and with it the text format as the program reads it: a
// line is every byte up to its LF, whatever its length; a CR right before the
// LF belongs to the line end, and any other CR is content; a byte 26 where a
// line would begin ends the data (the Eof test of files.h), whatever follows
// it, and inside a line it is content.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/files.h"
#include "support/short_string.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// What ended a line: its LF (or CR LF), the end of the data, or a 26 where the
// line would begin (read only by a caller that does not test Eof first).
enum class LineEnd : uint8_t { kLineFeed, kCtrlZ, kEndOfData };

// Reads the next line of f whole into line, walking f's buffer and refilling it
// with one read of a whole buffer. At the end of the data, and at a 26 where a
// line would begin, an empty line is returned as the single byte 26. Returns
// what ended the line.
LineEnd GetLine(TextFile& f, std::string& line);

// Reads the next line of f as GetLine(f, spare) does, and returns it: a line
// that ends in an LF within f's buffer is handed out where it lies, without a
// copy (the view holds until f is read again); the rest are read into spare.
std::string_view GetLineView(TextFile& f, std::string& spare);

// The high bit of the first byte of x below 27, and maybe of later bytes (a
// borrow can pass upwards), never of an earlier one; 0 when none is. The
// bytes that end a line, or may, are all below 27.
inline uint64_t MarkBytesBelow27(uint64_t x) {
  return (x - 0x1b1b1b1b1b1b1b1bu) & ~x & 0x8080808080808080u;
}

// For the reader of many short lines (the dictionary), which keeps its place
// in a file's buffer itself and steps from line to line by the marks of the
// bytes below 27, taken for 64 bytes at a time: the next line's end is then a
// count of trailing zeros, known without waiting for the line before. Only a
// block with kMarkedRoom bytes from its start to the end of the buffer's data
// is marked, so that eight bytes may be read at any line start within it; the
// lines after the last such block are for GetLineView.
struct MarkedLines {
  const char* pos;    // the next line's start
  const char* end;    // the end of the buffer's data
  const char* block;  // the 64 bytes whose marks are held
  uint64_t marks;     // bit i: block[i] is below 27 and not before pos
};

constexpr ptrdiff_t kMarkBlockBytes = 64;
constexpr ptrdiff_t kMarkedRoom = kMarkBlockBytes + 8;

// Bit i set when p[i] is below 27, for the 64 bytes at p, one at a time.
inline uint64_t MarkLineControlsOneByOne(const char* p) {
  uint64_t marks = 0;
  for (int i = 0; i < kMarkBlockBytes; ++i) marks |= uint64_t{static_cast<uint8_t>(p[i]) < 27} << i;
  return marks;
}

#if defined(__SSE2__)
// Bit i set when p[i] is below 27, for the 16 bytes at p.
inline uint64_t MarkSixteenLineControls(const char* p) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i below = _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(26)), bytes);
  return static_cast<uint16_t>(_mm_movemask_epi8(below));
}
#endif

// Bit i set when p[i] is below 27, for the 64 bytes at p: sixteen at a time
// where SSE2 is there (on every x86-64), else one at a time.
inline uint64_t MarkLineControls(const char* p) {
#if defined(__SSE2__)
  return MarkSixteenLineControls(p) | MarkSixteenLineControls(p + 16) << 16 |
         MarkSixteenLineControls(p + 32) << 32 | MarkSixteenLineControls(p + 48) << 48;
#else
  return MarkLineControlsOneByOne(p);
#endif
}

// Starts m at pos, the start of a line in a buffer whose data ends at end.
inline void StartMarkedLines(MarkedLines& m, const char* pos, const char* end) {
  m.pos = m.block = pos;
  m.end = end;
  m.marks = end - pos >= kMarkedRoom ? MarkLineControls(pos) : 0;
}

// Whether a mark lies at or after m.pos, marking the blocks on as far as it
// takes; false when the next one lies past the last block that may be marked.
inline bool MarkAhead(MarkedLines& m) {
  while (!m.marks) {
    if (m.end - m.block < kMarkBlockBytes + kMarkedRoom) return false;
    m.block += kMarkBlockBytes;
    m.marks = MarkLineControls(m.block);
  }
  return true;
}

// The first mark at or after m.pos, once MarkAhead has found one.
inline const char* FirstMark(const MarkedLines& m) {
  return m.block + static_cast<unsigned>(std::countr_zero(m.marks));
}

// The length of the line end at stop, the first mark of a line: 1 for an LF,
// 2 for a CR LF, 0 for any other byte below 27 (a lone CR, a 26, a tab), whose
// line GetLineView must read. The byte after a mark is within the data: a
// marked block has room after it.
inline size_t MarkedLineEnd(const char* stop) {
  if (*stop == '\n') return 1;
  return stop[0] == '\r' && stop[1] == '\n' ? 2 : 0;
}

// The head of the eight bytes at m.pos, which may run past a short line's end:
// never below the head of the line itself (HeadOf), so that a word whose head
// is above it is above the line.
inline uint64_t HeadAtMost(const MarkedLines& m) {
  return __builtin_bswap64(LoadEightBytes(m.pos));
}

// Moves m past the line whose end, of length ending, is at stop, its first mark.
inline void PassMarkedLine(MarkedLines& m, const char* stop, size_t ending) {
  m.pos = stop + ending;
  m.marks &= m.marks - 1;
  if (ending == 1) return;
  // The LF's mark is the next one, or the first of the next block.
  if (stop + 1 < m.block + kMarkBlockBytes)
    m.marks &= m.marks - 1;
  else
    StartMarkedLines(m, m.pos, m.end);
}

// Takes the line at m.pos, as GetLineView would read it, when it ends in LF or
// CR LF and its end is marked, and gives its head as well; moves m past it.
// Returns false, leaving m at the line, for any other line.
inline bool TakeMarkedLine(MarkedLines& m, std::string_view& line, uint64_t& head) {
  if (!MarkAhead(m)) return false;
  const char* stop = FirstMark(m);
  const size_t ending = MarkedLineEnd(stop);
  if (!ending) return false;
  const size_t length = stop - m.pos;
  head = HeadAtMost(m);
  if (length < 8) head &= ~(~uint64_t{0} >> (8 * length));
  line = {m.pos, length};
  PassMarkedLine(m, stop, ending);
  return true;
}
