#include "support/text/unicode.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>

namespace {

struct CodeRange {
  char32_t first, last;
};

// Every step-th character from first to last maps to itself plus delta.
struct CaseRun {
  char32_t first, last;
  uint8_t step;
  int32_t delta;
};

#include "support/text/unicode_tables.inc"

// Whether c lies in one of the sorted, disjoint ranges.
template <typename Range, size_t N>
const Range* RangeHolding(const Range (&ranges)[N], char32_t c) {
  const Range* end = std::end(ranges);
  const Range* r = std::lower_bound(std::begin(ranges), end, c,
                                    [](const Range& range, char32_t x) { return range.last < x; });
  return r != end && r->first <= c ? r : nullptr;
}

template <size_t N>
bool InRanges(const CodeRange (&ranges)[N], char32_t c) {
  return RangeHolding(ranges, c) != nullptr;
}

template <size_t N>
char32_t MappedBy(const CaseRun (&runs)[N], char32_t c) {
  const CaseRun* run = RangeHolding(runs, c);
  if (!run || (c - run->first) % run->step != 0) return c;
  return static_cast<char32_t>(static_cast<int32_t>(c) + run->delta);
}

// The letters below U+3000 as a bitmap: the characters of text in the Latin,
// Greek and Cyrillic scripts and the punctuation and box drawing around them
// lie there, and the scan asks of each whether it is a letter.
constexpr char32_t kLetterMapEnd = 0x3000;
constexpr auto kLetterMap = [] {
  std::array<uint64_t, kLetterMapEnd / 64> map{};
  for (const CodeRange& r : kLetterRanges)
    for (char32_t c = r.first; c <= r.last && c < kLetterMapEnd; ++c)
      map[c / 64] |= uint64_t{1} << (c % 64);
  return map;
}();

}  // namespace

CharClass ClassOf(char32_t c) {
  if (c == '\'' || c == kTypographicApostrophe) return CharClass::kApostrophe;
  if (IsWordLetter(c)) return CharClass::kLetter;
  if (InRanges(kMarkRanges, c)) return CharClass::kMark;
  return CharClass::kOutsideWords;
}

bool IsWordLetter(char32_t c) {
  if (c < kLetterMapEnd) return kLetterMap[c / 64] >> (c % 64) & 1;
  return InRanges(kLetterRanges, c);
}

char32_t LowerCase(char32_t c) {
  return MappedBy(kLowerCaseRuns, c);
}

char32_t Composed(char32_t letter, char32_t mark) {
  struct Composition {
    char32_t letter, mark, composed;
  };
  static constexpr Composition kCompositions[] = {
#include "support/text/compositions.inc"
  };
  const auto* found = std::lower_bound(
      std::begin(kCompositions), std::end(kCompositions), Composition{letter, mark, 0},
      [](const Composition& a, const Composition& b) {
        return a.letter != b.letter ? a.letter < b.letter : a.mark < b.mark;
      });
  return found != std::end(kCompositions) && found->letter == letter && found->mark == mark
             ? found->composed
             : 0;
}

char32_t TitleCase(char32_t c) {
  return MappedBy(kTitleCaseRuns, c);
}

// Of the letters of words, only the four digraphs (DŽ, LJ, NJ, DZ) have a
// title case apart from their upper case: the capital of each is the first
// of its three forms, the title case and the small letter follow it.
char32_t UpperCase(char32_t c) {
  for (const char32_t capital : {U'\u01C4', U'\u01C7', U'\u01CA', U'\u01F1'})
    if (c > capital && c <= capital + 2) return capital;
  return TitleCase(c);
}

// Below the first character that takes no cell or two, every one takes one:
// the report and the context ask this of every character they show, nearly
// all of them below it.
constexpr char32_t kFirstNotOneCell =
    std::min({kCombiningRanges[0].first, kFormatRanges[0].first, kWideRanges[0].first});

int CellsOf(char32_t c) {
  if (c < kFirstNotOneCell) return 1;
  if (Combines(c) || InRanges(kFormatRanges, c)) return 0;
  return InRanges(kWideRanges, c) ? 2 : 1;
}

bool Combines(char32_t c) {
  return InRanges(kCombiningRanges, c);
}
