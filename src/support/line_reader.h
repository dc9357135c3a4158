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

// Reads the next line of f as GetLineView does, and sets head to its HeadOf:
// GetShortLineView's way for every line it does not take itself.
std::string_view GetLineViewAndHead(TextFile& f, std::string& spare, uint64_t& head);

// The high bit of the first byte of x below 27, and maybe of later bytes (a
// borrow can pass upwards), never of an earlier one; 0 when none is. The
// bytes that end a line, or may, are all below 27.
inline uint64_t MarkBytesBelow27(uint64_t x) {
  return (x - 0x1b1b1b1b1b1b1b1bu) & ~x & 0x8080808080808080u;
}

// Reads the next line of f as GetLineView does, and sets head to its HeadOf,
// for the reader of many short lines (the dictionary), inline: a line of
// fewer than 16 bytes that ends in LF within the buffer is found with two
// loads of eight bytes, which give its head as well.
inline std::string_view GetShortLineView(TextFile& f, std::string& spare, uint64_t& head) {
  const size_t left = f.buf_end - f.buf_pos;
  const char* const p = reinterpret_cast<const char*>(f.buffer + f.buf_pos);
  if (left >= 16) {
    const uint64_t first = LoadEightBytes(p);
    uint64_t marks = MarkBytesBelow27(first);
    const size_t from = marks ? 0 : 8;
    if (!marks) marks = MarkBytesBelow27(LoadEightBytes(p + 8));
    const size_t length = from + std::countr_zero(marks) / 8;
    if (marks && p[length] == '\n') {
      head = __builtin_bswap64(length >= 8 ? first : first & ((uint64_t{1} << (8 * length)) - 1));
      f.buf_pos = static_cast<uint16_t>(f.buf_pos + length + 1);
      return {p, length};
    }
  }
  return GetLineViewAndHead(f, spare, head);
}

// The bytes a rewritten file ends a line with: the 26 that ended it, else CR LF.
inline std::string_view WrittenLineEnd(LineEnd end) {
  return end == LineEnd::kCtrlZ ? std::string_view("\x1a") : std::string_view("\r\n");
}
