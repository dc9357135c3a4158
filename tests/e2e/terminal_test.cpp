// The terminal backend end to end: the probe program, started in the
// pseudo-terminal, shows a test card through the real console and terminal
// and echoes every key it reads as numbers.
#include <gtest/gtest.h>
#include <signal.h>

#include "e2e/terminal_probe.h"
#include "testkit/cp437_text.h"
#include "testkit/orx_run.h"

namespace {

std::string CardRow(int row) {
  std::string bytes;
  for (int b = (row - 1) * 32; b < row * 32; ++b) bytes += CardByte(b);
  return Cp437ToUtf8(bytes);
}

OrxOptions ProbeOptions() {
  OrxOptions options;
  options.program = ORX_TERMINAL_PROBE;
  return options;
}

// The numbers the probe shows after "keys:".
std::string KeysShown(const OrxRun& run) {
  std::string row = run.Screen().Row(kKeyRow);
  row.erase(row.find_last_not_of(' ') + 1);
  return row.substr(std::min(row.size(), size_t{6}));
}

bool CardShown(const OrxRun& run) {
  ScreenShot s = run.Screen();
  for (int row = 1; row <= 8; ++row)
    if (s.Text(row, 1, 32) != CardRow(row)) return false;
  return true;
}

// The 25 rows the run left on the terminal and the line after them, found
// by the error line that ends the run.
std::vector<std::string> KeptScreen(const OrxRun& run) {
  std::vector<std::string> lines = run.Transcript();
  for (size_t i = lines.size(); i-- > 0;)
    if (lines[i].starts_with("Runtime error") && i >= 25)
      return std::vector<std::string>(lines.begin() + (i - 25), lines.begin() + i + 1);
  return {};
}

}  // namespace

