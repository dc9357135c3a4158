// What the fuzz targets hold the program to, written out plainly.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct ReferenceLine {
  std::string text;
  bool cut;  // cut at the line size; the same line goes on in the next
};

// The lines a reading loop that tests the end of the data before each line
// gets from bytes, by the line reader's rules taken one byte at a time: LF
// ends a line, CR is dropped, 26 ends a line (and, where a line would begin,
// the data), a line holds at most limit bytes.
std::vector<ReferenceLine> ReferenceLines(std::string_view bytes, size_t limit = 255);

// Ends the fuzz run with a message when a property does not hold.
void Expect(bool holds, const char* property);

// A scratch folder for the target's files, removed when the process ends.
const std::string& ScratchDir();
