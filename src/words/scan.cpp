#include "words/scan.h"

#include <algorithm>
#include <array>
#include <string>

#include "support/ascii.h"
#include "support/console.h"
#include "support/document_coding.h"
#include "support/end_of_run.h"
#include "support/files.h"
#include "support/frame.h"
#include "support/heap.h"
#include "support/line_reader.h"
#include "support/located_names.h"
#include "support/progress_intervals.h"
#include "support/screen_layout.h"
#include "support/short_string.h"
#include "words/word_tree.h"

namespace {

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

ByteKind KindOf(char c) {
  return kByteKinds[static_cast<uint8_t>(c)];
}
int32_t WordCount = 0;

void UpperCaseDocName() {
  for (char& c : DocName) c = static_cast<char>(UpperChar(c));
}

void DrawScanBox() {
  DrawCountsBox(kScanBox, " Scanning for words in " + DocName + ":",
                "      Lines      Words      Unique words     Free RAM");
}

void OpenDocument() {
  if (TryOpenWithIoBuffer(DocFile) == 0) {
    DocumentCoding = CodingOfFile(InFile);
    return;
  }
  WriteLn(" Can't open input file.");
  Halt(0);
}

// Rewrites the counts row in place.
void ShowCounts() {
  WriteChar('\r');
  WriteInt(LineNo, 10);
  WriteInt(WordCount, 11);
  WriteInt(UniqueCount, 14);
  WriteInt(MaxAvail() / 1024, 15);
  Write("k");
  ShowScreenSoon();
}

// The end of the letters and apostrophes that follow the letter at
// line[start]: the code page's word before one trailing apostrophe is dropped.
size_t EndOfLetters(std::string_view line, size_t start) {
  size_t end = start + 1;
  while (end < line.size() && KindOf(line[end]) != kOutsideWords) ++end;
  return end;
}

// The length of the code page's word that starts with the letter at
// line[start]: the letters and apostrophes, less one trailing apostrophe.
size_t WordLengthAt(std::string_view line, size_t start) {
  size_t end = EndOfLetters(line, start);
  if (line[end - 1] == '\'') --end;
  return end - start;
}

// A word of ASCII letters and apostrophes is lowered, and so recorded, by the
// same rule in either coding; a word longer than a short string is recorded by
// its first 255 bytes.
void LowerAsciiWord(std::string_view as_written, ShortStr& word) {
  word.len = static_cast<uint8_t>(std::min<size_t>(as_written.size(), kShortStrCapacity));
  // A word's bytes are letters and apostrophes, and the apostrophe has the
  // bit 32 set already: setting it lowers the letters and keeps the rest.
  for (size_t i = 0; i < word.len; ++i) word.text[i] = static_cast<char>(as_written[i] | 0x20);
}

void RecordWord(const ShortStr& word) {
  InsertWord(word.View());
  if (++WordCount % kWordsPerShowing == 0) ShowCounts();
}

// Records the word of ASCII letters at line[start] that ends at end, before
// its trailing apostrophe is dropped; returns the position after the word.
// Inlined into both scans: a call for every word costs more than the word.
[[gnu::always_inline]] inline size_t RecordAsciiWord(std::string_view line, size_t start,
                                                     size_t end) {
  if (line[end - 1] == '\'') --end;
  if (end - start >= 2) {
    ShortStr word;
    LowerAsciiWord(line.substr(start, end - start), word);
    RecordWord(word);
  }
  return end;  // what follows is a dropped apostrophe or a byte outside words
}

void RecordWordsOf(std::string_view line) {
  size_t i = 0;
  while (i < line.size()) {
    if (KindOf(line[i]) != kLetter) {
      ++i;
      continue;
    }
    i = RecordAsciiWord(line, i, EndOfLetters(line, i));
  }
}

// Most words of a UTF-8 document are ASCII, and an ASCII word that a byte
// below 128 ends is the same word by both rules, so only a word that meets a
// byte above 127 is read character by character. Every byte of a character
// outside words is passed over on its own; those after the first (10xxxxxx)
// begin no character and are passed over at once.
void RecordUtf8WordsOf(std::string_view line) {
  size_t i = 0;
  while (i < line.size()) {
    const uint8_t b = static_cast<uint8_t>(line[i]);
    if (KindOf(line[i]) == kLetter) {
      const size_t end = EndOfLetters(line, i);
      if (end == line.size() || static_cast<uint8_t>(line[end]) < 0x80) {
        i = RecordAsciiWord(line, i, end);
        continue;
      }
    } else if (b < 0xC0 || !IsUtf8LetterAt(line, i)) {
      ++i;
      continue;
    }
    const WordSpan span = Utf8WordAt(line, i);
    if (span.counts) {
      ShortStr word;
      LowerUtf8Word(line.substr(i, span.length), word);
      RecordWord(word);
    }
    i += span.length;
  }
}

void ReadDocument() {
  WordCount = 0;
  UniqueCount = 0;
  LineNo = 0;
  StartWordTree(FileSize(InFile));
  const bool utf8 = DocumentCoding == TextCoding::kUtf8;
  std::string spare;
  while (!Eof(InFile)) {
    ++LineNo;
    const std::string_view line = GetLineView(InFile, spare);
    if (utf8)
      RecordUtf8WordsOf(line);
    else
      RecordWordsOf(line);
  }
  Close(InFile);
}

}  // namespace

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

bool IsWordOf(std::string_view as_written, std::string_view word) {
  ShortStr recorded;
  RecordedWord(as_written, recorded);
  return recorded.View() == word;
}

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

void ScanDocument() {
  UpperCaseDocName();
  DrawScanBox();
  OpenDocument();
  ReadDocument();
  BuildSortedList();
  ShowCounts();
  TextColor(kWhite);
}
