#include "words/utf8_words.h"

#include <string>

#include "support/ascii.h"
#include "support/unicode.h"
#include "support/utf8.h"

namespace {

// The class of the character at line[pos] and the bytes it takes; a byte
// that is not UTF-8 is outside words.
struct ClassedChar {
  CharClass cls;
  size_t length;
};

// Most of a UTF-8 document is ASCII, whose bytes are told without the tables.
ClassedChar ClassAt(std::string_view line, size_t pos) {
  const uint8_t b = static_cast<uint8_t>(line[pos]);
  if (b < 0x80) {
    if (IsLetter(b)) return {CharClass::kLetter, 1};
    return {b == '\'' ? CharClass::kApostrophe : CharClass::kOutsideWords, 1};
  }
  const Utf8Char ch = DecodeUtf8(line, pos);
  return {ch.valid ? ClassOf(ch.c) : CharClass::kOutsideWords, ch.length};
}

// Appends the looked-up form of the character at word[pos]; returns its bytes
// in the word, or 0 when the form does not fit.
size_t AppendLookedUp(std::string_view word, size_t pos, ShortStr& lowered) {
  const uint8_t b = static_cast<uint8_t>(word[pos]);
  if (b < 0x80) {
    if (lowered.len == kShortStrCapacity) return 0;
    AppendChar(lowered, static_cast<char>(LowerChar(b)));
    return 1;
  }
  const Utf8Char ch = DecodeUtf8(word, pos);
  std::string bytes;
  if (!ch.valid)
    bytes = static_cast<char>(b);
  else
    AppendUtf8(bytes, ch.c == kTypographicApostrophe ? U'\'' : LowerCase(ch.c));
  if (lowered.len + bytes.size() > kShortStrCapacity) return 0;
  for (char c : bytes) AppendChar(lowered, c);
  return ch.length;
}

}  // namespace

bool IsUtf8LetterAt(std::string_view line, size_t pos) {
  return ClassAt(line, pos).cls == CharClass::kLetter;
}

Utf8Word Utf8WordAt(std::string_view line, size_t start) {
  size_t end = start, last_start = start, characters = 0;
  CharClass last = CharClass::kLetter;
  while (end < line.size()) {
    const ClassedChar ch = ClassAt(line, end);
    if (ch.cls == CharClass::kOutsideWords) break;
    if (ch.cls != CharClass::kMark) {
      ++characters;
      last = ch.cls;
      last_start = end;
    }
    end += ch.length;
  }
  if (last == CharClass::kApostrophe) {
    end = last_start;
    --characters;
  }
  return {end - start, characters >= 2};
}

void LowerUtf8Word(std::string_view word, ShortStr& lowered) {
  lowered.len = 0;
  for (size_t pos = 0, taken = 1; pos < word.size() && taken > 0; pos += taken)
    taken = AppendLookedUp(word, pos, lowered);
}
