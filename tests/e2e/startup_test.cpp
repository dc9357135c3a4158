// Start-up end to end: the messages before the screen is touched, the
// terminals the program refuses, the main screen and the restored terminal.
#include <gtest/gtest.h>

#include "testkit/orx_run.h"

namespace {

// A directory with a one-line document and a copy of the dictionary, and the
// options of a run on that document.
OrxOptions RunOnLetter() {
  OrxOptions options;
  options.dir = MakeTempDir();
  WriteFile(options.dir + "/LETTER.TXT", "Dear Sir,\n");
  CopyDictionary(options.dir);
  options.args = {"LETTER.TXT"};
  return options;
}

bool SendsNoControlSequence(const OrxRun& run) {
  return run.Output().find('\033') == std::string::npos;
}

}  // namespace

TEST(StartupEndToEnd, MessagesAreWrittenPlainlyAndEndWithCodeZero) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    bool with_document, with_dictionary;
    std::vector<std::string> lines;
  } cases[] = {
      {"no argument", {}, true, true, {"Usage:  ORX [drive:][\\path\\]infile"}},
      {"two arguments",
       {"LETTER.TXT", "LETTER.TXT"},
       true,
       true,
       {"Usage:  ORX [drive:][\\path\\]infile"}},
      {"document not located",
       {"Letter.txt"},
       true,
       true,
       {"Can't locate input file file Letter.txt."}},
      {"dictionary not located",
       {"LETTER.TXT"},
       true,
       false,
       {"Can't locate dictionary file ORTHEX.DCT.",
        "It must be in a directory listed in your PATH."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OrxOptions options;
    options.dir = MakeTempDir();
    WriteFile(options.dir + "/LETTER.TXT", "Dear Sir,\n");
    if (c.with_dictionary) CopyDictionary(options.dir);
    options.args = c.args;
    OrxRun run(options);
    EXPECT_EQ(run.WaitForExit(), 0);
    std::vector<std::string> lines = run.Transcript();
    for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(lines[i], c.lines[i]);
    EXPECT_EQ(lines[c.lines.size()], "");
    EXPECT_TRUE(SendsNoControlSequence(run));
    EXPECT_TRUE(run.ModesRestored());
  }
}

TEST(StartupEndToEnd, TheDictionaryIsFoundAlongPath) {
  OrxOptions options;
  options.dir = MakeTempDir();
  WriteFile(options.dir + "/LETTER.TXT", "Dear Sir,\n");
  options.args = {"LETTER.TXT"};
  SetEnv(options, "PATH", "/usr/bin:" + DictionaryDir());
  OrxRun run(options);
  EXPECT_EQ(run.WaitForExit(), 0);
  EXPECT_FALSE(SendsNoControlSequence(run)) << "the screen was not opened";
}

TEST(StartupEndToEnd, TerminalsThatCannotShowTheScreenAreRefusedUntouched) {
  struct Case {
    const char* name;
    const char* term;  // null: unset
    int rows, cols;
    const char* message;
  } cases[] = {
      {"TERM unset", nullptr, 25, 80,
       "Orthex needs a terminal that can place the cursor; TERM is not set."},
      {"TERM=dumb", "dumb", 25, 80,
       "Orthex needs a terminal that can place the cursor; TERM=dumb cannot."},
      {"unknown TERM", "no-such-terminal", 25, 80,
       "Orthex needs a known terminal type; TERM=no-such-terminal is unknown."},
      {"23 rows", "xterm-256color", 23, 80,
       "Orthex needs 80 columns and 24 rows; this terminal has 80 columns and 23 rows."},
      {"79 columns", "xterm-256color", 24, 79,
       "Orthex needs 80 columns and 24 rows; this terminal has 79 columns and 24 rows."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OrxOptions options = RunOnLetter();
    if (c.term)
      SetEnv(options, "TERM", c.term);
    else
      UnsetEnv(options, "TERM");
    options.rows = c.rows;
    options.cols = c.cols;
    OrxRun run(options);
    EXPECT_NE(run.WaitForExit(), 0);
    EXPECT_EQ(run.Transcript()[0], c.message);
    EXPECT_EQ(run.Transcript()[1], "");
    EXPECT_TRUE(SendsNoControlSequence(run));
    EXPECT_TRUE(run.ModesRestored());
  }
}

TEST(StartupEndToEnd, ANormalEndLeavesTheTerminalAsItWas) {
  for (bool alt_screen : {true, false}) {
    SCOPED_TRACE(alt_screen ? "alternate screen" : "one screen");
    OrxOptions options = RunOnLetter();
    options.alt_screen = alt_screen;
    OrxRun run(options);
    EXPECT_EQ(run.WaitForExit(), 0);
    EXPECT_TRUE(run.ModesRestored());
    // Without an alternate screen the last screen stays: cleared light grey
    // on black.
    ScreenShot s = run.Screen();
    for (int y = 1; y <= 25; ++y) {
      EXPECT_EQ(s.Row(y), std::string(80, ' '));
      EXPECT_EQ(s.Foreground(y), std::string(80, '7'));
      EXPECT_EQ(s.Background(y), std::string(80, '0'));
    }
  }
}

TEST(StartupEndToEnd, TheMainScreenIsFramedWithTitleNoticeAndBlueWindow) {
  for (const char* locale : {"LANG=C.UTF-8", "LANG", "LC_ALL=C"}) {
    SCOPED_TRACE(locale);
    OrxOptions options = RunOnLetter();
    UnsetEnv(options, "LANG");
    if (std::string(locale).find('=') != std::string::npos) options.env.push_back(locale);
    OrxRun run(options);
    run.WaitForExit();
    // The frame's last corner is drawn last: the first screen with it shows
    // the whole main screen.
    std::optional<ScreenShot> shown = run.FirstShowing(25, "┘");
    ASSERT_TRUE(shown.has_value()) << "the main screen never showed";
    const ScreenShot& s = *shown;
    EXPECT_EQ(s.Text(1, 2, 4), "┌──");
    EXPECT_EQ(s.Text(1, 5, 26), "Orthex 1.41 (04-25-89)");
    EXPECT_EQ(s.Foreground(1).substr(4, 22), std::string(22, 'a'));
    EXPECT_EQ(s.Text(1, 79, 80), "┐ ");
    EXPECT_EQ(s.Text(25, 1, 2), " └");
    EXPECT_EQ(s.Text(25, 79, 80), "┘ ");
    EXPECT_EQ(s.Foreground(25)[40], 'a');
    for (int y = 2; y <= 24; ++y) {
      EXPECT_EQ(s.Text(y, 1, 2), " │");
      EXPECT_EQ(s.Text(y, 79, 80), "│ ");
    }
    // The inner window is blue where the phases' boxes (rows 5-12 and 16-23)
    // do not cover it.
    for (int y : {2, 3, 4, 13, 14, 15, 24}) {
      SCOPED_TRACE(y);
      EXPECT_EQ(s.Background(y).substr(2, 76), std::string(76, '1'));
    }
  }
}
