// The word rule: a word starts at a letter, takes the letters and apostrophes
// after it, drops one trailing apostrophe, and counts only when at least two
// letters long. In a document of the code page the letters are A to Z and a to
// z, each byte a character; a UTF-8 document's words are those of
// utf8_words.h. The rule follows DocumentCoding, which the scan finds when it
// opens the document; the scan, the context display and the correction all
// read words by it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/text/ascii.h"
#include "support/text/short_string.h"
#include "words/utf8_words.h"

// What each byte is to the word rule, looked up once per byte instead of a
// case fold and range tests: the scan asks it of every byte of the document.
enum ByteKind : uint8_t { kOutsideWords, kApostrophe, kLetter };
constexpr std::array<ByteKind, 256> kByteKinds = [] {
  std::array<ByteKind, 256> kinds{};
  for (int c = 0; c < 256; ++c)
    if (IsLetter(static_cast<uint8_t>(c))) kinds[c] = kLetter;
  kinds['\''] = kApostrophe;
  return kinds;
}();

inline ByteKind KindOf(char c) {
  return kByteKinds[static_cast<uint8_t>(c)];
}

// The end of the letters and apostrophes that follow the letter at
// line[start]: the code page's word before one trailing apostrophe is dropped.
size_t EndOfLetters(std::string_view line, size_t start);

// The length of the code page's word that starts with the letter at
// line[start]: the letters and apostrophes, less one trailing apostrophe.
size_t WordLengthAt(std::string_view line, size_t start);

// A word of ASCII letters and apostrophes is lowered, and so recorded, by the
// same rule in either coding; a word longer than a short string is recorded by
// its first 255 bytes.
void LowerAsciiWord(std::string_view as_written, ShortStr& word);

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
