#include "words/scan.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string>

#include "support/files/document_coding.h"
#include "support/files/files.h"
#include "support/files/line_reader.h"
#include "support/files/located_names.h"
#include "support/memory/heap.h"
#include "support/platform/end_of_run.h"
#include "support/screen/console.h"
#include "support/screen/frame.h"
#include "support/screen/progress_intervals.h"
#include "support/screen/screen_layout.h"
#include "support/text/ascii.h"
#include "support/text/short_string.h"
#include "support/text/unicode.h"
#include "support/text/utf8.h"
#include "words/checked_spans.h"
#include "words/links.h"
#include "words/scan.h"
#include "words/utf8_words.h"
#include "words/word_rule.h"
#include "words/word_tree.h"

#if defined(__SSE2__) && !defined(ORX_PLAIN_BYTES)
#include <emmintrin.h>
#endif

namespace {

struct ScanState {
  int32_t word_count = 0;
  // Whether the scan box shows the counts: not in a scan without a screen.
  bool counts_shown = true;
  // The checked parts of the line being read.
  TextParts parts;
};
ScanState Scan;

// A name in UTF-8 gets its letters beyond ASCII in capitals too: "café.txt"
// shows as "CAFÉ.TXT", not half in capitals.
void UpperCaseDocName() {
  if (CodingOfName(DocName) == TextCoding::kUtf8) {
    DocName = Utf8UpperCased(DocName);
    return;
  }
  for (char& c : DocName) c = static_cast<char>(UpperChar(c));
}

void DrawScanBox() {
  DrawCountsBox(kScanBox, " Scanning for words in ", DocName,
                "      Lines      Words      Unique words     Free RAM");
}

void UseCoding(TextCoding coding, bool ascii_text) {
  DocumentCoding = coding;
  SetConsoleCoding(coding, ascii_text);
}

// Returns the error number of the opening, 0 when it succeeded. A plain
// document's coding is found by reading it once before the scan; a marked-up
// one is read whole, and its coding found in memory.
int TryOpenDocument() {
  const int error = TryOpenWithIoBuffer(DocFile);
  if (error != 0 || DocumentMode != MarkupMode::kPlain) return error;
  bool ascii_text = false;
  const TextCoding coding = CodingOfFile(InFile, &ascii_text);
  UseCoding(coding, ascii_text);
  return 0;
}

// A run that could not read its document ends with the opening's error
// number, never as a run that checked it.
void OpenDocument() {
  const int error = TryOpenDocument();
  if (error == 0) return;
  WriteLn(" Can't open input file.");
  Halt(error);
}

// Rewrites the counts row in place.
void ShowCounts() {
  WriteChar('\r');
  WriteInt(LineNo, 10);
  WriteInt(Scan.word_count, 11);
  WriteInt(UniqueCount, 14);
  WriteInt(MaxAvail() / 1024, 15);
  Write("k");
  ShowScreenSoon();
}

// A scan without a screen asks nothing more of a word: the remainder is
// left to a scan that shows the counts.
void RecordWord(std::string_view word, uint64_t head) {
  InsertWord(word, head);
  ++Scan.word_count;
  if (Scan.counts_shown && Scan.word_count % kWordsPerShowing == 0) ShowCounts();
}

void RecordWord(const ShortStr& word) {
  RecordWord(word.View(), HeadOf(word.View()));
}

// 32 bytes of a line as the word rule sees them, bit i of each mask for byte
// i, so that the scan passes over the bytes between words and finds a word's
// end a block at a time instead of a byte at a time. Few words run past a
// block of 32 bytes.
constexpr size_t kBlockBytes = 32;
constexpr uint32_t kWholeBlock = UINT32_MAX;
struct Block {
  uint32_t letters;
  uint32_t in_words;  // the letters and the apostrophes
  uint32_t beyond_ascii;
  // Each byte with bit 32 set, as LowerAsciiWord does, and then zeros, so
  // that the head of a word inside the block is one load of eight bytes.
  char lowered[kBlockBytes + 16];
};

#if defined(__SSE2__) && !defined(ORX_PLAIN_BYTES)
// The masks of sixteen of the bytes, shifted to their place in the block,
// and their lowered bytes.
[[gnu::always_inline]] inline void AddSixteen(Block& block, const char* bytes, int at) {
  const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
  const __m128i lowered = _mm_or_si128(in, _mm_set1_epi8(0x20));
  // Moved so that 'a' is the least signed byte, the lowered letters are the
  // 26 least; the compares are signed.
  const __m128i from_a = _mm_add_epi8(lowered, _mm_set1_epi8(static_cast<char>(128 - 'a')));
  const __m128i letters = _mm_cmplt_epi8(from_a, _mm_set1_epi8(static_cast<char>(128 + 26)));
  const __m128i apostrophes = _mm_cmpeq_epi8(in, _mm_set1_epi8('\''));
  const auto letter_bits = static_cast<uint32_t>(_mm_movemask_epi8(letters));
  block.letters |= letter_bits << at;
  block.in_words |= (letter_bits | static_cast<uint32_t>(_mm_movemask_epi8(apostrophes))) << at;
  block.beyond_ascii |= static_cast<uint32_t>(_mm_movemask_epi8(in)) << at;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(block.lowered + at), lowered);
}

