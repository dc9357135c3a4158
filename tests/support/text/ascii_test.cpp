#include "support/text/ascii.h"

#include <gtest/gtest.h>

namespace {

// Only the 26 letters of each case fold; no byte of the code page's upper
// half is taken for a letter.
TEST(AsciiTest, FoldingTouchesTheAsciiLettersAlone) {
  int letters = 0;
  for (int byte = 0; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    const auto c = static_cast<uint8_t>(byte);
    if (IsLetter(c)) ++letters;
    EXPECT_EQ(LowerChar(c) != c, IsUpper(c));
    EXPECT_EQ(UpperChar(c) != c, IsLower(c));
  }
  EXPECT_EQ(letters, 52);
  EXPECT_EQ(LowerChar('Q'), 'q');
  EXPECT_EQ(UpperChar('q'), 'Q');
  EXPECT_EQ(Ctrl('A'), 1);
  EXPECT_EQ(Ctrl('S'), 19);
}

}  // namespace