TEST(TerminalEndToEnd, EveryByteIsDrawnAsItsGlyphInAnyLocale) {
  struct Case {
    const char* name;
    const char* unset;
    const char* set;
  } cases[] = {
      {"UTF-8 locale", nullptr, nullptr},
      {"LANG unset", "LANG", nullptr},
      {"LC_ALL=C", nullptr, "LC_ALL=C"},
      {"LC_ALL=POSIX", nullptr, "LC_ALL=POSIX"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OrxOptions options = ProbeOptions();
    if (c.unset) UnsetEnv(options, c.unset);
    if (c.set) options.env.push_back(c.set);
    OrxRun run(options);
    ASSERT_TRUE(run.WaitForText(kKeyRow, "keys:"));
    for (int row = 1; row <= 8; ++row) EXPECT_EQ(run.Screen().Text(row, 1, 32), CardRow(row));
    EXPECT_EQ(run.Screen().Text(1, 1, 4), " \u263A\u263B\u2665");
    EXPECT_EQ(run.Screen().Text(4, 32, 32), "\u2302");
    EXPECT_EQ(run.Screen().Text(6, 20, 20), "\u2502");
    EXPECT_EQ(run.Screen().Text(7, 5, 5), "\u2500");
    run.Type("q");
    EXPECT_EQ(run.WaitForExit(), 0);
  }
}

// A control code has no glyph: the terminal shows the replacement character
// in its cell, on the screen and in the screen left after the run.
TEST(TerminalEndToEnd, Utf8TextKeepsTheCellsTheConsoleGaveIt) {
  OrxRun run(ProbeOptions());
  ASSERT_TRUE(run.WaitForText(kKeyRow, "keys:"));
  ScreenShot s = run.Screen();
  EXPECT_EQ(s.Text(kUtf8Row, 1, 18), "caf\u00e9 \u65e5\u672c \U0001F600 e\u0301 \uFFFD| ");
  EXPECT_EQ(s.At(6, kUtf8Row).ch, U'\u65e5');
  EXPECT_EQ(s.At(7, kUtf8Row).ch, 0u);
  EXPECT_EQ(s.At(11, kUtf8Row).ch, U'\U0001F600');
  EXPECT_EQ(s.At(14, kUtf8Row).mark, U'\u0301');
  EXPECT_EQ(s.At(17, kUtf8Row).ch, U'|');
  run.Type("e");
  EXPECT_EQ(run.WaitForExit(), 101);
  std::vector<std::string> kept = KeptScreen(run);
  ASSERT_EQ(kept.size(), 26u);
  EXPECT_EQ(kept[kUtf8Row - 1], "caf\u00e9 \u65e5\u672c \U0001F600 e\u0301 \uFFFD|");
}

TEST(TerminalEndToEnd, ColoursBlinkAndCursorWithSixteenAndEightColours) {
  for (const char* term : {"xterm-256color", "xterm"}) {
    SCOPED_TRACE(term);
    OrxOptions options = ProbeOptions();
    SetEnv(options, "TERM", term);
    OrxRun run(options);
    ASSERT_TRUE(run.WaitForText(kKeyRow, "keys:"));
    ScreenShot s = run.Screen();
    for (int bg = 0; bg < 8; ++bg) {
      EXPECT_EQ(s.Foreground(10 + bg).substr(0, 16), "0123456789abcdef");
      EXPECT_EQ(s.Background(10 + bg).substr(0, 16), std::string(16, "01234567"[bg]));
    }
    EXPECT_EQ(s.Foreground(18).substr(0, 1), "f");
    EXPECT_EQ(s.Blink(18).substr(0, 2), "b.");
    EXPECT_EQ(s.cursor_col, kCursorCol);
    EXPECT_EQ(s.cursor_row, kCursorRow);
    run.Type("q");
    EXPECT_EQ(run.WaitForExit(), 0);
  }
}

TEST(TerminalEndToEnd, KeysArriveAsBytesAndScanCodes) {
  struct Case {
    const char* name;
    std::string typed;
    int pressed;
    const char* shown;
  } cases[] = {
      {"letters and digits", "a1", VTERM_KEY_NONE, "97 49"},
      {"Backspace as DEL", "\x7f", VTERM_KEY_NONE, "8"},
      {"Backspace as Ctrl-H", "\x08", VTERM_KEY_NONE, "8"},
      {"Enter as CR", "\r", VTERM_KEY_NONE, "13"},
      {"Enter as LF", "\n", VTERM_KEY_NONE, "10"},
      {"Ctrl-S and Ctrl-Q", "\x13\x11", VTERM_KEY_NONE, "19 17"},
      {"a lone Esc", "\x1b", VTERM_KEY_NONE, "27"},
      {"Alt and a letter", "\x1bm", VTERM_KEY_NONE, "0 254 109"},
      {"Alt and an accented letter", "\x1b\xc3\xa9", VTERM_KEY_NONE, "0 254 195 169"},
      {"Alt and Backspace", "\x1b\x7f", VTERM_KEY_NONE, "0 254 8"},
      {"Alt and Up", "\x1b\x1b[A", VTERM_KEY_NONE, "0 254 0 72"},
      {"bytes above 127", "\xc3\xa9", VTERM_KEY_NONE, "195 169"},
      {"Up in normal cursor mode", "\x1b[A", VTERM_KEY_NONE, "0 72"},
      {"Up", "", VTERM_KEY_UP, "0 72"},
      {"Down", "", VTERM_KEY_DOWN, "0 80"},
      {"Left", "", VTERM_KEY_LEFT, "0 75"},
      {"Right", "", VTERM_KEY_RIGHT, "0 77"},
      {"Home", "", VTERM_KEY_HOME, "0 71"},
      {"End", "", VTERM_KEY_END, "0 79"},
      {"PgUp", "", VTERM_KEY_PAGEUP, "0 73"},
      {"PgDn", "", VTERM_KEY_PAGEDOWN, "0 81"},
      {"Ins", "", VTERM_KEY_INS, "0 82"},
      {"Del", "", VTERM_KEY_DEL, "0 83"},
      {"F1", "", VTERM_KEY_FUNCTION(1), "0 59"},
      {"F5", "", VTERM_KEY_FUNCTION(5), "0 63"},
      {"F10", "", VTERM_KEY_FUNCTION(10), "0 68"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OrxRun run(ProbeOptions());
    ASSERT_TRUE(run.WaitForText(kKeyRow, "keys:"));
    run.Type(c.typed);
    if (c.pressed != VTERM_KEY_NONE) run.Press(c.pressed);
    // A key after each case shows that nothing more came; it waits, since a
    // key that comes with an Esc is one key with Alt.
    ASSERT_TRUE(run.WaitForText(kKeyRow, c.shown));
    run.Type("!");
    std::string expected = std::string(c.shown) + " 33";
    EXPECT_TRUE(run.WaitForText(kKeyRow, expected));
    EXPECT_EQ(KeysShown(run), expected);
    run.Type("q");
    EXPECT_EQ(run.WaitForExit(), 0);
  }
}

TEST(TerminalEndToEnd, InterruptsEndTheRunByTheirSignalAndRestoreTheTerminal) {
  struct Case {
    const char* name;
    const char* typed;
    int signal_number;
    int code;
    bool working;  // typed while the probe works without reading keys
  } cases[] = {
      {"Ctrl-C", "\x03", 0, 256 + SIGINT, false},
      {"Ctrl-C while working", "\x03", 0, 256 + SIGINT, true},
      {"SIGINT", "", SIGINT, 256 + SIGINT, false},
      {"SIGTERM", "", SIGTERM, 256 + SIGTERM, false},
      {"SIGHUP", "", SIGHUP, 256 + SIGHUP, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OrxRun run(ProbeOptions());
    ASSERT_TRUE(run.WaitForText(kKeyRow, "keys:"));
    if (c.working) {
      run.Type("w");
      ASSERT_TRUE(run.WaitForText(kWorkRow, "working"));
    }
    run.Type(c.typed);
    if (c.signal_number != 0) run.Signal(c.signal_number);
    EXPECT_EQ(run.WaitForExit(), c.code);
    EXPECT_TRUE(run.ModesRestored());
    EXPECT_FALSE(run.WaitForText(kKeyRow, "keys:", 0)) << "the alternate screen was not left";
  }
}

// Keys from anything but a terminal would make decisions no one sees.
TEST(TerminalEndToEnd, KeysNotFromATerminalAreRefusedBeforeTheScreenOpens) {
  OrxOptions options = ProbeOptions();
  options.keys_from_pipe = true;
  OrxRun run(options);
  EXPECT_EQ(run.WaitForExit(), 1);
  EXPECT_EQ(run.Transcript()[0],
            "Orthex reads its keys from a terminal; standard input is not one.");
  EXPECT_EQ(run.Output().find('\033'), std::string::npos);
  EXPECT_TRUE(run.ModesRestored());
}

TEST(TerminalEndToEnd, ARunTimeErrorLeavesTheLastScreenAboveItsMessage) {
  OrxRun run(ProbeOptions());
  ASSERT_TRUE(run.WaitForText(kKeyRow, "keys:"));
  run.Type("e");
  EXPECT_EQ(run.WaitForExit(), 101);
  std::vector<std::string> kept = KeptScreen(run);
  ASSERT_EQ(kept.size(), 26u);
  for (int row = 1; row <= 8; ++row) EXPECT_EQ(kept[row - 1], CardRow(row));
  EXPECT_EQ(kept[kKeyRow - 1], "keys:");
  EXPECT_EQ(kept[25], "Runtime error 101 at the probe.");
}

TEST(TerminalEndToEnd, AClosedTerminalEndsTheRunEvenWithHangupsIgnored) {
  for (bool ignored : {false, true}) {
    SCOPED_TRACE(ignored ? "SIGHUP ignored" : "SIGHUP caught");
    OrxOptions options = ProbeOptions();
    if (ignored) options.env.push_back("PROBE_IGNORE_HANGUP=1");
    OrxRun run(options);
    ASSERT_TRUE(run.WaitForText(kKeyRow, "keys:"));
    run.HangUp();
    EXPECT_EQ(run.WaitForExit(), ignored ? 100 : 256 + SIGHUP);
  }
}

// A terminal too small for the screen shows one line in its middle that says
// so, as far as it fits; the screen comes back whole with the size.
TEST(TerminalEndToEnd, AResizeRepaintsTheWholeScreen) {
  OrxRun run(ProbeOptions());
  ASSERT_TRUE(run.WaitForText(kKeyRow, "keys:"));
  run.Resize(10, 20);
  ASSERT_TRUE(run.WaitForText(6, "Orthex needs 80 x 24"));
  run.Resize(25, 80);
  run.Type("z");
  ASSERT_TRUE(run.WaitForText(kKeyRow, "keys: 122"));
  EXPECT_TRUE(CardShown(run));
  run.Type("q");
  EXPECT_EQ(run.WaitForExit(), 0);
}

TEST(TerminalEndToEnd, CtrlZSuspendsWithTheTerminalRestoredAndFgRepaints) {
  OrxOptions options;
  options.program = "/bin/bash";
  // No history, which would be kept in HOME, outside the test's folders.
  options.args = {"--norc", "--noprofile", "+o", "history", "-i"};
  SetEnv(options, "PS1", "$ ");
  OrxRun run(options);
  ASSERT_TRUE(run.WaitForText(1, "$"));
  run.Type(std::string(ORX_TERMINAL_PROBE) + "\r");
  ASSERT_TRUE(run.WaitForText(kKeyRow, "keys:"));
  run.Type("a\x1a");
  ASSERT_TRUE(run.WaitForText(0, "Stopped")) << "not suspended";
  EXPECT_FALSE(run.WaitForText(kKeyRow, "keys:", 0));
  run.Type("fg\r");
  ASSERT_TRUE(run.WaitForText(kKeyRow, "keys: 97"));
  EXPECT_TRUE(CardShown(run));
  run.Type("b");
  EXPECT_TRUE(run.WaitForText(kKeyRow, "keys: 97 98"));
  run.Type("q");
  ASSERT_TRUE(run.WaitForText(0, "fg")) << "the probe did not end";
  run.Type("exit\r");
  EXPECT_EQ(run.WaitForExit(), 0);
}

// A flush sends only the cells changed since the one before, and nothing at
// all when nothing changed: after the key x, exactly the one cell and the
// cursor's way back; after n, which changes nothing, not a byte.
TEST(TerminalEndToEnd, AFlushSendsOnlyTheChangedCells) {
  OrxRun run(ProbeOptions());
  ASSERT_TRUE(run.WaitForText(kKeyRow, "keys:"));
  size_t before = run.Output().size();
  run.Type("x");
  ASSERT_TRUE(run.WaitForText(kOneCellRow, "X"));
  const std::string one_cell = run.Output().substr(before);
  before = run.Output().size();
  run.Type("n");
  run.Type("x");
  ASSERT_TRUE(run.WaitForText(kOneCellRow, "Y"));
  auto at = [](int col, int row) {
    return "\033[" + std::to_string(row) + ";" + std::to_string(col) + "H";
  };
  const std::string cell = at(kOneCellCol, kOneCellRow), back = at(kCursorCol, kCursorRow);
  EXPECT_EQ(one_cell, cell + "X" + back);
  EXPECT_EQ(run.Output().substr(before), cell + "Y" + back);
  run.Type("q");
  EXPECT_EQ(run.WaitForExit(), 0);
}

// A stop that the program cannot see (SIGSTOP, not Ctrl-Z) and a continue:
// the screen is painted again at once, not at the next key.
TEST(TerminalEndToEnd, AContinueAfterAStopRepaintsAtOnce) {
  OrxRun run(ProbeOptions());
  ASSERT_TRUE(run.WaitForText(kKeyRow, "keys:"));
  run.Signal(SIGSTOP);
  run.WaitForText(kKeyRow, "never shown", 200);
  const size_t before = run.Output().size();
  run.Signal(SIGCONT);
  EXPECT_TRUE(run.WaitForScreen([&](const ScreenShot&) {
    return run.Output().size() > before + 500;
  })) << "no repaint before a key";
  EXPECT_TRUE(CardShown(run));
  run.Type("q");
  EXPECT_EQ(run.WaitForExit(), 0);
}
