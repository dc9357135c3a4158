// The line reader, and with it the text format as the program reads it: a
// line is every byte up to its LF, whatever its length; a CR right before the
// LF belongs to the line end, and any other CR is content; a byte 26 ends a
// line and is never part of one, and where a line would begin it ends the data
// (the Eof test of files.h), whatever follows it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "support/files.h"

// What ended a line: its LF (or CR LF), a byte 26, or the end of the data.
enum class LineEnd : uint8_t { kLineFeed, kCtrlZ, kEndOfData };

// Reads the next line of f whole into line, walking f's buffer and refilling it
// with one read of a whole buffer. At the end of the data, and at a 26, an
// empty line is returned as the single byte 26. Returns what ended the line.
LineEnd GetLine(TextFile& f, std::string& line);

// Reads the next line of f as GetLine(f, spare) does, and returns it: a line
// that ends in an LF within f's buffer is handed out where it lies, without a
// copy (the view holds until f is read again); the rest are read into spare.
std::string_view GetLineView(TextFile& f, std::string& spare);

// The bytes a rewritten file ends a line with: the 26 that ended it, else CR LF.
inline std::string_view WrittenLineEnd(LineEnd end) {
  return end == LineEnd::kCtrlZ ? std::string_view("\x1a") : std::string_view("\r\n");
}
