#include "words/utf8_words.h"

#include <cstring>
#include <string>

#include "support/text/ascii.h"
#include "support/text/unicode.h"
#include "support/text/utf8.h"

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

// Appends bytes to a short string when they fit whole, or to a string.
bool AppendWhole(ShortStr& out, std::string_view bytes) {
  if (out.len + bytes.size() > kShortStrCapacity) return false;
  std::memcpy(out.text + out.len, bytes.data(), bytes.size());
  out.len = static_cast<uint8_t>(out.len + bytes.size());
  return true;
}
bool AppendWhole(std::string& out, std::string_view bytes) {
  out.append(bytes);
  return true;
}

// Appends the lowered form of the character at word[pos], ’ as ' when
// straighten is set; returns its bytes in the word, or 0 when the form does
// not fit.
template <typename Text>
size_t AppendLowered(std::string_view word, size_t pos, bool straighten, Text& lowered) {
  const uint8_t b = static_cast<uint8_t>(word[pos]);
  if (b < 0x80) {
    const char lower = static_cast<char>(LowerChar(b));
    return AppendWhole(lowered, std::string_view(&lower, 1)) ? 1 : 0;
  }
  const Utf8Char ch = DecodeUtf8(word, pos);
  std::string bytes;
  if (!ch.valid)
    bytes = static_cast<char>(b);
  else
    AppendUtf8(bytes, straighten && ch.c == kTypographicApostrophe ? U'\'' : LowerCase(ch.c));
  return AppendWhole(lowered, bytes) ? ch.length : 0;
}

template <typename Text>
void Lower(std::string_view word, bool straighten, Text& lowered) {
  for (size_t pos = 0, taken = 1; pos < word.size() && taken > 0; pos += taken)
    taken = AppendLowered(word, pos, straighten, lowered);
}

// Whether the text may hold a combining mark of U+0300 to U+036F, whose
// UTF-8 begins with 0xCC or 0xCD.
bool MayHoldMarks(std::string_view text) {
  return text.find_first_of("\xCC\xCD") != std::string_view::npos;
}

// Each letter with the combining marks after it that compose with it becomes
// the one character they make, so that a word typed with decomposed accents
// is looked up as the dictionary holds it, composed.
void ComposeMarks(ShortStr& word) {
  const std::string_view text = word.View();
  if (!MayHoldMarks(text)) return;
  std::string composed;
  char32_t last = 0;
  size_t last_at = 0;
  for (size_t pos = 0; pos < text.size();) {
    const Utf8Char ch = DecodeUtf8(text, pos);
    const size_t length = ch.valid ? ch.length : 1;
    const char32_t together = ch.valid && last ? Composed(last, ch.c) : 0;
    if (together) {
      composed.resize(last_at);
      AppendUtf8(composed, together);
      last = together;
    } else {
      last_at = composed.size();
      composed.append(text.substr(pos, length));
      last = ch.valid ? ch.c : 0;
    }
    pos += length;
  }
  SetStr(word, composed);
}

}  // namespace

bool IsUtf8LetterAt(std::string_view line, size_t pos) {
  const uint8_t b = static_cast<uint8_t>(line[pos]);
  if (b < 0x80) return IsLetter(b);
  const Utf8Char ch = DecodeUtf8(line, pos);
  return ch.valid && IsWordLetter(ch.c);
}

WordSpan Utf8WordAt(std::string_view line, size_t start) {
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
  Lower(word, true, lowered);
  ComposeMarks(lowered);
}

std::string LowerUtf8Letters(std::string_view word) {
  std::string lowered;
  Lower(word, false, lowered);
  return lowered;
}

bool StartsWithUtf8Capital(std::string_view word) {
  const Utf8Char first = DecodeUtf8(word, 0);
  return first.valid && IsCapital(first.c);
}

bool IsUtf8AllCapitals(std::string_view word) {
  int letters = 0;
  for (size_t pos = 0; pos < word.size();) {
    const Utf8Char ch = DecodeUtf8(word, pos);
    pos += ch.length;
    if (!ch.valid || !IsWordLetter(ch.c)) continue;
    if (!IsCapital(ch.c)) return false;
    ++letters;
  }
  return letters >= 2;
}

std::string Utf8UpperCased(std::string_view text) {
  std::string result;
  for (size_t pos = 0; pos < text.size();) {
    const Utf8Char ch = DecodeUtf8(text, pos);
    if (ch.valid)
      AppendUtf8(result, UpperCase(ch.c));
    else
      result.push_back(text[pos]);
    pos += ch.length;
  }
  return result;
}

std::string WithUtf8CapitalFirst(std::string_view text) {
  if (text.empty()) return {};
  const Utf8Char first = DecodeUtf8(text, 0);
  if (!first.valid) return std::string(text);
  std::string result;
  AppendUtf8(result, TitleCase(first.c));
  result.append(text.substr(first.length));
  return result;
}
