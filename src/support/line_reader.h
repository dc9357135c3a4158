// The line reader, and with it the text format as the program reads it: LF
// ends a line, every CR is dropped, a byte 26 ends a line and is never part of
// one, and a line holds at most size - 1 bytes (longer lines come in pieces).
#pragma once

#include "support/files.h"
#include "support/short_string.h"

// Reads the next line of f into line, walking f's buffer and refilling it with
// one read of a whole buffer. At the end of the data an empty line is returned
// as the single byte 26. Returns true when the line was cut at size - 1 bytes
// and the rest of the same line is still to come.
bool GetLine(TextFile& f, ShortStr& line, int size = 256);
