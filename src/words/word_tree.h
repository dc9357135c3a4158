// The word index: every distinct word of the document with the ascending list
// of the lines it occurs on, in an unbalanced binary tree rooted at WordRoot,
// later flattened into SortedWords.
#pragma once

#include <cstdint>
#include <string_view>

#include "support/heap_strings.h"
#include "words/review_records.h"

struct LineRef {
  uint32_t line;
  LineRef* next;
};

struct WordNode {
  StrPtr word;
  LineRef* lines;
  WordNode* greater;
  WordNode* lesser;
  // Not part of the accounted record: they spare the scan walking the line
  // list, and reading the word's text for most comparisons.
  LineRef* last_line;
  uint64_t head;  // HeadOf the word
};

// Accounted sizes of the records (2-byte integers, 4-byte references).
constexpr uint32_t kWordNodeBytes = 16;
constexpr uint32_t kLineRefBytes = 6;

extern WordNode* WordRoot;
extern WordLink* SortedWords;
extern int32_t UniqueCount;
// The current line: the scan's line count, then the lines read by the review.
extern int32_t LineNo;

void ResetWordTree();

// Makes WordRoot, holding the word "root" without lines, and starts the index of the words from
// it; the scan calls it before its first word. The heap being full ends the
// run (203).
void StartWordTree();

// Records w for line LineNo; StartWordTree must have begun the tree.
void InsertWord(std::string_view w);

// Builds SortedWords, in ascending order, from the whole tree.
void BuildSortedList(WordNode* node);

inline std::string_view WordText(const WordNode* node) {
  return StrText(node->word);
}
