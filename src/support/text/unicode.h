// What the program needs to know of a Unicode character: whether it is part
// of a word of a UTF-8 document, its simple case mappings, and how many cells
// of the screen it takes. The tables come from the Unicode data
// (scripts/make_unicode_tables); they cover the Latin, Greek and Cyrillic
// scripts, whose letters make the words.
#pragma once

// What a character is to the word rule of a UTF-8 document. A mark belongs
// to the letter before it and never starts a word.
enum class CharClass { kOutsideWords, kLetter, kMark, kApostrophe };

// The apostrophe of typeset text, read in words as "'".
constexpr char32_t kTypographicApostrophe = 0x2019;

CharClass ClassOf(char32_t c);

// Whether c is a letter of words: ClassOf(c) is kLetter.
bool IsWordLetter(char32_t c);

// Unicode's simple lower-case mapping of a letter; other characters stay.
char32_t LowerCase(char32_t c);

// The one character that a letter and a combining mark after it make in
// Unicode's canonical composition (é for e and U+0301), or 0 when they make
// none.
char32_t Composed(char32_t letter, char32_t mark);

// Unicode's simple title-case mapping of a letter (the capital that starts a
// word: É for é, Dž for dž); other characters stay.
char32_t TitleCase(char32_t c);

// Unicode's simple upper-case mapping of a letter (DŽ for dž and for Dž);
// other characters stay.
char32_t UpperCase(char32_t c);

// Whether c is a capital: a letter that has a lower-case form of its own.
inline bool IsCapital(char32_t c) {
  return LowerCase(c) != c;
}

// The cells the terminal gives c: 0 for combining marks and format
// characters, 2 for the wide characters of East Asian text and emoji, else 1.
int CellsOf(char32_t c);

// Whether c, which takes no cell, is drawn over the character before it (a
// combining mark) rather than not at all (a format character).
bool Combines(char32_t c);
