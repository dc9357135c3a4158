/*
 * Drives the text console against a fake backend and reads the result back as rows of characters
 * and of colour digits, one digit a column. The fixtures install a new fake before a test, and
 * table tests install another for each case, because window, cursor, attribute and coding are
 * global and would carry over. Window limits are screen columns and rows, while GotoXY, WhereX and
 * WhereY count from 1 inside the window. The start-up tests at the end work without the fixture:
 * they take the backend away or replace it, and look at standard output and at how the run ends.
 */
#include "support/screen/console.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "support/platform/end_of_run.h"
#include "support/platform/error_numbers.h"
#include "support/platform/software_interrupt.h"
#include "support/platform/syscalls.h"
#include "support/screen/idle_wait.h"
#include "testkit/fake_console.h"
#include "testkit/run_end.h"

namespace {

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { UseFakeConsole(); }
};

// The console showing a UTF-8 document's text and taking its corrections.
class Utf8ConsoleTest : public ConsoleTest {
 protected:
  // Replaces the base SetUp instead of adding to it, so only one fake is made, in UTF-8.
  void SetUp() override { UseFakeConsole({}, TextCoding::kUtf8); }
  // The coding is global, so it goes back to the code page for the tests that follow.
  void TearDown() override { SetConsoleCoding(TextCoding::kCodePage); }
};

TEST_F(ConsoleTest, GotoOutsideTheWindowLeavesTheCursor) {
  Window(10, 5, 20, 8);
  GotoXY(3, 2);
  // The window is 20 - 10 + 1 = 11 columns by 8 - 5 + 1 = 4 rows, so 12 and 5 are the first values
  // past its far edges and 0 the first before the near ones.
  struct Case {
    int x, y;
  } outside[] = {{0, 1}, {12, 1}, {1, 5}, {1, 0}, {-3, 2}};
  for (auto c : outside) {
    GotoXY(c.x, c.y);
    EXPECT_EQ(WhereX(), 3);
    EXPECT_EQ(WhereY(), 2);
  }
  // The far corner itself is accepted: column 10 + 11 - 1 = 20, row 5 + 4 - 1 = 8.
  GotoXY(11, 4);
  EXPECT_EQ(CursorColumn(), 20);
  EXPECT_EQ(CursorRow(), 8);
}

TEST_F(ConsoleTest, InvalidWindowIsIgnored) {
  Window(3, 2, 78, 24);
  GotoXY(5, 5);
  // In turn: left edge 0, right edge before the left, right edge past 80, bottom above the top,
  // bottom past 25.
  for (auto w :
       {std::array{0, 1, 10, 10}, {5, 1, 4, 10}, {1, 1, 81, 10}, {1, 6, 10, 5}, {1, 1, 10, 26}})
    Window(w[0], w[1], w[2], w[3]);
  // Still counted from the first window: 3 + 5 - 1 = 7 and 2 + 5 - 1 = 6. An accepted window would
  // have moved the cursor to its own corner, as the valid one below does.
  EXPECT_EQ(CursorColumn(), 7);
  EXPECT_EQ(CursorRow(), 6);
  Window(1, 1, 80, 25);
  EXPECT_EQ(CursorColumn(), 1);
  EXPECT_EQ(CursorRow(), 1);
}

TEST_F(ConsoleTest, ControlBytesMoveTheCursor) {
  Window(5, 3, 14, 6);
  // Backspace steps back onto the b without erasing it, and the line feed goes down in the same
  // column, so c lands under b.
  Write("ab\b\ncd");
  EXPECT_EQ(ScreenText(5, 10, 3), "ab    ");
  EXPECT_EQ(ScreenText(5, 10, 4), " cd   ");
  Write("\rX\a");
  EXPECT_EQ(ScreenText(5, 10, 4), "Xcd   ");
  EXPECT_EQ(WhereX(), 2);
  // The second backspace finds the cursor in column 1 already and leaves it there.
  Write("\r\b\b");
  EXPECT_EQ(WhereX(), 1);
}

TEST_F(ConsoleTest, DocumentTextShowsACrAsItsGlyph) {
  Window(5, 3, 14, 6);
  // Backspace and line feed still act here, only the carriage return is drawn. The d replaces the
  // c in column 4, the line feed keeps column 5, and the last carriage return is drawn there,
  // leaving the cursor in column 6.
  WriteDocumentText("ab\rc\bd\n\r");
  EXPECT_EQ(ScreenText(5, 10, 3), "ab\rd  ");
  EXPECT_EQ(ScreenText(5, 10, 4), "    \r ");
  EXPECT_EQ(WhereX(), 6);
}

