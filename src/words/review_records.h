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

// A new record on the heap for word, in front of next, with no replacement:
// a link of SortedWords as it is, an entry of the lists once it has one.
ReviewEntry* NewReviewEntry(WordNode* word, ReviewEntry* next);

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

// What the review decided for a word, as its replacement says: nothing (the
// word ignored, or not reviewed), added to the dictionary, changed to a typed
// spelling, or marked.
enum class Decision { kNone, kAdded, kChanged, kMarked };

// The decision an entry's replacement stands for. A mark is the word's
// MarkText, or its first 255 bytes, all a heap string keeps of a long word's.
Decision DecisionOf(const ReviewEntry* entry);

// Empties both lists and zeroes the counters, as before the check lists the
// unknown words.
void ResetReviewRecords();
