// The line reader, and with it the text format as the program reads it: LF
// ends a line, every CR is dropped, a byte 26 ends a line and is never part of
// one, and a line holds at most size - 1 bytes (longer lines come in pieces).
#pragma once

#include <string_view>

#include "support/files.h"
#include "support/short_string.h"

// Reads the next line of f into line, walking f's buffer and refilling it with
// one read of a whole buffer. At the end of the data an empty line is returned
// as the single byte 26. Returns true when the line was cut at size - 1 bytes
// and the rest of the same line is still to come.
bool GetLine(TextFile& f, ShortStr& line, int size = 256);

// Reads the next line of f as GetLine(f, spare) does, and returns it: most
// lines are handed out where they lie in f's buffer, without a copy (the view
// holds until f is read again); the rest are read into spare.
std::string_view GetLineView(TextFile& f, ShortStr& spare);
