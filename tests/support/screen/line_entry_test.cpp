#include "support/screen/line_entry.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "support/screen/console.h"
#include "testkit/fake_console.h"
#include "testkit/repeat.h"
#include "testkit/run_end.h"

namespace {

class LineEntryTest : public ::testing::Test {
 protected:
  void SetUp() override { UseFakeConsole(); }
};

// The console showing a UTF-8 document's text and taking its corrections.
class Utf8LineEntryTest : public LineEntryTest {
 protected:
  void SetUp() override { UseFakeConsole({}, TextCoding::kUtf8); }
  void TearDown() override { SetConsoleCoding(TextCoding::kCodePage); }
};

struct Utf8EntryCase {
  const char* name;
  std::string keys;
  std::string line;
};

// The line read from keys typed into a UTF-8 console's line entry.
std::string LineTypedInUtf8(const std::string& keys) {
  UseFakeConsole(keys, TextCoding::kUtf8);
  ShortStr line;
  ReadLine(line);
  return std::string(line.View());
}

// Each case's keys typed into a UTF-8 console's line entry, and the line read.
void ExpectUtf8LinesRead(std::span<const Utf8EntryCase> cases) {
  for (const Utf8EntryCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LineTypedInUtf8(c.keys), c.line);
  }
}

struct EntryCase {
  const char* name;
  std::string keys;
  const char* line;
};

// Each case's keys typed into a line entry that offers the choices: the line,
// its echo at the start of row 1, and the cursor at the start of row 2.
void ExpectEntries(const std::vector<EntryCase>& cases, std::span<const ShortStr> choices = {}) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UseFakeConsole(c.keys);
    ShortStr line;
    ReadLine(line, choices);
    EXPECT_EQ(line.View(), c.line);
    EXPECT_EQ(ScreenRow(1).substr(0, 8), (std::string(c.line) + "        ").substr(0, 8));
    EXPECT_EQ(WhereX(), 1);
    EXPECT_EQ(WhereY(), 2);
  }
}

TEST_F(LineEntryTest, LineEntryEditingKeys) {
  ExpectEntries({
      {"plain", "word\r", "word"},
      {"enter as line feed", "word\n", "word"},
      {"backspace and del and ctrl-s", "abcd\b\x7f\x13x\r", "ax"},
      {"esc and ctrl-a erase all",
       "abc\x1b"
       "de\x01"
       "f\r",
       "f"},
      {"the esc of a key held with alt erases all, the key typed",
       std::string("abc\0\xfe"
                   "de\r",
                   8),
       "de"},
      {"other control keys ignored", "a\x02\tb\r", "ab"},
      {"keys without a character that do not edit", std::string("a\0H\0P\0I\0R\0;b\r", 13), "ab"},
      {"backspace on empty", "\bq\r", "q"},
  });
}

const std::string kLeft("\0K", 2), kRight("\0M", 2), kHome("\0G", 2), kEnd("\0O", 2),
    kDel("\0S", 2);

TEST_F(LineEntryTest, LineEntryMovesAndEditsInsideTheEntry) {
  ExpectEntries({
      {"a letter put in before four", "adress" + kLeft + kLeft + kLeft + kLeft + "d\r", "address"},
      {"home", "bc" + kHome + "a\r", "abc"},
      {"end", "ac" + kLeft + kLeft + kEnd + "d\r", "acd"},
      {"right", "ac" + kHome + kRight + "b\r", "abc"},
      {"no further than the ends", "b" + kLeft + kLeft + "a" + kEnd + kRight + "c\r", "abc"},
      {"backspace takes the character before", "abcd" + kLeft + "\b\x13\r", "ad"},
      {"delete takes the character at", "abcd" + kHome + kDel + kRight + kDel + "\r", "bd"},
      {"delete at the end", "ab" + kDel + "\r", "ab"},
      {"esc from inside", "abc" + kLeft + "\x1b" + "d\r", "d"},
  });
}

