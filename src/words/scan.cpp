#include "words/scan.h"

#include <algorithm>
#include <array>
#include <string>

#include "support/ascii.h"
#include "support/console.h"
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
  if (TryOpenWithIoBuffer(DocFile) == 0) return;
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

// A word longer than a short string is recorded by its first 255 letters.
void RecordWord(std::string_view text) {
  ShortStr word;
  word.len = static_cast<uint8_t>(std::min<size_t>(text.size(), kShortStrCapacity));
  // A word's bytes are letters and apostrophes, and the apostrophe has the
  // bit 32 set already: setting it lowers the letters and keeps the rest.
  for (size_t i = 0; i < word.len; ++i) word.text[i] = static_cast<char>(text[i] | 0x20);
  InsertWord(word.View());
  if (++WordCount % kWordsPerShowing == 0) ShowCounts();
}

void RecordWordsOf(std::string_view line) {
  size_t i = 0;
  while (i < line.size()) {
    if (KindOf(line[i]) != kLetter) {
      ++i;
      continue;
    }
    size_t length = WordLengthAt(line, i);
    if (length >= 2) RecordWord(line.substr(i, length));
    i += length;  // what follows is a dropped apostrophe or a byte outside words
  }
}

void ReadDocument() {
  WordCount = 0;
  UniqueCount = 0;
  LineNo = 0;
  StartWordTree();
  std::string spare;
  while (!Eof(InFile)) {
    ++LineNo;
    RecordWordsOf(GetLineView(InFile, spare));
  }
  Close(InFile);
}

}  // namespace

size_t WordLengthAt(std::string_view line, size_t start) {
  size_t end = start + 1;
  while (end < line.size() && KindOf(line[end]) != kOutsideWords) ++end;
  if (line[end - 1] == '\'') --end;
  return end - start;
}

bool IsWordOf(std::string_view as_written, std::string_view word) {
  const std::string_view kept = as_written.substr(0, kShortStrCapacity);
  if (kept.size() != word.size()) return false;
  for (size_t i = 0; i < kept.size(); ++i)
    if (LowerChar(kept[i]) != static_cast<uint8_t>(word[i])) return false;
  return true;
}

size_t FindWord(std::string_view line, std::string_view word, size_t& length) {
  for (size_t i = 0; i < line.size();) {
    if (KindOf(line[i]) != kLetter) {
      ++i;
      continue;
    }
    length = WordLengthAt(line, i);
    if (length >= 2 && IsWordOf(line.substr(i, length), word)) return i;
    i += length;
  }
  return std::string_view::npos;
}

void ScanDocument() {
  UpperCaseDocName();
  DrawScanBox();
  OpenDocument();
  ReadDocument();
  SortedWords = nullptr;
  BuildSortedList(WordRoot);
  ShowCounts();
  TextColor(kWhite);
}
