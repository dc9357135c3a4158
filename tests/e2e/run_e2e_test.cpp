// Whole runs in the pseudo-terminal: the scan and check boxes as they are
// drawn, the end of a run by an interrupt while a key is awaited, and the
// correction line typed with the keys terminals really send.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "testkit/orx_run.h"

namespace {

constexpr const char* kLetter =
    "Dear Sir,\n"
    "Teh cat sat on the mat.\n"
    "It was a wrod of pride.\n";

TEST(RunEndToEnd, ScanAndCheckBoxesShowTheirFinalCounts) {
  OrxOptions options = DocumentRun("LETTER.TXT", kLetter);
  OrxRun run(options);
  ASSERT_TRUE(run.WaitForText(3, "Reviewing unknown words in LETTER.TXT:"));
  auto scan = run.FirstShowing(9, "         3         13            13");
  ASSERT_TRUE(scan.has_value());
  EXPECT_EQ(scan->Text(6, 9, 67), " Scanning for words in LETTER.TXT:" + std::string(25, ' '));
  EXPECT_EQ(scan->Text(8, 9, 61), "      Lines      Words      Unique words     Free RAM");
  // Thirteen distinct words and the root word: "teh" and "wrod" are unknown.
  auto check = run.FirstShowing(20, "12               2");
  ASSERT_TRUE(check.has_value());
  EXPECT_EQ(check->Text(17, 9, 40), " Checking dictionary ORTHEX.DCT:");
  EXPECT_EQ(check->Text(19, 9, 64), "     Dictionary words      Known words     Unknown words");
  std::string counts = check->Text(20, 9, 59);
  EXPECT_EQ(counts.substr(15), std::string(18, ' ') + "12" + std::string(15, ' ') + "2");
  EXPECT_EQ(check->Foreground(20).substr(8, 51), std::string(51, 'e'));
  run.Type("iin");
  EXPECT_EQ(run.WaitForExit(), 0);
}

TEST(RunEndToEnd, InterruptWhileAKeyIsAwaitedTouchesNoFile) {
  struct Case {
    const char* name;
    bool ctrl_c;
    int signal_number;
    int code;
  } cases[] = {
      {"ctrl-c", true, 0, 256 + SIGINT},
      {"terminate", false, SIGTERM, 256 + SIGTERM},
      {"hangup", false, SIGHUP, 256 + SIGHUP},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OrxOptions options = DocumentRun("LETTER.TXT", kLetter);
    std::string dictionary = ReadFile(options.dir + "/ORTHEX.DCT");
    OrxRun run(options);
    ASSERT_TRUE(run.WaitForText(14, "Action?"));
    run.Type("a");
    ASSERT_TRUE(run.WaitForText(3, "Word 2 of 2"));
    if (c.ctrl_c)
      run.Type("\x03");
    else
      run.Signal(c.signal_number);
    EXPECT_EQ(run.WaitForExit(), c.code);
    if (c.signal_number != SIGHUP) {
      EXPECT_TRUE(run.ModesRestored());
    }
    EXPECT_EQ(ReadFile(options.dir + "/LETTER.TXT"), kLetter);
    EXPECT_EQ(ReadFile(options.dir + "/ORTHEX.DCT"), dictionary);
    EXPECT_FALSE(FileExists(options.dir + "/LETTER.TX$"));
    EXPECT_FALSE(FileExists(options.dir + "/ORTHEX.DC$"));
  }
}

// The check's final counts stay a while before the review: a key typed then
// is the review's first decision, a resize or a stop and a continue then
// leave the review's screen whole, and a terminating signal then ends the
// run with nothing touched.
TEST(RunEndToEnd, KeysAndSignalsWhileTheCheckShowsItsCounts) {
  enum Act { kKey, kResize, kStopAndContinue, kTerminate };
  struct Case {
    const char* name;
    Act act;
  } cases[] = {
      {"a key", kKey},
      {"a resize", kResize},
      {"a stop and a continue", kStopAndContinue},
      {"a terminate", kTerminate},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OrxOptions options = DocumentRun("LETTER.TXT", kLetter);
    OrxRun run(options);
    ASSERT_TRUE(run.WaitForText(20, "12               2"));
    if (c.act == kKey) run.Type("i");
    if (c.act == kResize) run.Resize(24, 80);
    if (c.act == kStopAndContinue) {
      run.Signal(SIGSTOP);
      run.Signal(SIGCONT);
    }
    if (c.act == kTerminate) {
      run.Signal(SIGTERM);
      EXPECT_EQ(run.WaitForExit(), 256 + SIGTERM);
      EXPECT_TRUE(run.ModesRestored());
      EXPECT_EQ(ReadFile(options.dir + "/LETTER.TXT"), kLetter);
      continue;
    }
    const char* word = c.act == kKey ? "Word: wrod" : "Word: teh ";
    // The rows of a screen come in any order: each one read is waited for.
    ASSERT_TRUE(run.WaitForText(3, c.act == kKey ? "Word 2 of 2" : "Word 1 of 2"));
    ASSERT_TRUE(run.WaitForText(6, word));
    ASSERT_TRUE(run.WaitForText(14, "Action?"));
    ScreenShot shown = run.Screen();
    EXPECT_EQ(shown.Text(1, 5, 26), "Orthex 1.41 (04-25-89)");
    EXPECT_EQ(shown.Text(3, 4, 41), "Reviewing unknown words in LETTER.TXT:");
    EXPECT_EQ(shown.Text(6, 4, 13), word);
    run.Type(c.act == kKey ? "in" : "iin");
    EXPECT_EQ(run.WaitForExit(), 0);
    EXPECT_EQ(ReadFile(options.dir + "/LETTER.TXT"), kLetter);
  }
}

// A run that Ctrl-C ends dies by it, as other programs do, so that the shell
// stops a loop over documents instead of going on to the next one.
TEST(RunEndToEnd, CtrlCStopsAShellLoopOverDocuments) {
  OrxOptions options = DocumentRun("LETTER.TXT", kLetter);
  options.program = "/bin/bash";
  options.args = {"-c", std::string("for f in LETTER.TXT LETTER.TXT; do ") + ORX_BINARY +
                            " \"$f\"; done; sleep 5"};
  OrxRun run(options);
  ASSERT_TRUE(run.WaitForText(14, "Action?"));
  run.Type("\x03");
  EXPECT_EQ(run.WaitForExit(), 256 + SIGINT);
  EXPECT_EQ(ReadFile(options.dir + "/LETTER.TXT"), kLetter);
}

TEST(RunEndToEnd, CorrectionTypedWithTheKeysTerminalsSend) {
  OrxOptions options = DocumentRun("LETTER.TXT", kLetter);
  OrxRun run(options);
  ASSERT_TRUE(run.WaitForText(14, "Action?"));
  // DEL, Ctrl-H and Ctrl-S each take back one character.
  run.Type(
      "cthx\x7fyz\b\x13"
      "e\r");
  ASSERT_TRUE(run.WaitForText(3, "Word 2 of 2"));
  // Esc erases the entry, also when the key after it comes with it, as
  // tmux sends Esc and a key typed soon after it.
  run.Type(
      "cward\x1b"
      "word\rn");
  EXPECT_EQ(run.WaitForExit(), 0);
  EXPECT_EQ(ReadFile(options.dir + "/LETTER.TXT"),
            "Dear Sir,\nThe cat sat on the mat.\nIt was a word of pride.\n");
  EXPECT_EQ(ReadFile(options.dir + "/LETTER.TX$"), kLetter);
}

// On 24 rows every row the phases write is shown; only the bottom border with
// its notice is not. A resize to 25 rows shows it, and back repaints.
TEST(RunEndToEnd, AWholeRunOnTwentyFourRows) {
  OrxOptions options = DocumentRun("LETTER.TXT", kLetter);
  options.rows = 24;
  OrxRun run(options);
  ASSERT_TRUE(run.WaitForText(14, "Action?"));
  EXPECT_TRUE(run.FirstShowing(9, "         3         13            13").has_value());
  EXPECT_TRUE(run.FirstShowing(20, "12               2").has_value());
  // The cells of the main screen that tell its size: the title, the heading,
  // both ends of row 24 and the colour between them, and the frame's corner
  // on row 25 where there is one.
  auto main_screen_parts = [](const ScreenShot& s) {
    if (s.rows < 24 || s.cols != 80) return std::vector<std::string>{};
    return std::vector<std::string>{std::to_string(s.rows),
                                    s.Text(1, 5, 26),
                                    s.Text(3, 3, 40),
                                    s.Text(24, 1, 2),
                                    s.Text(24, 79, 80),
                                    s.Background(24).substr(2, 76),
                                    s.rows == 25 ? s.Text(25, 1, 2) : ""};
  };
  // A screen may be partly drawn: the test waits for every cell it reads.
  auto expect_main_screen = [&](int rows) {
    const std::vector<std::string> expected = {std::to_string(rows),
                                               "Orthex 1.41 (04-25-89)",
                                               " Reviewing unknown words in LETTER.TXT",
                                               " │",
                                               "│ ",
                                               std::string(76, '1'),
                                               rows == 25 ? " └" : ""};
    run.WaitForScreen([&](const ScreenShot& s) { return main_screen_parts(s) == expected; });
    EXPECT_EQ(main_screen_parts(run.Screen()), expected);
  };
  expect_main_screen(24);
  run.Resize(25, 80);
  ASSERT_TRUE(run.WaitForText(25, "Spelling for plain text"));
  expect_main_screen(25);
  // A shrink loses what the terminal showed: the program must send it again.
  run.Resize(10, 20);
  ASSERT_TRUE(run.WaitForText(1, " ┌──Orthex"));
  run.Resize(24, 80);
  ASSERT_TRUE(run.WaitForText(14, "Action?"));
  expect_main_screen(24);
  run.Type("cthe\r");
  ASSERT_TRUE(run.WaitForText(3, "Word 2 of 2"));
  run.Type("an");
  EXPECT_EQ(run.WaitForExit(), 0);
  EXPECT_EQ(ReadFile(options.dir + "/LETTER.TXT"),
            "Dear Sir,\nThe cat sat on the mat.\nIt was a wrod of pride.\n");
  EXPECT_NE(ReadFile(options.dir + "/ORTHEX.DCT").find("\nwrod\n"), std::string::npos);
  std::vector<std::string> report = run.Lines();
  EXPECT_EQ(report[0],
            "LETTER.TXT: 1 word corrected, 0 marked; the original is kept in LETTER.TX$.");
  EXPECT_EQ(report[1], "ORTHEX.DCT: 1 word added; the original is kept in ORTHEX.DC$.");
}

}  // namespace
