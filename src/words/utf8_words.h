// The word rule of a UTF-8 document: a word starts at a letter of the Latin,
// Greek or Cyrillic script and takes the letters, their combining marks and
// the apostrophes (' and the typographic ’) after it; one trailing apostrophe
// is dropped, and a word of one letter does not count. A word is looked up
// lowered by Unicode's simple mapping, each ’ as ', and words compare in the
// byte order of their UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "support/text/short_string.h"

// Whether the character at line[pos] is a letter, which starts a word.
bool IsUtf8LetterAt(std::string_view line, size_t pos);

// A word as it stands in a line: its bytes, less one trailing apostrophe, and
// whether it counts (a word of one letter does not).
struct WordSpan {
  size_t length;
  bool counts;
};

// The word that starts with the letter at line[start]; it counts when it
// holds more than one letter with its marks.
WordSpan Utf8WordAt(std::string_view line, size_t start);

// The word as it is recorded and looked up: lowered, each ’ as ', each letter
// and the combining accents after it composed into one character where
// Unicode composes them (e and U+0301 as é). A lowered word longer than a
// short string keeps the characters that fit whole.
void LowerUtf8Word(std::string_view word, ShortStr& lowered);

// The word lowered with its apostrophes as written, as its mark shows it.
std::string LowerUtf8Letters(std::string_view word);

// Whether the word's first letter is a capital (É, Ж, Dž).
bool StartsWithUtf8Capital(std::string_view word);

// The text with its first character in title case (É for é, Dž for dž) and
// the rest as it is.
std::string WithUtf8CapitalFirst(std::string_view text);

// Whether the word is written in capitals throughout: at least two letters,
// each a capital (its marks and apostrophes aside).
bool IsUtf8AllCapitals(std::string_view word);

// The text with every letter in upper case; bytes that are not UTF-8 stay.
std::string Utf8UpperCased(std::string_view text);