// A name shows as the user typed it: its UTF-8 characters, or else the code
// page's glyphs, a control code among them too, which never moves the cursor.
TEST_F(ConsoleTest, NamesShowAsTheirCharactersAndControlCodesAsGlyphs) {
  struct Case {
    const char* name;
    std::string text;
    std::string shown;  // columns 1 to 8
    // One past the cells used. The control codes make the whole name code-page text: its seven
    // bytes take seven cells, the last two no longer joined into one letter, so the cursor ends in
    // column 8.
    int end_x;
  } cases[] = {
      {"UTF-8", "CAF\xc3\xa9.TXT", "CAF\xc3\xa9.TXT", 9},
      {"not UTF-8", "CAF\x82.TXT", "CAF\x82.TXT", 9},
      {"control codes", "a\rb\n\x07\xc3\xa9", "a\rb\n\x07\xc3\xa9 ", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseFakeConsole();
    OpenScreen();
    WriteName(c.text);
    EXPECT_EQ(ScreenText(1, 8, 1), c.shown);
    EXPECT_EQ(WhereX(), c.end_x);
    EXPECT_EQ(WhereY(), 1);
  }
}

TEST_F(ConsoleTest, WritingWrapsAndScrollsOnlyTheWindow) {
  Window(1, 1, 80, 25);
  Write("outside");
  Window(3, 2, 6, 3);
  Write("abcdefgh");  // fills both rows; the last cell scrolls the window
  EXPECT_EQ(ScreenText(1, 8, 1), "outside ");
  // The wrap comes with the eighth character, not with the next one: abcd is already gone, efgh
  // has moved up, and the cursor waits on the blank row.
  EXPECT_EQ(ScreenText(3, 6, 2), "efgh");
  EXPECT_EQ(ScreenText(3, 6, 3), "    ");
  EXPECT_EQ(WhereX(), 1);
  EXPECT_EQ(WhereY(), 2);
  EXPECT_EQ(ScreenText(7, 8, 2), "  ");
}

TEST_F(ConsoleTest, AttributesFollowColourRules) {
  // The attribute holds the foreground in the low four bits, the background in the next three and
  // blinking in the top one.
  TextBackground(1);
  TextColor(15);
  EXPECT_EQ(TextAttr, 0x1F);
  LowVideo();
  EXPECT_EQ(TextAttr, 0x17);
  HighVideo();
  EXPECT_EQ(TextAttr, 0x1F);
  // Adding 16 asks for blinking: 0x80 + 0x10 + 14 = 0x9E. The next plain colour takes the blinking
  // off again.
  TextColor(16 + 14);
  EXPECT_EQ(TextAttr, 0x9E);
  TextColor(10);
  EXPECT_EQ(TextAttr, 0x1A);
  // Only three bits of a background count: 9 becomes 1, the value already set, and the blinking
  // bit stays clear.
  TextBackground(9);
  EXPECT_EQ(TextAttr, 0x1A);
}

TEST_F(ConsoleTest, ClearingUsesTheCurrentAttribute) {
  Window(2, 2, 5, 3);
  TextBackground(1);
  TextColor(14);
  Write("xyz");
  ClrScr();
  // The digits are backgrounds from column 1 on: the window's columns 2 to 5 are cleared in colour
  // 1, the columns beside it keep 0.
  EXPECT_EQ(BackgroundRow(2).substr(0, 6), "011110");
  Write("abcd");
  GotoXY(2, 1);
  // Clearing from the window's column 2, screen column 3, changes the background there to 0. The a
  // before it keeps its 1, and the cursor does not move.
  TextBackground(0);
  ClrEol();
  EXPECT_EQ(ScreenText(2, 5, 2), "a   ");
  EXPECT_EQ(BackgroundRow(2).substr(0, 6), "010000");
  EXPECT_EQ(WhereX(), 2);
}

TEST_F(ConsoleTest, IntegersAreRightAlignedAndNeverCut) {
  // The width is a minimum: 42 is padded to five places, 123456 overruns its three, and -7 has
  // none given.
  WriteInt(42, 5);
  WriteInt(123456, 3);
  WriteInt(-7);
  EXPECT_EQ(ScreenText(1, 14, 1), "   42123456-7 ");
}

TEST_F(ConsoleTest, ReadKeyReturnsZeroThenTheScanCode) {
  // The length is passed because the zero byte would otherwise end the string after the a.
  UseFakeConsole(std::string("a\0H", 3));
  EXPECT_EQ(ReadKey(), 'a');
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_EQ(ReadKey(), kScanUp);
  EXPECT_GE(FlushCount(), 2);
}

// A monotonic clock the test moves by hand; the wall clock stays the real one.
int64_t HandClockNs = 0;

int HandClock(clockid_t clock, struct timespec* ts) {
  // Only the monotonic clock is faked, other clocks are passed on to the real call.
  if (clock != CLOCK_MONOTONIC) return RealSyscalls.clock_gettime(clock, ts);
  ts->tv_sec = HandClockNs / 1'000'000'000;
  ts->tv_nsec = HandClockNs % 1'000'000'000;
  return 0;
}

// A key, or a pause's give-up, that takes a second.
ConsoleBackend SlowKeys;
int SlowKey() {
  // The clock moves during the read itself, so a count started before the wait would be past 30 ms
  // when the key arrives.
  HandClockNs += 1'000'000'000;
  return 'k';
}
void SlowGiveUp(uint8_t, Registers&) {
  HandClockNs += 1'000'000'000;
}

// Progress written just after the screen opens, a key is read or a pause
// ends would be replaced before anyone could see it: it is shown only once
// the work has gone on for 30 ms, however long the wait before it was.
TEST_F(ConsoleTest, ProgressIsShownOnlyAfterThirtyMillisecondsOfWork) {
  struct Case {
    const char* name;
    void (*wait)();
  } cases[] = {
      {"the screen opened",
       [] {
         // The second passes while the screen is closed, so only a count that starts at the
         // opening holds the progress back.
         CloseScreen(false);
         HandClockNs += 1'000'000'000;
         OpenScreen();
       }},
      {"a key read", [] { ReadKey(); }},
      {"a pause", [] { IdleWait(-1); }},
  };
  Sys.clock_gettime = HandClock;
  HandClockNs = 1'000'000'000;
  UseFakeConsole();
  // A copy of the fake with one function replaced, so that flushes are still counted.
  SlowKeys = *Backend;
  SlowKeys.read_key = SlowKey;
  Backend = &SlowKeys;
  IntrService = SlowGiveUp;
  // A kind already set skips the detection, so the negative wait makes a single give-up call and
  // the clock moves one second.
  MultitaskerKind = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.wait();
    // Taken after the wait, which may flush the screen itself.
    const int flushes = FlushCount();
    HandClockNs += 29'000'000;
    ShowScreenSoon();
    EXPECT_EQ(FlushCount(), flushes);
    // 29 + 1 ms reaches the limit exactly: 30 ms is already enough.
    HandClockNs += 1'000'000;
    ShowScreenSoon();
    EXPECT_EQ(FlushCount(), flushes + 1);
  }
  ResetIdleWait();
  ResetSoftwareInterrupts();
  ResetConsole();
}