// A long entry keeps to its row, up to the window's right edge, the last
// column left for the cursor: it shows the part where the keys go in. Each
// case's keys run out while the entry waits for more.
TEST_F(LineEntryTest, LineEntryNeverRunsPastTheWindowsEdge) {
  const std::string typed = "abcdefghijklmno";
  struct Case {
    const char* name;
    std::string keys;
    const char* row;  // columns 3 to 13 of the window's first row, 2
    int x;            // the cursor, in the window
  } cases[] = {
      {"fits", "abcdefgh", " abcdefgh  ", 10},
      {"typed past the edge", typed, " hijklmno  ", 10},
      {"home", typed + kHome + kRight + kRight, " abcdefgh  ", 4},
      {"back towards the start",
       typed + kLeft + kLeft + kLeft + kLeft + kLeft + kLeft + kLeft + kLeft + kLeft, " ghijklmn  ",
       2},
      {"erased back to what fits", typed + "\b\b\b\b\b\b\b", " abcdefgh  ", 10},
  };
  UseTestSyscalls();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseFakeConsole(c.keys);
    Window(3, 2, 12, 5);
    GotoXY(2, 1);
    ShortStr line;
    StdoutOf([&] { ExitCodeOf([&] { ReadLine(line); }); });
    EXPECT_EQ(ScreenText(3, 13, 2), c.row);
    EXPECT_EQ(WhereX(), c.x);
    EXPECT_EQ(WhereY(), 1);
    EXPECT_EQ(ScreenRow(3), std::string(80, ' '));
  }
  UseFakeConsole(typed + kHome + "\r");
  Window(3, 2, 12, 5);
  GotoXY(2, 1);
  ShortStr line;
  ReadLine(line);
  EXPECT_EQ(line.View(), typed);
  EXPECT_EQ(ScreenText(3, 13, 2), " hijklmno  ");
  EXPECT_EQ(WhereX(), 1);
  EXPECT_EQ(WhereY(), 2);
}

TEST_F(LineEntryTest, LineEntryTakesTheChoicesWithTabAndShiftTab) {
  ShortStr choices[3];
  SetStr(choices[0], "the");
  SetStr(choices[1], "then");
  SetStr(choices[2], "ten");
  const std::string shift_tab("\0\x0f", 2);
  ExpectEntries(
      {
          {"tab takes the first", "\t\r", "the"},
          {"tabs go on", "\t\t\r", "then"},
          {"round after the last", "\t\t\t\t\r", "the"},
          {"shift-tab first takes the last", shift_tab + "\r", "ten"},
          {"shift-tab goes back", "\t\t" + shift_tab + "\r", "the"},
          {"shift-tab round before the first", "\t" + shift_tab + "\r", "ten"},
          {"tab replaces what was typed", "xyz\t\r", "the"},
          {"editing after a tab", "\t\t\b\bir\r", "thir"},
          {"esc after a tab erases it", "\t\x1b\r", ""},
          {"tab after esc goes on", "\t\x1b\t\r", "then"},
          {"other keys without a character ignored", "\t" + std::string("\0K", 2) + "\r", "the"},
      },
      choices);
}

TEST_F(LineEntryTest, LineEntryBringsBackThePreviousEntry) {
  UseFakeConsole("hello\rab\x04\x04\r\x06\rxy\x06\rab" + kHome + "\x04z\r");
  ShortStr line;
  ReadLine(line);
  ReadLine(line);
  EXPECT_EQ(line.View(), "abll");  // one character each, from the same place
  ReadLine(line);
  EXPECT_EQ(line.View(), "abll");
  ReadLine(line);
  EXPECT_EQ(line.View(), "xyll");
  ReadLine(line);
  EXPECT_EQ(line.View(), "ablz");  // at the entry's end, wherever the keys went in
}

TEST_F(LineEntryTest, LineEntryStopsAt126Characters) {
  UseFakeConsole(std::string(130, 'w') + "\r");
  ShortStr line;
  ReadLine(line);
  EXPECT_EQ(line.len, 126);
}

