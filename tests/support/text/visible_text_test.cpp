/*
 * Checks that VisibleText turns control bytes and bytes that are not well-formed UTF-8 into
 * backslash escapes and keeps printable characters as they are. One test compares a table of texts
 * with their shown forms; the other runs over all two-byte strings.
 */
#include "support/text/visible_text.h"

#include <gtest/gtest.h>

namespace {

TEST(VisibleTextTest, ControlBytesAreShownAsEscapesAndTextIsKept) {
  struct Case {
    const char* name;
    std::string text, shown;
  } cases[] = {
      {"plain ASCII", "LETTER.TXT ~!", "LETTER.TXT ~!"},
      {"a title change", "a\x1b]0;owned\a.txt", "a\\e]0;owned\\a.txt"},
      {"named C0 bytes", "\b\t\n\v\f\r", "\\b\\t\\n\\v\\f\\r"},
      {"other C0 bytes and DEL", std::string("\0\x01\x1f\x7f", 4), "\\x00\\x01\\x1f\\x7f"},
      {"C1 controls in UTF-8",
       "\xc2\x80\xc2\x9b"
       "2J\xc2\x9f",
       "\\xc2\\x80\\xc2\\x9b2J\\xc2\\x9f"},
      {"raw C1 bytes",
       "\x9b"
       "2J",
       "\\x9b2J"},
      {"UTF-8 characters", "caf\xc3\xa9 \xc2\xa0 \xe2\x82\xac \xf0\x9f\x98\x80 \xc4\x81",
       "caf\xc3\xa9 \xc2\xa0 \xe2\x82\xac \xf0\x9f\x98\x80 \xc4\x81"},
      {"Latin-1 bytes", "caf\xe9.txt", "caf\\xe9.txt"},
      {"a cut sequence", "\xe2\x82", "\\xe2\\x82"},
      {"overlong forms", "\xc0\xaf\xe0\x80\xaf", "\\xc0\\xaf\\xe0\\x80\\xaf"},
      {"surrogates and beyond U+10FFFF", "\xed\xa0\x80\xf4\x90\x80\x80",
       "\\xed\\xa0\\x80\\xf4\\x90\\x80\\x80"},
      {"a lead byte before ASCII",
       "\xc3"
       "a",
       "\\xc3a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A C1 control in UTF-8 is escaped byte by byte, so C2 9B becomes two escapes, while C2 A0,
    // just past that range, is kept.
    EXPECT_EQ(VisibleText(c.text), c.shown);
  }
}

// Shown text is kept as it is when shown again only when every byte of it is
// printable ASCII or part of a printable UTF-8 character.
TEST(VisibleTextTest, EveryPairOfBytesComesOutPrintable) {
  for (int first = 0; first < 256; ++first)
    for (int second = 0; second < 256; ++second) {
      std::string shown =
          VisibleText(std::string{static_cast<char>(first), static_cast<char>(second)});
      // The backslash of an escape must pass unchanged, or the second call would differ from the
      // first.
      ASSERT_EQ(VisibleText(shown), shown) << first << " " << second;
    }
}

}  // namespace
