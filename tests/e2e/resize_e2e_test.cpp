// A terminal made smaller than the screen during a run, and large enough
// again.
#include <gtest/gtest.h>

#include <string>

#include "e2e/end_review.h"
#include "testkit/orx_run.h"

namespace {

TEST(ResizeEndToEnd, ATooSmallTerminalSaysSoAndTheKeysStillWork) {
  OrxOptions options = DocumentRun("LETTER.TXT", "Teh quikc fox.\n", "fox\nroot\n");
  OrxRun run(options);
  ASSERT_TRUE(run.WaitForText(3, "Word 1 of 2"));
  run.Resize(20, 80);
  const std::string note = "Orthex needs 80 x 24; this terminal is 80 x 20.";
  ASSERT_TRUE(run.WaitForText(11, note));
  ScreenShot small = run.Screen();
  for (int y = 1; y <= 20; ++y) {
    SCOPED_TRACE(y);
    EXPECT_EQ(small.Row(y),
              y == 11 ? std::string(16, ' ') + note + std::string(17, ' ') : std::string(80, ' '));
  }
  run.Type("i");  // decides the first word while the terminal is small
  run.Resize(25, 80);
  // The menu's last line is the lowest text of the screen, drawn last.
  ASSERT_TRUE(run.WaitForText(0, "Back up to the previous word"));
  ScreenShot whole = run.Screen();
  EXPECT_EQ(whole.Text(1, 5, 26), "Orthex 1.41 (04-25-89)");
  EXPECT_TRUE(whole.Shows(3, "Word 2 of 2"));
  run.Type("i");
  EndTheReview(run);
}

}  // namespace
