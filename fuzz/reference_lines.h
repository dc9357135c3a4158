// What the fuzz targets hold the program to, written out plainly.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/files/line_reader.h"

struct ReferenceLine {
  std::string text;
  LineEnd end;
  // The bytes that ended the line in the text: "\n", "\r\n", or none at the
  // end of the data.
  std::string_view EndBytes() const {
    return end == LineEnd::kLineFeed ? "\n" : end == LineEnd::kCrLf ? "\r\n" : "";
  }
};

// The lines a reading loop that tests the end of the data before each line
// gets from bytes, by the line reader's rules taken one byte at a time, and
// what follows the data.
struct ReferenceText {
  std::vector<ReferenceLine> lines;
  std::string rest;  // from the 26 that ends the data to the end, or empty
};

// The rules: an LF ends a line, and a CR followed by an LF is part of that
// line end; every other byte is content, whatever the line's length, but a 26
// where a line would begin, which ends the data.
ReferenceText ReferenceLines(std::string_view bytes);

// Ends the fuzz run with a message when a property does not hold.
void Expect(bool holds, const char* property);

// A scratch folder for the target's files, removed when the process ends.
const std::string& ScratchDir();
