// Start-up end to end: the messages before the screen is touched, the
// terminals the program refuses, the main screen and the restored terminal.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "testkit/orx_run.h"

namespace {

// A directory with a one-line document and a copy of the dictionary, and the
// options of a run on that document.
OrxOptions RunOnLetter() {
  OrxOptions options;
  WriteFile(options.dir + "/LETTER.TXT", "Dear Sir,\n");
  CopyDictionary(options.dir);
  options.args = {"LETTER.TXT"};
  return options;
}

bool SendsNoControlSequence(const OrxRun& run) {
  return run.Output().find('\033') == std::string::npos;
}

}  // namespace

// Every start-up that checks nothing says why, plainly, and a script can tell
// it by its exit code: 2 for a command line that names nothing to check.
TEST(StartupEndToEnd, MessagesAreWrittenPlainlyWithTheirExitCodes) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    bool with_dictionary, keys_from_pipe;
    int code;
    std::vector<std::string> lines;
  } cases[] = {
      {"no argument", {}, true, false, 2, {"Usage:  ORX [drive:][\\path\\]infile"}},
      {"two arguments",
       {"LETTER.TXT", "LETTER.TXT"},
       true,
       false,
       2,
       {"Usage:  ORX [drive:][\\path\\]infile"}},
      {"document not located",
       {"Letter.txt"},
       true,
       false,
       2,
       {"Can't locate input file file Letter.txt."}},
      {"a folder", {"docs"}, true, false, 2, {"docs is a folder, not a document."}},
      {"unknown option",
       {"--frob", "LETTER.TXT"},
       true,
       false,
       2,
       {"unknown option --frob; orx --help shows the usage."}},
      {"an option after --",
       {"--", "--version"},
       true,
       false,
       2,
       {"Can't locate input file file --version."}},
      {"dictionary not located",
       {"LETTER.TXT"},
       false,
       false,
       2,
       {"Can't locate dictionary file ORTHEX.DCT.",
        "It must be in a directory listed in your PATH."}},
      {"a name with escape codes",
       {"\x1b]0;owned\a\x1b[2J\x9b"},
       true,
       false,
       2,
       {"Can't locate input file file \\e]0;owned\\a\\e[2J\\x9b."}},
      {"keys not from a terminal",
       {"LETTER.TXT"},
       true,
       true,
       1,
       {"Orthex reads its keys from a terminal; standard input is not one."}},
      {"--version", {"--version"}, true, false, 0, {"Orthex 1.41 (04-25-89)"}},
      {"--version with keys not from a terminal",
       {"--version"},
       true,
       true,
       0,
       {"Orthex 1.41 (04-25-89)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OrxOptions options;
    WriteFile(options.dir + "/LETTER.TXT", "Dear Sir,\n");
    mkdir((options.dir + "/docs").c_str(), 0755);
    if (c.with_dictionary) CopyDictionary(options.dir);
    // A copy of the program alone, with no dictionary beside it.
    if (!c.with_dictionary) options.program = CopyOfProgram(NewFolderOf(options));
    options.args = c.args;
    options.keys_from_pipe = c.keys_from_pipe;
    OrxRun run(options);
    EXPECT_EQ(run.WaitForExit(), c.code);
    EXPECT_EQ(ReadFile(options.dir + "/LETTER.TXT"), "Dear Sir,\n");
    std::vector<std::string> lines = run.Transcript();
    for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(lines[i], c.lines[i]);
    EXPECT_EQ(lines[c.lines.size()], "");
    EXPECT_TRUE(SendsNoControlSequence(run));
    EXPECT_TRUE(run.ModesRestored());
  }
}

// "orx LETTER.TXT > out" would send the screen into the file and take the
// keys typed blind as decisions.
TEST(StartupEndToEnd, AScreenThatWouldGoToAFileIsRefusedOnTheTerminal) {
  OrxOptions options = RunOnLetter();
  options.output_file = options.dir + "/OUT";
  OrxRun run(options);
  EXPECT_EQ(run.WaitForExit(), 1);
  EXPECT_EQ(run.Transcript()[0],
            "Orthex draws its screen on a terminal; standard output is not one.");
  EXPECT_EQ(ReadFile(options.dir + "/OUT"), "");
  EXPECT_EQ(ReadFile(options.dir + "/LETTER.TXT"), "Dear Sir,\n");
  EXPECT_TRUE(run.ModesRestored());
}

TEST(StartupEndToEnd, HelpIsAnsweredUnlessADocumentHasItsName) {
  for (const char* option : {"--help", "-h"}) {
    SCOPED_TRACE(option);
    OrxOptions options = RunOnLetter();
    options.args = {option};
    OrxRun run(options);
    EXPECT_EQ(run.WaitForExit(), 0);
    std::vector<std::string> lines = run.Lines();
    EXPECT_EQ(lines[0], "Usage:  orx [-d LANGUAGE|FILE] DOCUMENT");
    EXPECT_EQ(lines[4], "  A  add it to the dictionary         I  ignore it");
    EXPECT_TRUE(SendsNoControlSequence(run));
  }
  OrxOptions options = RunOnLetter();
  WriteFile(options.dir + "/--help", "Dear Sir,\n");
  options.args = {"--help"};
  OrxRun run(options);
  EXPECT_EQ(run.WaitForExit(), 0);
  EXPECT_TRUE(run.FirstShowing(6, "Scanning for words in --HELP:").has_value());
  EXPECT_EQ(run.Lines()[0], "--help: no unknown words; nothing was written.");
}

// A rewrite of a program or a script would destroy it.
TEST(StartupEndToEnd, AProgramIsRefusedAsADocumentUntouched) {
  struct Case {
    const char* name;
    const char* argument;
    const char* answer;  // to the question about a document found along PATH
    const char* message;
  } cases[] = {
      {"a program along PATH, once the user says y", "ls", "y\r",
       "Can't check /usr/bin/ls: it is a program, not a document."},
      {"a script", "tidy", "", "Can't check tidy: it is a program, not a document."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OrxOptions options = RunOnLetter();
    WriteFile(options.dir + "/tidy", "#!/bin/sh\nexit 0\n");
    chmod((options.dir + "/tidy").c_str(), 0755);
    options.args = {c.argument};
    OrxRun run(options);
    if (*c.answer) {
      ASSERT_TRUE(run.WaitForText(1, "? [y/N]"));
      run.Type(c.answer);
    }
    EXPECT_EQ(run.WaitForExit(), 1);
    EXPECT_EQ(run.Lines()[*c.answer ? 1 : 0], c.message);
    EXPECT_TRUE(SendsNoControlSequence(run));
    EXPECT_EQ(ReadFile(options.dir + "/tidy"), "#!/bin/sh\nexit 0\n");
  }
  // Without an execute bit, a text that starts with "#!" is a document.
  OrxOptions options = RunOnLetter();
  WriteFile(options.dir + "/notes", "#!Dear Sir,\n");
  options.args = {"notes"};
  OrxRun run(options);
  EXPECT_EQ(run.WaitForExit(), 0);
  EXPECT_EQ(run.Lines()[0], "notes: no unknown words; nothing was written.");
}

TEST(StartupEndToEnd, TheDictionaryIsFoundAlongPath) {
  OrxOptions options;
  WriteFile(options.dir + "/LETTER.TXT", "Dear Sir,\n");
  options.args = {"LETTER.TXT"};
  const ScopedTempDir bin;
  CopyDictionary(bin.path);
  SetEnv(options, "PATH", "/usr/bin:" + bin.path);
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
      {"TERM with escape codes", "\x1b]0;owned\a", 25, 80,
       "Orthex needs a known terminal type; TERM=\\e]0;owned\\a is unknown."},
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
    // on black, with the report after the run from the top.
    ScreenShot s = run.Screen();
    std::string report = "LETTER.TXT: no unknown words; nothing was written.";
    EXPECT_EQ(s.Row(1), report + std::string(80 - report.size(), ' '));
    for (int y = 1; y <= 25; ++y) {
      if (y > 1) {
        EXPECT_EQ(s.Row(y), std::string(80, ' '));
      }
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

// A document found along PATH and not in the current folder is checked only
// when the user answers y; any other answer, or no terminal to ask on, ends
// the run with nothing touched.
TEST(StartupEndToEnd, ADocumentFoundAlongPathIsCheckedOnlyWhenTheUserSaysSo) {
  struct Case {
    const char* name;
    const char* answer;
    bool keys_from_pipe;
    int code;
  } cases[] = {
      {"y", "y\r", false, 0},
      {"n", "n\r", false, 2},
      {"Enter alone", "\r", false, 2},
      {"no terminal", "", true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OrxOptions options;
    const std::string bin = options.dir + "/bin";
    mkdir(bin.c_str(), 0755);
    WriteFile(bin + "/LETTER.TXT", "Dear Sirr,\n");
    CopyDictionary(options.dir);
    SetEnv(options, "PATH", "/usr/bin:" + bin);
    options.args = {"LETTER.TXT"};
    options.keys_from_pipe = c.keys_from_pipe;
    OrxRun run(options);
    const std::string question =
        "LETTER.TXT is not in this folder; check " + bin + "/LETTER.TXT? [y/N]";
    if (c.keys_from_pipe) {
      EXPECT_EQ(run.WaitForExit(), c.code);
      // The line ends in a blank at the terminal's last column, which a
      // transcript cannot tell from a line end.
      EXPECT_NE(run.Output().find("LETTER.TXT is not in this folder; " + bin +
                                  "/LETTER.TXT was found along PATH, and without a terminal "
                                  "to ask on it is left alone.\r\n"),
                std::string::npos);
    } else {
      ASSERT_TRUE(run.WaitForText(1, "/LETTER.TXT?"));
      run.Type(c.answer);
      if (c.code == 0) {
        ASSERT_TRUE(run.WaitForText(0, "Action?"));
        run.Type("CSir\r");
        ASSERT_TRUE(run.WaitForText(0, "again?"));
        run.Type("n");
      }
      EXPECT_EQ(run.WaitForExit(), c.code);
      EXPECT_EQ(run.Lines()[0].substr(0, question.size()), question);
    }
    if (c.code == 0) {
      EXPECT_EQ(ReadFile(bin + "/LETTER.TXT").substr(0, 9), "Dear Sir,");
    } else {
      EXPECT_EQ(ReadFile(bin + "/LETTER.TXT"), "Dear Sirr,\n");
      EXPECT_TRUE(SendsNoControlSequence(run));
      EXPECT_FALSE(FileExists(bin + "/LETTER.TX$"));
    }
  }
}
