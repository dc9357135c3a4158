// Suggestions taken into corrections with Tab and Shift-Tab through the
// terminal: the document gets them with its capitals, and their row is blank
// once each entry ends.
#include <gtest/gtest.h>

#include <string>

#include "testkit/orx_run.h"

namespace {

TEST(SuggestionEndToEnd, TabAndShiftTabTakeSuggestionsWithTheCapitalRule) {
  OrxOptions options = DocumentRun("LETTER.TXT", "Teh cat. A wrod.\n", "a\ncat\nroot\nthe\nword\n");
  OrxRun run(options);

  ASSERT_TRUE(run.WaitForText(3, "Word 1 of 2"));
  run.Type("c");
  ASSERT_TRUE(run.WaitForText(13, "   Suggested (Tab): the"));
  run.Type("\t\r");
  ASSERT_TRUE(run.WaitForText(3, "Word 2 of 2"));
  EXPECT_EQ(run.Screen().Text(13, 3, 78), std::string(76, ' '));

  run.Type("c");
  ASSERT_TRUE(run.WaitForText(13, "   Suggested (Tab): word"));
  run.Type("\t\t\033[Z\r");  // Shift-Tab as the terminal sends it
  ASSERT_TRUE(run.WaitForText(0, "go through the words again?"));
  EXPECT_EQ(run.Screen().Text(13, 3, 78), std::string(76, ' '));
  run.Type("n");
  EXPECT_EQ(run.WaitForExit(), 0);
  EXPECT_EQ(ReadFile(options.dir + "/LETTER.TXT"), "The cat. A word.\n");
}

}  // namespace