TEST_F(Utf8ConsoleTest, Utf8TextIsWrittenAsCharacters) {
  struct Case {
    const char* name;
    std::string text;
    const char* shown;  // columns 1 to 6
    // Counts columns, not bytes or characters: two wide characters and the mark after them fill 2
    // + 2 + 1 = 5 cells, so the cursor is in 6.
    int end_x;
  } cases[] = {
      {"accented letters", "caf\xc3\xa9!", "caf\xc3\xa9! ", 6},
      {"combining mark goes with its letter", "cafe\xcc\x81!", "cafe\xcc\x81! ", 6},
      {"format character not drawn", "ca\xe2\x80\x8bt", "cat   ", 4},
      {"wide characters", "\xe6\x97\xa5\xe6\x9c\xac!", "\xe6\x97\xa5\xe6\x9c\xac! ", 6},
      {"control bytes act", "ab\b\xc3\xa9", "a\xc3\xa9    ", 3},
      {"byte that is not UTF-8", "a\x82\xc3", "a\x82\xc3   ", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseFakeConsole({}, TextCoding::kUtf8);
    WriteDocumentText(c.text);
    EXPECT_EQ(ScreenText(1, 6, 1), c.shown);
    EXPECT_EQ(WhereX(), c.end_x);
  }
  UseFakeConsole({}, TextCoding::kUtf8);
  // The same bytes in the code page take a cell each, so the cursor ends in column 6 where UTF-8
  // would leave it in 5.
  SetConsoleCoding(TextCoding::kCodePage);
  WriteDocumentText("caf\xc3\xa9");
  EXPECT_EQ(ScreenText(1, 6, 1), "caf\xc3\xa9 ");
  EXPECT_EQ(WhereX(), 6);
}

TEST_F(Utf8ConsoleTest, WideCharacterThatDoesNotFitGoesToTheNextRow) {
  Window(1, 1, 5, 3);
  TextColor(kYellow);
  // After abcd only column 5 is free and the character needs two, so that cell stays blank and the
  // character takes columns 1 and 2 of the next row.
  WriteDocumentText("abcd\xe6\x97\xa5");
  EXPECT_EQ(ScreenText(1, 5, 1), "abcd ");
  EXPECT_EQ(ScreenText(1, 5, 2), "\xe6\x97\xa5   ");
  // Both cells of the wide character carry the colour, yellow being e; the untouched third cell
  // keeps 7.
  EXPECT_EQ(ForegroundRow(2).substr(0, 3), "ee7");
  EXPECT_EQ(WhereX(), 3);
  EXPECT_EQ(WhereY(), 2);
  GotoXY(1, 2);
  WriteDocumentText("abcde\xcc\x81");  // the mark goes with the e before the wrap
  EXPECT_EQ(ScreenText(1, 5, 2), "abcde\xcc\x81");
  Window(80, 1, 80, 2);
  WriteDocumentText("\xe6\x97\xa5");  // a window too narrow for it
  EXPECT_EQ(ScreenText(80, 80, 1), " ");
}

// Half of a wide character is never left on the screen: whatever changes one
// half blanks the other.
TEST_F(Utf8ConsoleTest, WideCharacterHalvesNeverStandAlone) {
  struct Case {
    const char* name;
    void (*change)();
    const char* row;  // columns 1 to 6 of row 1
  } cases[] = {
      {"left half written over", [] { Write("a"); }, "xa y  "},
      {"right half written over", [] { GotoXY(3, 1), Write("a"); }, "x ay  "},
      {"cleared from the right half", [] { GotoXY(3, 1), ClrEol(); }, "x     "},
      {"wide character over the right half",
       [] { GotoXY(3, 1), WriteDocumentText("\xe6\x9c\xac"); }, "x \xe6\x9c\xac  "},
      {"window edge through it, cleared", [] { Window(3, 1, 10, 2), ClrScr(); }, "x     "},
      {"window edge through it, scrolled",
       [] {
         // The window covers x and the left half only. Scrolling puts blanks over both, and the
         // right half in column 3 is blanked although it lies outside the window; y stays.
         Window(1, 1, 2, 2);
         GotoXY(1, 2);
         Write("\n");
       },
       "   y  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseFakeConsole({}, TextCoding::kUtf8);
    WriteDocumentText("x\xe6\x97\xa5y");
    // The wide character fills columns 2 and 3, so a change starts on its left half unless it
    // moves the cursor itself.
    GotoXY(2, 1);
    c.change();
    EXPECT_EQ(ScreenText(1, 6, 1), c.row);
  }
}

TEST(ConsoleStartUpTest, WithoutABackendNothingIsDrawnAndAKeyWaitEndsTheRun) {
  UseTestSyscalls();
  ResetConsole();
  OpenScreen();
  Write("a\a");
  ShowScreen();
  EXPECT_EQ(ScreenText(1, 2, 1), "a ");
  int code = -1;
  // ExitCodeOf catches the end of the run, and StdoutOf around it catches the message printed on
  // the way out.
  EXPECT_EQ(StdoutOf([&] { code = ExitCodeOf([] { ReadKey(); }); }),
            "Runtime error 100 at reading a key: the input ended.\n");
  EXPECT_EQ(code, kErrDiskRead);
}

// Outside the full screen a name's control bytes must not reach the terminal.
TEST(ConsoleStartUpTest, PlainWritesHaveLineEndsAndShowControlBytesEscaped) {
  UseTestSyscalls();
  ResetConsole();
  EXPECT_EQ(StdoutOf([] {
              WriteLn("Can't locate a\x1b]0;x\a.txt");
              Write("b\r");
              WriteLn();
              // A carriage return and line feed together make a line end; either one alone is
              // shown escaped, as after b and d.
              Write("c\r\nd\n");
            }),
            "Can't locate a\\e]0;x\\a.txt\nb\\r\nc\nd\\n");
  UseFakeConsole();
  // While the full screen is open, nothing written goes to standard output.
  EXPECT_EQ(StdoutOf([] { WriteLn("e\x1b"); }), "");
  CloseScreen(false);
  EXPECT_EQ(StdoutOf([] { WriteLn("after the screen\x9b"); }), "after the screen\\x9b\n");
}

std::string Closes;
void RecordClose(bool keep_screen) {
  Closes += keep_screen ? "kept " : "cleared ";
}

TEST(ConsoleStartUpTest, EveryEndOfTheRunClosesAnOpenScreen) {
  UseTestSyscalls();
  struct Case {
    const char* name;
    void (*end)();
    const char* closes;
  } cases[] = {
      {"run error", [] { RunError(kErrDiskWrite, "writing"); }, "kept "},
      {"interrupt", [] { EndRun(130, false); }, "cleared "},
      {"closed before the end",
       [] {
         CloseScreen(false);
         Halt(0);
       },
       "cleared "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseFakeConsole();
    ConsoleBackend spy = *Backend;
    spy.close = RecordClose;
    Backend = &spy;
    Closes.clear();
    StdoutOf([&] { ExitCodeOf(c.end); });
    EXPECT_EQ(Closes, c.closes);
  }
  // Backend still points at the last case's spy, a local that no longer exists, so it is reset
  // before another test uses the console.
  ResetConsole();
}

}  // namespace
