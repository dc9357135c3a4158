// The review's records: the lists of words that the check, the review, the
// correction and the update hand on to each other, the review's counters, and
// the replacements that stand for a decision instead of a spelling.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "support/memory/heap_strings.h"

struct WordNode;

// The record of SortedWords, UnknownList and ChangeList.
struct ReviewEntry {
  WordNode* word;
  ReviewEntry* next;
  StrPtr replacement;
};
using WordLink = ReviewEntry;

// Accounted size of the record (2-byte integers, 4-byte references).
constexpr uint32_t kReviewEntryBytes = 12;

// The words the dictionary lacks, in ascending order, each with its decision.
extern ReviewEntry* UnknownList;
extern int32_t UnknownCount;
// Review commands that add a word, and that correct or mark one.
extern int32_t AddCount;
extern int32_t ChangeCount;
// The corrected and marked words, in descending word order, built at the end
// of the review.
extern ReviewEntry* ChangeList;

// The replacement that asks for a word to be added to the dictionary.
constexpr std::string_view kAddMarker = "***ADD***";

// The replacement that marks a word for changing by hand: the word in brackets.
std::string MarkText(std::string_view word);

// Empties both lists and zeroes the counters, as before the check lists the
// unknown words.
void ResetReviewRecords();
