/*
 * Holds the review's lists and counters as globals, and works out an entry's decision from its
 * replacement text alone, since no separate flag is stored.
 */
#include "words/review_records.h"

#include "support/memory/heap.h"
#include "support/text/short_string.h"
#include "words/word_tree.h"

ReviewEntry* UnknownList = nullptr;
int32_t UnknownCount = 0;
int32_t AddCount = 0;
int32_t ChangeCount = 0;
ReviewEntry* ChangeList = nullptr;

ReviewEntry* NewReviewEntry(WordNode* word, ReviewEntry* next) {
  auto* entry = NewRecord<ReviewEntry>(kReviewEntryBytes);
  entry->word = word;
  entry->next = next;
  entry->replacement = nullptr;
  return entry;
}

std::string MarkText(std::string_view word) {
  return "[" + std::string(word) + "]";
}

Decision DecisionOf(const ReviewEntry* entry) {
  const std::string_view stored = StrText(entry->replacement);
  if (stored.empty()) return Decision::kNone;
  if (stored == kAddMarker) return Decision::kAdded;
  const std::string mark = MarkText(WordText(entry->word));
  // A shorter prefix counts only at full capacity: a 254-byte word's mark has 256 bytes and
  // matches without its "]", while "[ca" for "cat" is kChanged.
  const bool marked = mark.starts_with(stored) &&
                      (stored.size() == mark.size() || stored.size() == kShortStrCapacity);
  return marked ? Decision::kMarked : Decision::kChanged;
}

// Drops only the list heads; no record is released here.
void ResetReviewRecords() {
  UnknownList = nullptr;
  ChangeList = nullptr;
  UnknownCount = AddCount = ChangeCount = 0;
}