// A wide character that did not fit at the row's end took the blank before
// it too: taking it back goes back over both.
TEST_F(LineEntryTest, ErasingAcrossAWrapClearsTheRowAbove) {
  struct Case {
    const char* name;
    TextCoding coding;
    std::string keys, line, row1;
  } cases[] = {
      {"a letter", TextCoding::kCodePage, "abcde\b\b\r", "abc", "abc "},
      {"a wide character", TextCoding::kUtf8, "abc\xe6\x97\xa5\b\b\r", "ab", "ab  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseFakeConsole(c.keys);
    SetConsoleCoding(c.coding);
    Window(1, 1, 4, 5);
    ShortStr line;
    ReadLine(line);
    EXPECT_EQ(line.View(), c.line);
    EXPECT_EQ(ScreenText(1, 4, 1), c.row1);
    EXPECT_EQ(ScreenText(1, 4, 2), "    ");
  }
  SetConsoleCoding(TextCoding::kCodePage);
}

TEST_F(Utf8LineEntryTest, Utf8LineEntryTakesWholeCharacters) {
  struct Case {
    const char* name;
    std::string keys;
    std::string line;
    std::string shown;  // columns 1 to 4
  } cases[] = {
      {"accented letter", "caf\xc3\xa9\r", "caf\xc3\xa9", "caf\xc3\xa9"},
      {"backspace takes back a letter", "caf\xc3\xa9\b\r", "caf", "caf "},
      {"backspace takes back a wide character", "a\xe6\x97\xa5\bb\r", "ab", "ab  "},
      {"combining mark", "ae\xcc\x81\r", "ae\xcc\x81", "ae\xcc\x81  "},
      {"combining mark taken back alone", "ae\xcc\x81\b\r", "ae", "ae  "},
      {"escape takes back everything", "\xc3\xa9\xe6\x97\xa5\x1bz\r", "z", "z   "},
      {"key that breaks a character is taken",
       "\xc3"
       "x\r",
       "x", "x   "},
      {"enter ends a broken character", "a\xe6\x97\r", "a", "a   "},
      {"bytes that begin nothing",
       "\x82\xc0\xaf\xff"
       "a\r",
       "a", "a   "},
      {"surrogate",
       "\xed\xa0\x80"
       "a\r",
       "a", "a   "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LineTypedInUtf8(c.keys), c.line);
    EXPECT_EQ(ScreenText(1, 4, 1), c.shown);
    EXPECT_EQ(WhereY(), 2);
  }
  UseFakeConsole("caf\xc3\xa9\b\r", TextCoding::kUtf8);
  SetConsoleCoding(TextCoding::kCodePage);
  ShortStr line;
  ReadLine(line);
  EXPECT_EQ(line.View(), "caf\xc3");  // in the code page, one byte at a time
}

TEST_F(Utf8LineEntryTest, Utf8LineEntryBringsBackWholeCharacters) {
  UseFakeConsole("\xc3\xa9t\xc3\xa9\r\x04\x04\r\x06\ra\x04\x06\r", TextCoding::kUtf8);
  ShortStr line;
  ReadLine(line);
  ReadLine(line);
  EXPECT_EQ(line.View(), "\xc3\xa9t");
  ReadLine(line);
  EXPECT_EQ(line.View(), "\xc3\xa9t");
  ReadLine(line);
  EXPECT_EQ(line.View(), "a");  // the previous entry has no character at its second byte
}

// At most 126 characters, and no more bytes than a short string holds.
TEST_F(Utf8LineEntryTest, Utf8LineEntryKeepsOnlyCharactersThatFitWhole) {
  const std::string e = "\xc3\xa9", wide = "\xe6\x97\xa5";
  const Utf8EntryCase cases[] = {
      {"126 characters", Repeat(e, 127) + "\r", Repeat(e, 126)},
      {"255 bytes", Repeat(wide, 86) + "\r", Repeat(wide, 85)},
      {"a character that does not fit whole", Repeat(wide, 84) + e + wide + "x\r",
       Repeat(wide, 84) + e + "x"},
  };
  ExpectUtf8LinesRead(cases);
}

TEST_F(Utf8LineEntryTest, Utf8LineEntryMovesOverWholeCharactersWithTheirMarks) {
  const Utf8EntryCase cases[] = {
      {"left over a mark and a wide character",
       "a\xe6\x97\xa5"
       "e\xcc\x81" +
           kLeft + kLeft + "x\r",
       "ax\xe6\x97\xa5"
       "e\xcc\x81"},
      {"right over a letter and its mark", "e\xcc\x81" + kHome + kRight + "x\r", "e\xcc\x81x"},
      {"a letter put in before a mark the entry began with", "\xcc\x81" + kHome + "ex\r",
       "e\xcc\x81x"},
      {"delete takes a letter with its mark",
       "ae\xcc\x81"
       "b" +
           kLeft + kLeft + kDel + "\r",
       "ab"},
  };
  ExpectUtf8LinesRead(cases);
}

// Wide characters keep to the field too: one that would not fit whole is
// left out of the part shown.
TEST_F(Utf8LineEntryTest, WideCharactersNeverRunPastTheWindowsEdge) {
  UseTestSyscalls();
  const std::string wide = "\xe6\x97\xa5";
  UseFakeConsole(Repeat(wide, 5), TextCoding::kUtf8);
  Window(3, 2, 12, 5);
  GotoXY(3, 1);
  ShortStr line;
  StdoutOf([&] { ExitCodeOf([&] { ReadLine(line); }); });
  EXPECT_EQ(ScreenText(5, 13, 2), Repeat(wide, 3) + "   ");
  EXPECT_EQ(WhereX(), 9);
  EXPECT_EQ(ScreenRow(3), std::string(80, ' '));
}

// Typed text goes into the document in its own coding: an ASCII document is
// UTF-8 too, and a code-page document takes only what the code page holds.
TEST(TypedCodingTest, TheEntryTakesTheKeyboardsCharactersInTheDocumentsCoding) {
  const std::string cafe = "caf\xc3\xa9";
  struct Case {
    const char* name;
    TextCoding document;
    bool ascii_text;
    TextCoding keyboard;
    std::string keys;
    std::string line;
    std::string shown;  // columns 1 to 5
  } cases[] = {
      {"ASCII document, UTF-8 keyboard", TextCoding::kCodePage, true, TextCoding::kUtf8,
       cafe + "\r", cafe, cafe + " "},
      {"backspace takes the character whole", TextCoding::kCodePage, true, TextCoding::kUtf8,
       cafe + "\b\r", "caf", "caf  "},
      {"code-page document: the code page's byte", TextCoding::kCodePage, false, TextCoding::kUtf8,
       cafe + "\r", "caf\x82", "caf\x82 "},
      {"code-page document: what it cannot hold refused", TextCoding::kCodePage, false,
       TextCoding::kUtf8,
       "a\xe6\x97\xa5\xe2\x82\xac"
       "b\r",
       "ab", "ab   "},
      {"UTF-8 document", TextCoding::kUtf8, false, TextCoding::kUtf8, cafe + "\r", cafe,
       cafe + " "},
      {"a keyboard of one byte a character", TextCoding::kCodePage, true, TextCoding::kCodePage,
       "caf\x82\r", "caf\x82", "caf\x82 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseFakeConsole(c.keys);
    SetConsoleCoding(c.document, c.ascii_text);
    SetKeyboardCoding(c.keyboard);
    ShortStr line;
    ReadLine(line);
    EXPECT_EQ(line.View(), c.line);
    EXPECT_EQ(ScreenText(1, 5, 1), c.shown);
  }
  SetConsoleCoding(TextCoding::kCodePage);
}

}  // namespace
