// The dictionary check, and the dictionary file it owns: one word per line in
// ascending byte order, trailing blanks ignored, no header; it ends at the end
// of the data or at a byte 26 where a line would begin. A line longer than 255
// bytes is one line, placed in the order by all its bytes; it matches no word,
// since no word is recorded longer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Merges SortedWords against DictName in one forward pass, showing the counts
// in the check box, and leaves UnknownList. A dictionary that cannot be opened
// ends the run (0).
void CheckDictionary();

// A dictionary line without its trailing blanks (byte 32). Inline: the check
// asks it of every line.
inline std::string_view WithoutTrailingBlanks(std::string_view line) {
  size_t len = line.size();
  while (len > 0 && line[len - 1] == ' ') --len;
  return line.substr(0, len);
}
// Removes the trailing blanks of a dictionary line in place.
void TrimTrailingBlanks(std::string& line);