[[gnu::always_inline]] inline Block BlockOf(const char* bytes) {
  Block block;
  block.letters = block.in_words = block.beyond_ascii = 0;
  AddSixteen(block, bytes, 0);
  AddSixteen(block, bytes, 16);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(block.lowered + kBlockBytes), _mm_setzero_si128());
  return block;
}
#else
Block BlockOf(const char* bytes) {
  Block block{};
  for (size_t i = 0; i < kBlockBytes; ++i) {
    const ByteKind kind = KindOf(bytes[i]);
    block.letters |= uint32_t{kind == kLetter} << i;
    block.in_words |= uint32_t{kind != kOutsideWords} << i;
    block.beyond_ascii |= uint32_t{static_cast<uint8_t>(bytes[i]) >= 0x80} << i;
    block.lowered[i] = static_cast<char>(bytes[i] | 0x20);
  }
  return block;
}
#endif

// The block at line[pos]; past the line's end it holds no letter and no byte
// of a word. Where the bytes after the line may be read (kReadsPast), up to
// readable_end, the block is read in place and cut at the line's end; else
// the rest of the line is copied out and padded with zeros.
template <bool kReadsPast>
[[gnu::always_inline]] inline Block BlockAt(std::string_view line, size_t pos,
                                            const char* readable_end) {
  const char* at = line.data() + pos;
  const size_t left = line.size() - pos;
  if (left >= kBlockBytes) return BlockOf(at);
  if (kReadsPast && readable_end - at >= static_cast<ptrdiff_t>(kBlockBytes)) {
    Block block = BlockOf(at);
    const uint32_t inside = (uint32_t{1} << left) - 1;
    block.letters &= inside;
    block.in_words &= inside;
    block.beyond_ascii &= inside;
    return block;
  }
  char padded[kBlockBytes] = {};
  std::memcpy(padded, at, left);
  return BlockOf(padded);
}

// Records the word that starts with the character at line[start] by the rule
// of UTF-8 documents; returns the position after it, or after the character
// when it is no letter. The bytes after a character's first begin none.
size_t RecordUtf8WordAt(std::string_view line, size_t start) {
  const Utf8Char ch = DecodeUtf8(line, start);
  if (!ch.valid || !IsWordLetter(ch.c)) return start + ch.length;
  const WordSpan span = Utf8WordAt(line, start);
  if (span.counts) {
    ShortStr word;
    LowerUtf8Word(line.substr(start, span.length), word);
    RecordWord(word);
  }
  return start + span.length;
}

// Records the word of ASCII letters at line[start] that ends at end, before
// its trailing apostrophe is dropped; returns the position after the word.
size_t RecordAsciiWord(std::string_view line, size_t start, size_t end) {
  if (line[end - 1] == '\'') --end;
  if (end - start >= 2) {
    ShortStr word;
    LowerAsciiWord(line.substr(start, end - start), word);
    RecordWord(word);
  }
  return end;  // what follows is a dropped apostrophe or a byte outside words
}

// A word that fills its block, a byte at a time.
size_t RecordLongWordAt(std::string_view line, size_t start, bool utf8) {
  const size_t end = EndOfLetters(line, start);
  if (utf8 && end < line.size() && static_cast<uint8_t>(line[end]) >= 0x80)
    return RecordUtf8WordAt(line, start);
  return RecordAsciiWord(line, start, end);
}

// Records the ASCII word whose lowered bytes start at lowered and that is
// length bytes long before its trailing apostrophe is dropped, when it counts;
// returns its length once that is dropped.
[[gnu::always_inline]] inline size_t RecordBlockWord(const char* lowered, size_t length) {
  if (lowered[length - 1] == '\'') --length;
  if (length >= 2) RecordWord({lowered, length}, HeadOfReadable(lowered, length));
  return length;
}

template <bool kReadsPast>
size_t RecordWordAt(std::string_view line, size_t start, bool utf8, const char* readable_end);

// Records the word that starts with the letter at byte first of the block,
// which holds line's bytes from base, by the rule of the document's coding;
// returns the position after it. Most words of a UTF-8 document are ASCII,
// and an ASCII word that a byte below 128 ends is the same word by both
// rules, so only a word that meets a byte above 127 is read character by
// character.
template <bool kReadsPast>
[[gnu::always_inline]] inline size_t RecordWordFrom(const Block& block, int first,
                                                    std::string_view line, size_t base, bool utf8,
                                                    const char* readable_end) {
  const size_t start = base + static_cast<size_t>(first);
  const uint32_t outside = ~block.in_words & (kWholeBlock << first);
  if (!outside) return RecordWordAt<kReadsPast>(line, start, utf8, readable_end);
  const int end = std::countr_zero(outside);
  if (utf8 && (block.beyond_ascii >> end & 1)) return RecordUtf8WordAt(line, start);
  return start + RecordBlockWord(block.lowered + first, static_cast<size_t>(end - first));
}

