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

#include "support/files/files.h"
#include "support/text/short_string.h"

// What ended a line: its LF, its CR LF, the end of the data (a last line
// without a line end), or a 26 where the line would begin (read only by a
// caller that does not test Eof first).
enum class LineEnd : uint8_t { kLineFeed, kCrLf, kCtrlZ, kEndOfData };

// The bytes that end a line as it ended: LF, CR LF, or none (the end of the
// data, whose 26 and what follows are copied as they stand).
std::string_view LineEndBytes(LineEnd end);

// Reads the next line of f whole into line, walking f's buffer and refilling it
// with one read of a whole buffer. At the end of the data, and at a 26 where a
// line would begin, an empty line is returned as the single byte 26. Returns
// what ended the line.
LineEnd GetLine(TextFile& f, std::string& line);

// Reads the next line of f as GetLine(f, spare) does, and returns it: a line
// that ends in an LF within f's buffer is handed out where it lies, without a
// copy (the view holds until f is read again); the rest are read into spare.
std::string_view GetLineView(TextFile& f, std::string& spare);
