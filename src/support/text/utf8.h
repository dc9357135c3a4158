// UTF-8 text: characters read from their bytes and written as bytes, the
// check that tells a UTF-8 document from one in the code page, and the cells
// a text takes on the screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// How text that may hold bytes above 127 is taken: each byte a code-page-437
// character, or UTF-8 characters.
enum class TextCoding : uint8_t { kCodePage, kUtf8 };

// One character of UTF-8 text and the bytes it takes. A byte that does not
// begin a well-formed sequence (a code-page byte, a cut sequence) stands for
// itself, one byte long, and is not valid.
struct Utf8Char {
  char32_t c;
  uint8_t length;
  bool valid;
};

// The character that starts at s[pos]; pos must lie inside s.
Utf8Char DecodeUtf8(std::string_view s, size_t pos);

// The bytes of the character that a first byte begins: 1 to 4, or 0 for a byte
// that begins none.
size_t SequenceLength(uint8_t first);

// Whether a byte goes on a character rather than beginning one.
inline bool IsContinuationByte(uint8_t b) {
  return (b & 0xC0) == 0x80;
}

// Appends the UTF-8 bytes of a character.
void AppendUtf8(std::string& out, char32_t c);

// The check of a text handed in pieces (a file read block by block): whether
// it is well-formed UTF-8, and whether it holds a character beyond ASCII.
struct Utf8Check {
  uint8_t continuations = 0;  // continuation bytes still due
  uint8_t low = 0x80;         // the bounds of the next continuation byte,
  uint8_t high = 0xBF;        // narrower after some first bytes
  bool beyond_ascii = false;
  bool broken = false;
};

void CheckUtf8(Utf8Check& check, std::string_view piece);

// Whether the text checked is a UTF-8 document: well-formed, not ending inside
// a character, and holding at least one character beyond ASCII. Text of ASCII
// alone, or with a byte that is not UTF-8, is read in the code page.
bool IsUtf8Document(const Utf8Check& check);

// The cells text takes on the screen: one a byte in the code page; in UTF-8
// those of its characters, one a byte that is not UTF-8.
size_t CellsOfText(std::string_view s, TextCoding coding);

// The coding a file's or a folder's name is shown in: UTF-8 when it is
// well-formed UTF-8 without control codes, else the code page, a cell a byte.
TextCoding CodingOfName(std::string_view name);

// name whole when it takes at most cells on the screen; else "..." and as much
// of its end as fits in the other cells, which keeps the file's own name.
std::string FittedName(std::string_view name, size_t cells);

// The part of s from its first character at cell `from` or after it that fits
// in the cells given, cut before a character, never inside one; a
// character's marks stay with it. In the code page, bytes from..from+cells.
std::string_view CellSpan(std::string_view s, size_t from, size_t cells, TextCoding coding);