// Records the word that starts with the letter at line[start] and goes past
// the block it starts in.
template <bool kReadsPast>
size_t RecordWordAt(std::string_view line, size_t start, bool utf8, const char* readable_end) {
  const Block block = BlockAt<kReadsPast>(line, start, readable_end);
  if (block.in_words == kWholeBlock) return RecordLongWordAt(line, start, utf8);
  return RecordWordFrom<kReadsPast>(block, 0, line, start, utf8, readable_end);
}

// Records the words of a line a block at a time: each word or character that
// ends inside a block is taken from it, and the scan goes on from the end of
// one that does not. In the code page a byte above 127 lies outside words; in
// a UTF-8 document it may begin a letter.
template <bool kReadsPast>
[[gnu::always_inline]] inline void RecordWordsOf(std::string_view line, bool utf8,
                                                 const char* readable_end) {
  for (size_t base = 0; base < line.size();) {
    const Block block = BlockAt<kReadsPast>(line, base, readable_end);
    uint32_t starts = block.letters | (utf8 ? block.beyond_ascii : 0);
    size_t pos = base + kBlockBytes;
    while (starts) {
      const int first = std::countr_zero(starts);
      pos = block.letters >> first & 1
                ? RecordWordFrom<kReadsPast>(block, first, line, base, utf8, readable_end)
                : RecordUtf8WordAt(line, base + static_cast<size_t>(first));
      if (pos - base >= kBlockBytes) break;
      starts &= kWholeBlock << (pos - base);
    }
    base = std::max(pos, base + kBlockBytes);
  }
}

// The bytes after the line up to readable_end may be read (kReadsPast): in a
// document read whole, not in a line of the line reader.
template <bool kReadsPast = false>
void RecordWordsOf(std::string_view line, const char* readable_end = nullptr) {
  if (DocumentCoding == TextCoding::kUtf8)
    RecordWordsOf<kReadsPast>(line, true, readable_end);
  else
    RecordWordsOf<kReadsPast>(line, false, readable_end);
}

// The words of the line LineNo in its checked parts, each part read as a line
// of its own, so that what is not checked ends a word.
void RecordCheckedWordsOf(std::string_view line) {
  CheckedParts(static_cast<uint32_t>(LineNo), line, Scan.parts);
  for (const TextPart& part : Scan.parts)
    RecordWordsOf(line.substr(part.start, part.end - part.start));
}

// A plain line is checked whole unless it may hold a link, which few do.
void ReadPlainLines() {
  std::string spare;
  while (!Eof(InFile)) {
    ++LineNo;
    const std::string_view line = GetLineView(InFile, spare);
    if (HoldsLink(line))
      RecordCheckedWordsOf(line);
    else
      RecordWordsOf(line);
  }
}

// The word tree is started once the prose is found: clearing its index
// before would only have the parser push it out of the cache again.
void ReadMarkedUpLines(LinesKept kept) {
  const DocumentLines lines = ReadCheckedSpans(InFile);
  bool ascii_text = false;
  const TextCoding coding = CodingOfData(lines.text, &ascii_text);
  UseCoding(coding, ascii_text);
  StartWordTree(FileSize(InFile), kept);
  // The parts lie inside the text, so the bytes after each may be read.
  const char* text_end = lines.text.data() + lines.text.size();
  for (size_t i = 0; i < lines.Count(); ++i) {
    ++LineNo;
    const std::string_view line = lines.Line(i);
    for (const TextPart& part : lines.PartsOf(i))
      RecordWordsOf<true>(line.substr(part.start, part.end - part.start), text_end);
  }
}

void ReadDocument(bool counts_shown, LinesKept kept) {
  ResetScan();
  Scan.counts_shown = counts_shown;
  UniqueCount = 0;
  LineNo = 0;
  if (DocumentMode == MarkupMode::kPlain) {
    StartWordTree(FileSize(InFile), kept);
    ReadPlainLines();
  } else {
    ReadMarkedUpLines(kept);
  }
  Close(InFile);
}

}  // namespace

void ResetScan() {
  Scan = {};
}

void ScanDocument() {
  UpperCaseDocName();
  DrawScanBox();
  OpenDocument();
  ReadDocument(true, LinesKept::kEvery);
  BuildSortedList();
  ShowCounts();
  TextColor(kWhite);
}

bool ScanDocumentUnseen(LinesKept kept) {
  if (TryOpenDocument() != 0) return false;
  ReadDocument(false, kept);
  BuildSortedList();
  return true;
}
