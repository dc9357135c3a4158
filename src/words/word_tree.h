// The word index: every distinct word of the document with the ascending list
// of the lines it occurs on, found through a hash index as the scan reads, and
// sorted once into SortedWords when the scan ends.
#pragma once

#include <cstdint>
#include <string_view>

#include "support/memory/heap_strings.h"
#include "support/text/short_string.h"
#include "words/review_records.h"

// A line record's reference in 32 bits: its place among the line records,
// which lie in blocks of their own outside the accounted heap; 0 for none. It
// reads as a pointer to the record, so that a line list is walked as any list
// of records is.
struct LineRef;
struct LineLink {
  uint32_t place;
  operator LineRef*() const;
};

// Half the real memory a record with a pointer would take: a document's line
// records are most of the memory a scan takes, and each page of it costs.
struct LineRef {
  uint32_t line;
  LineLink next;
};

// The blocks of 2 to the power kLineRefBlockBits records each; a place is
// its block's number and the record's place in it. The table of blocks grows
// with the document.
constexpr int kLineRefBlockBits = 12;
extern LineRef** LineRefBlocks;

inline LineRef* LineRefAt(uint32_t place) {
  if (!place) return nullptr;
  return LineRefBlocks[place >> kLineRefBlockBits] + (place & ((1u << kLineRefBlockBits) - 1));
}

inline LineLink::operator LineRef*() const {
  return LineRefAt(place);
}

struct WordNode {
  StrPtr word;
  LineRef* lines;
};

// Accounted sizes of the records (2-byte integers, 4-byte references). A word
// is counted with room for the two links of a search tree besides its text
// and its lines, so that the free memory the screens show does not hang on
// how the words are found (an index, and one sort when the scan ends).
constexpr uint32_t kWordNodeBytes = 16;
constexpr uint32_t kLineRefBytes = 6;

extern WordNode* WordRoot;
extern WordLink* SortedWords;
extern int32_t UniqueCount;
// The current line: the scan's line count, then the lines read by the review.
extern int32_t LineNo;

void ResetWordTree();

// Which lines the index keeps of each word: every line it occurs on, as the
// review and the correction go through them, or only the first, for a run
// that asks only which words the document holds (a list), and so makes and
// counts no record for the rest.
enum class LinesKept : uint8_t { kEvery, kFirst };

// Makes WordRoot, holding the word "root" without lines, and starts the index
// of the words from it, sized for a document of document_bytes, keeping the
// lines `kept` says; the scan calls it before its first word. Memory that the
// system refuses ends the run (203).
void StartWordTree(uint64_t document_bytes = 0, LinesKept kept = LinesKept::kEvery);

// Records w for line LineNo; StartWordTree must have begun the index, and
// BuildSortedList not yet ended it. The scan, which has the word's head at
// hand, hands it in: it must be HeadOf(w).
void InsertWord(std::string_view w, uint64_t head);
inline void InsertWord(std::string_view w) {
  InsertWord(w, HeadOf(w));
}

// Appends a record of line to the line list of node whose last record is at
// place last (0 while the list is empty), and sets last to the new record's
// place. The record is counted on the heap at kLineRefBytes; memory that the
// system refuses ends the run (203).
void AppendLineRef(WordNode* node, uint32_t& last, uint32_t line);

// Ends the index and builds SortedWords: every word, the root word among
// them, in ascending order. Memory that the system refuses ends the run (203).
void BuildSortedList();

inline std::string_view WordText(const WordNode* node) {
  return StrText(node->word);
}
