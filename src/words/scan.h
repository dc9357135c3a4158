// The document scan, and the word rule it owns: a word starts at a letter,
// takes the letters and apostrophes after it, drops one trailing apostrophe,
// and counts only when at least two bytes long.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Reads DocFile, fills the word tree and builds SortedWords, showing the
// counts in the scan box. A document that cannot be opened ends the run (0).
void ScanDocument();

// A to Z become a to z; every other byte stays.
constexpr uint8_t LowerChar(uint8_t c) {
  return (c >= 'A' && c <= 'Z') ? c + 32 : c;
}

constexpr bool IsWordLetter(uint8_t lowered) {
  return lowered >= 'a' && lowered <= 'z';
}

// The length of the word that starts with the letter at line[start]: the
// letters and apostrophes, less one trailing apostrophe.
size_t WordLengthAt(std::string_view line, size_t start);
