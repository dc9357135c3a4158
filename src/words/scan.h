// The document scan, and the word rule it owns: a word starts at a letter,
// takes the letters and apostrophes after it, drops one trailing apostrophe,
// and counts only when at least two bytes long.
#pragma once

#include <cstddef>
#include <string_view>

// Reads DocFile, fills the word tree and builds SortedWords, showing the
// counts in the scan box. A document that cannot be opened ends the run (0).
void ScanDocument();

// The length of the word that starts with the letter at line[start]: the
// letters and apostrophes, less one trailing apostrophe.
size_t WordLengthAt(std::string_view line, size_t start);

// Whether a word as it stands in a line is the recorded word: the same
// letters, case folded. A word longer than 255 letters is recorded, and so
// compared, by its first 255.
bool IsWordOf(std::string_view as_written, std::string_view word);

// Where the first word of line that is word begins, with its length as it
// stands in the line; npos when line holds no such word.
size_t FindWord(std::string_view line, std::string_view word, size_t& length);
