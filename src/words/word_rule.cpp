/*
 * Spans the words of a line and gives them the lowered form they are compared in, by the UTF-8
 * rule or a byte-by-byte one as DocumentCoding says, so the coding must be set before a search.
 * FindWord joins the steps: it finds a letter, spans the word there and compares its recorded
 * form.
 */
#include "words/word_rule.h"

#include <algorithm>

#include "support/files/document_coding.h"

// The byte at start is taken untested, so the end is at least start + 1 and callers may read
// line[end - 1].
size_t EndOfLetters(std::string_view line, size_t start) {
  size_t end = start + 1;
  while (end < line.size() && KindOf(line[end]) != kOutsideWords) ++end;
  return end;
}

size_t WordLengthAt(std::string_view line, size_t start) {
  size_t end = EndOfLetters(line, start);
  // Only one apostrophe is dropped: dogs'' spans 6 bytes and gives 5.
  if (line[end - 1] == '\'') --end;
  return end - start;
}

void LowerAsciiWord(std::string_view as_written, ShortStr& word) {
  // A longer word is cut to the capacity, which also bounds the writes below.
  word.len = static_cast<uint8_t>(std::min<size_t>(as_written.size(), kShortStrCapacity));
  // A word's bytes are letters and apostrophes, and the apostrophe has the
  // bit 32 set already: setting it lowers the letters and keeps the rest.
  for (size_t i = 0; i < word.len; ++i) word.text[i] = static_cast<char>(as_written[i] | 0x20);
}

bool IsLetterAt(std::string_view line, size_t pos) {
  if (DocumentCoding == TextCoding::kUtf8) return IsUtf8LetterAt(line, pos);
  return KindOf(line[pos]) == kLetter;
}

WordSpan WordAt(std::string_view line, size_t start) {
  if (DocumentCoding == TextCoding::kUtf8) return Utf8WordAt(line, start);
  const size_t length = WordLengthAt(line, start);
  return {length, length >= 2};
}

void RecordedWord(std::string_view as_written, ShortStr& word) {
  if (DocumentCoding == TextCoding::kUtf8) return LowerUtf8Word(as_written, word);
  LowerAsciiWord(as_written, word);
}

std::string MarkedWord(std::string_view as_written) {
  if (DocumentCoding == TextCoding::kUtf8) return LowerUtf8Letters(as_written);
  std::string lowered(as_written);
  for (char& c : lowered) c = static_cast<char>(LowerChar(c));
  return lowered;
}

// Only as_written is lowered here, so word must already be in recorded form.
bool IsWordOf(std::string_view as_written, std::string_view word) {
  ShortStr recorded;
  RecordedWord(as_written, recorded);
  return recorded.View() == word;
}

// Sought in "don't do", "do" is found at 6: "don't" is passed over whole. The length is also set
// by words that don't match, so it holds only when a position is returned.
size_t FindWord(std::string_view line, std::string_view word, size_t& length) {
  for (size_t i = 0; i < line.size();) {
    if (!IsLetterAt(line, i)) {
      ++i;
      continue;
    }
    const WordSpan found = WordAt(line, i);
    length = found.length;
    if (found.counts && IsWordOf(line.substr(i, length), word)) return i;
    i += length;
  }
  return std::string_view::npos;
}
