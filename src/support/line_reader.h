// The line reader, and with it the text format as the program reads it: a
// line is every byte up to its LF, whatever its length; a CR right before the
// LF belongs to the line end, and any other CR is content; a byte 26 where a
// line would begin ends the data (the Eof test of files.h), whatever follows
// it, and inside a line it is content.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/files.h"
#include "support/short_string.h"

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
// in f's buffer itself: takes the line at pos, as GetLineView would read it,
// when it is shorter than 16 bytes and ends in LF or CR LF, with 16 bytes or
// more before end, the end of the buffer's data. Two loads of eight bytes find
// such a line and give its head as well. Moves pos past the line; returns
// false, leaving pos, for any other line, which GetLineView must read.
inline bool TakeShortLine(const char*& pos, const char* end, std::string_view& line,
                          uint64_t& head) {
  if (end - pos < 16) return false;
  const uint64_t first = LoadEightBytes(pos);
  uint64_t marks = MarkBytesBelow27(first);
  size_t from = 0;
  if (!marks) {
    from = 8;
    marks = MarkBytesBelow27(LoadEightBytes(pos + 8));
    if (!marks) return false;
  }
  const size_t length = from + std::countr_zero(marks) / 8;
  size_t ending = 1;
  if (pos[length] != '\n') {
    if (pos[length] != '\r' || pos[length + 1] != '\n') return false;
    ending = 2;
  }
  head = __builtin_bswap64(length >= 8 ? first : first & ((uint64_t{1} << (8 * length)) - 1));
  line = {pos, length};
  pos += length + ending;
  return true;
}
