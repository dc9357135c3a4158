// The setting of the review and context tests: a document on disk, the word
// index and UnknownList built by hand, the fake console showing the main
// screen, a clock that runs fast so that pauses cost no time, and every
// system call counted from the start of the test (CallsOf).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "words/review_records.h"
#include "words/word_tree.h"

class ReviewFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// Writes the document and names it: DocFile its path, DocName "LETTER.TXT".
void WriteDocument(std::string_view text);
// "line 1" to "line count", each ended by CR LF.
std::string NumberedLines(int count);

// A word node with its line list, not in any tree.
WordNode* NewWord(std::string_view word, const std::vector<uint32_t>& lines);
// Appends an unknown word with an empty replacement, as the check leaves it.
ReviewEntry* AddUnknown(std::string_view word, const std::vector<uint32_t>& lines);

// Runs ReviewWords with the keys; returns -1 when it returned, or the code of
// the run's end (100 when it waited for a key after the last one).
int RunReview(std::string_view keys);

// Row 13 of the main window as it stood during each pause after a command.
const std::vector<std::string>& PausedActionRows();
// Row 2 of the context box each time the screen was shown.
const std::vector<std::string>& ShownSearchRows();

// Row y of the main window (screen columns 3 to 78, rows 2 to 24), trailing
// blanks dropped.
std::string MainRow(int y);
// Row r (1 to 3) of the context box, trailing blanks dropped.
std::string BoxRow(int r);
// Foreground colours, as hex digits, of columns x1 to x2 of main window row y.
std::string MainColours(int y, int x1, int x2);
