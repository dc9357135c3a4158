// The document scan, and the word rule it owns: a word starts at a letter,
// takes the letters and apostrophes after it, drops one trailing apostrophe,
// and counts only when at least two letters long. In a document of the code
// page the letters are A to Z and a to z, each byte a character; a UTF-8
// document's words are those of utf8_words.h. The rule follows DocumentCoding,
// which the scan finds when it opens the document.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "support/short_string.h"
#include "words/utf8_words.h"

// Reads DocFile, fills the word index and builds SortedWords, showing the
// counts in the scan box. A document that cannot be opened ends the run (0).
void ScanDocument();

// Whether a letter, which starts a word, stands at line[pos].
bool IsLetterAt(std::string_view line, size_t pos);

// The word that starts with the letter at line[start].
WordSpan WordAt(std::string_view line, size_t start);

// The word as it is recorded and looked up: lowered (in UTF-8 each ’ as '),
// and of a word longer than 255 bytes its first 255 (whole characters).
void RecordedWord(std::string_view as_written, ShortStr& word);

// The text a word's mark brackets: the word as it stands, lowered, with its
// apostrophes as written and every letter kept.
std::string MarkedWord(std::string_view as_written);

// Whether a word as it stands in a line is the recorded word.
bool IsWordOf(std::string_view as_written, std::string_view word);

// Where the first word of line that is word begins, with its length as it
// stands in the line; npos when line holds no such word.
size_t FindWord(std::string_view line, std::string_view word, size_t& length);
