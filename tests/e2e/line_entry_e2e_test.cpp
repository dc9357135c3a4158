// The correction's line entry end to end: editing inside the entry with the
// cursor keys, and characters typed on a UTF-8 terminal into an ASCII
// document.
#include <gtest/gtest.h>

#include <string>

#include "e2e/end_review.h"
#include "testkit/orx_run.h"

namespace {

// adress corrected with the cursor keys, kafe by typing café, in the locale given.
void TypeIntoAnAsciiDocument(const char* locale) {
  OrxOptions options = DocumentRun("LETTER.TXT", "My adress is the kafe.\n", "is\nmy\nroot\nthe\n");
  SetEnv(options, "LANG", locale);
  OrxRun run(options);
  // adress: Left four times puts the d where it is missing.
  ASSERT_TRUE(run.WaitForText(3, "Word 1 of 2"));
  run.Type("c");
  ASSERT_TRUE(run.WaitForText(14, "New spelling:"));
  run.Type("adress");
  for (int i = 0; i < 4; ++i) run.Press(VTERM_KEY_LEFT);
  run.Type("d");
  ASSERT_TRUE(run.WaitForText(14, "New spelling: address"));
  EXPECT_EQ(run.Screen().cursor_col, 3 + 35 + 3);
  run.Type("\r");
  // kafe: café shows as its characters, and Backspace takes the é whole.
  ASSERT_TRUE(run.WaitForText(3, "Word 2 of 2"));
  run.Type("c");
  ASSERT_TRUE(run.WaitForText(14, "New spelling:"));
  run.Type("caf\xc3\xa9");
  ASSERT_TRUE(run.WaitForText(14, "New spelling: café"));
  run.Type("\b");
  ASSERT_TRUE(run.WaitForText(14, "New spelling: caf "));
  run.Type("\xc3\xa9\r");
  EndTheReview(run);
  const std::string corrected = "My address is the caf\xc3\xa9.";
  EXPECT_EQ(ReadFile(options.dir + "/LETTER.TXT").substr(0, corrected.size()), corrected);
}

// The C locale (a container, a login that sets none) says nothing of the
// terminal, whose screen orx draws in UTF-8: its keys come as UTF-8 too.
TEST(LineEntryEndToEnd, TheCursorKeysEditAndTypedCharactersReachTheFileAsUtf8) {
  for (const char* locale : {"C.UTF-8", "C"}) {
    SCOPED_TRACE(locale);
    TypeIntoAnAsciiDocument(locale);
  }
}

// Each key redraws the entry; a wide character already shown stays whole while
// the cells after it change.
TEST(LineEntryEndToEnd, WideCharactersTypedOneByOneStayWhole) {
  OrxOptions options = DocumentRun("LETTER.TXT", "The kafe.\n", "root\nthe\n");
  OrxRun run(options);
  ASSERT_TRUE(run.WaitForText(3, "Word 1 of 1"));
  run.Type("c");
  ASSERT_TRUE(run.WaitForText(14, "New spelling:"));
  std::string typed;
  for (const char* ch : {"\u65e5", "\u672c", "\U0001F600", "x"}) {
    typed += ch;
    run.Type(ch);
    EXPECT_TRUE(run.WaitForText(14, "New spelling: " + typed + " ")) << typed;
  }
  run.Type("\r");
  EndTheReview(run);
  EXPECT_EQ(ReadFile(options.dir + "/LETTER.TXT"), "The " + typed + ".\n");
}

}  // namespace
