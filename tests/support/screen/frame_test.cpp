/*
 * Draws frames on the fake console and compares whole screen rows, with the line characters given
 * as code-page bytes. The tests cover the corners and sides, what lies inside and around a frame,
 * its colours, and the cursor afterwards.
 */
#include "support/screen/frame.h"

#include <gtest/gtest.h>

#include "support/screen/console.h"
#include "testkit/fake_console.h"

namespace {

std::string Repeat(char c, int n) {
  return std::string(n, c);
}

TEST(FrameTest, MainScreenFrameUsesColumns2To79WithoutScrolling) {
  UseFakeConsole();
  // The rectangle's right edge is one past the last column drawn, while its bottom row is drawn:
  // columns 2 to 79, rows 1 to 25.
  DrawFrame({2, 1, 80, 25}, kFrameSingle);
  EXPECT_EQ(ScreenRow(1), " \xDA" + Repeat('\xC4', 76) + "\xBF ");
  for (int y = 2; y <= 24; ++y) {
    SCOPED_TRACE(y);
    EXPECT_EQ(ScreenRow(y), " \xB3" + Repeat(' ', 76) + "\xB3 ");
  }
  EXPECT_EQ(ScreenRow(25), " \xC0" + Repeat('\xC4', 76) + "\xD9 ");
  // The cursor stops just after the last corner. Filling column 80 here would scroll the screen.
  EXPECT_EQ(WhereX(), 80);
  EXPECT_EQ(WhereY(), 25);
}

TEST(FrameTest, BoxKeepsItsInsideAndSurroundings) {
  UseFakeConsole();
  GotoXY(1, 6);
  Write(Repeat('x', 80));
  TextAttr = 0x17;
  DrawFrame({8, 4, 70, 11}, kFrameDoubleAcross);
  EXPECT_EQ(ScreenText(8, 69, 4), "\xD5" + Repeat('\xCD', 60) + "\xB8");
  EXPECT_EQ(ScreenRow(6), Repeat('x', 7) + "\xB3" + Repeat('x', 60) + "\xB3" + Repeat('x', 11));
  EXPECT_EQ(ScreenText(8, 69, 11), "\xD4" + Repeat('\xCD', 60) + "\xBE");
  EXPECT_EQ(ForegroundRow(6).substr(6, 3), "777");
  // Columns 7 to 9: only the side in column 8 takes the new background.
  EXPECT_EQ(BackgroundRow(6).substr(6, 3), "010");
}

TEST(FrameTest, FlatBoxHasNoSides) {
  UseFakeConsole();
  // Rows 3 and 4 hold the two edges, with no row between them for sides.
  DrawFrame({3, 3, 8, 4}, kFrameDouble);
  EXPECT_EQ(ScreenText(3, 7, 3), "\xC9\xCD\xCD\xCD\xBB");
  EXPECT_EQ(ScreenText(3, 7, 4), "\xC8\xCD\xCD\xCD\xBC");
  EXPECT_EQ(ScreenText(3, 7, 5), "     ");
}

TEST(FrameTest, BlankStyleBlanksAnOutline) {
  UseFakeConsole();
  DrawFrame({8, 8, 78, 12}, kFrameDoubleAcross);
  DrawFrame({8, 8, 78, 12}, kFrameBlank);
  for (int y = 8; y <= 12; ++y) EXPECT_EQ(ScreenRow(y), Repeat(' ', 80));
}

}  // namespace
