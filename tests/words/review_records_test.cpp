/*
 * Checks how a review entry's stored replacement is read as a decision, and how entries are linked
 * and what they cost. The tests build records on the program's own heap and free none of them;
 * ResetRun before and after a test clears them away.
 */
#include "words/review_records.h"

#include <gtest/gtest.h>

#include <string>

#include "run/run_state.h"
#include "support/memory/heap.h"
#include "support/memory/heap_strings.h"
#include "words/word_tree.h"

namespace {

class ReviewRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetRun(); }
  void TearDown() override { ResetRun(); }
};

// An entry for word, in front of nothing, whose replacement is stored.
ReviewEntry* EntryFor(const std::string& word, const std::string& stored) {
  auto* node = NewRecord<WordNode>(kWordNodeBytes);
  savestr(node->word, word);
  ReviewEntry* entry = NewReviewEntry(node, nullptr);
  savestr(entry->replacement, stored);
  return entry;
}

TEST_F(ReviewRecordsTest, DecisionOfReadsTheReplacement) {
  // Longer than the 255 bytes a heap string keeps, so that both the word and its mark are stored
  // cut.
  const std::string long_word(300, 'q');
  struct Case {
    const char* name;
    std::string word;
    std::string stored;
    Decision decision;
  };
  const Case cases[] = {
      {"nothing stored", "teh", "", Decision::kNone},
      {"the add marker", "teh", std::string(kAddMarker), Decision::kAdded},
      {"a typed spelling", "teh", "the", Decision::kChanged},
      {"the word in brackets", "teh", "[teh]", Decision::kMarked},
      {"another word in brackets", "teh", "[the]", Decision::kChanged},
      {"the start of a short word's mark", "teh", "[te", Decision::kChanged},
      // A heap string keeps 255 bytes of a mark, the word index 255 of a word.
      {"a long word's mark as kept", long_word, MarkText(long_word), Decision::kMarked},
      {"a long word's mark cut shorter", long_word, MarkText(long_word).substr(0, 200),
       Decision::kChanged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecisionOf(EntryFor(c.word, c.stored)), c.decision);
  }
}

TEST_F(ReviewRecordsTest, NewReviewEntryLinksInFrontWithoutAReplacement) {
  // Nothing but the two entries may be allocated between the two readings of MaxAvail, or the
  // difference is no longer their size.
  const size_t before = MaxAvail();
  ReviewEntry* second = NewReviewEntry(nullptr, nullptr);
  ReviewEntry* first = NewReviewEntry(nullptr, second);
  EXPECT_EQ(first->next, second);
  EXPECT_EQ(first->replacement, nullptr);
  // The entry has no word node either, so DecisionOf must answer for the missing replacement
  // before it looks at the word.
  EXPECT_EQ(DecisionOf(first), Decision::kNone);
  EXPECT_EQ(before - MaxAvail(), 2 * kReviewEntryBytes);
}

}  // namespace
