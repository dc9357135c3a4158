/*
 * Runs the scan over documents written to a temporary folder and checks what it leaves behind: the
 * word index, the coding it found, the line count and the box with its counts on a fake console.
 * The fixture sets up the run, the console and the main screen in that order; most tests then
 * write a document, scan it and read the index and the screen back. Tests that scan several
 * documents reset the heap and the word tree in between, since a scan adds to what is there.
 * WordAt and FindWord are tested directly on single lines.
 */
#include "words/scan.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "run/run_state.h"
#include "run/startup.h"
#include "support/files/document_coding.h"
#include "support/files/files.h"
#include "support/files/located_names.h"
#include "support/memory/heap.h"
#include "support/platform/syscalls.h"
#include "support/screen/console.h"
#include "testkit/fake_clock.h"
#include "testkit/fake_console.h"
#include "testkit/index_text.h"
#include "testkit/repeat.h"
#include "testkit/run_end.h"
#include "testkit/temp_dir.h"
#include "words/word_rule.h"
#include "words/word_tree.h"

namespace {

constexpr int kCountsRow = 9;  // row 5 of the box's window

// A field still at -1 means that the row on the screen held no number in its place: sscanf stops
// at the first one that does not match.
struct Counts {
  int lines = -1, words = -1, unique = -1, free_k = -1;
};

class ScanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseTestSyscalls();
    ResetRun();
    UseFakeConsole();
    PaintMainScreen();
    OpenScreen();
  }
  // Runs while dir_ still exists, as the folder goes with the fixture afterwards. UseTestSyscalls
  // also takes back the stepping clock one of the tests puts in.
  void TearDown() override {
    ResetFiles();
    UseTestSyscalls();
  }

  void WriteDocument(const std::string& bytes) {
    DocFile = dir_.File("letter.txt");
    DocName = "letter.txt";
    WriteFile(DocFile, bytes);
  }

  // Does not clear the index or the heap. A loop over cases calls ResetHeap and ResetWordTree
  // first, or the words of the case before would be found again.
  void Scan(const std::string& bytes) {
    WriteDocument(bytes);
    ScanDocument();
  }

  static Counts CountsOn(int row) {
    Counts c;
    std::sscanf(ScreenText(9, 67, row).c_str(), "%d %d %d %dk", &c.lines, &c.words, &c.unique,
                &c.free_k);
    return c;
  }

  ScopedTempDir dir_;
};

// The counts row as the scan draws it: fields of 10, 11, 14 and 15 columns and a "k", 51 in all,
// the first 35 being the three counts. Free memory is read at the time of this call, so the whole
// row matches only when asked for after the scan.
std::string CountsText(int lines, int words, int unique) {
  char text[80];
  std::snprintf(text, sizeof text, "%10d%11d%14d%15uk", lines, words, unique, MaxAvail() / 1024);
  return text;
}

TEST_F(ScanTest, TakesOutWordsByTheWordRule) {
  struct Case {
    const char* name;
    std::string bytes;
    int lines;
    int words;
    int unique;
    std::string index;
  };
  const std::string a255(255, 'a');
  // A hex escape takes in all the hex digits after it, so "\x1a" stands in a literal of its own
  // before "cd". Words counts repeats and unique does not: the long line has 20000 times "word"
  // and then "last", which makes 20001 and 2. Of several apostrophes at a word's end the last is
  // dropped, so "a''" is recorded as "a'" and is long enough, while "s'" shrinks to one letter and
  // is not counted.
  const Case cases[] = {
      {"empty document", "", 0, 0, 0, ""},
      {"26 first",
       "\x1a"
       "some words\n",
       0, 0, 0, ""},
      {"apostrophes", "I'm a cat's TOY, isn't it?\n", 1, 5, 5, "cat's@1 i'm@1 isn't@1 it@1 toy@1"},
      {"case folds", "The the THE tHe\n", 1, 4, 1, "the@1"},
      {"digits split", "abc123def 4x\n", 1, 2, 2, "abc@1 def@1"},
      {"hyphen splits", "well-known\n", 1, 2, 2, "known@1 well@1"},
      {"accented byte splits", "caf\x82s na\xefve\n", 1, 3, 3, "caf@1 na@1 ve@1"},
      {"trailing apostrophes", "dogs' rock'' 'tis s' o'\n", 1, 3, 3, "dogs@1 rock'@1 tis@1"},
      {"letter with two apostrophes", "a'' b\n", 1, 1, 1, "a'@1"},
      {"one-letter words dropped", "a b c I x\n", 1, 0, 0, ""},
      {"words never span lines", "ca\r\nt ab\n", 2, 2, 2, "ab@2 ca@1"},
      {"root in the document", "the root\n\nroot\n", 3, 3, 1, "root@1,3 the@1"},
      {"a word of 300 letters", std::string(300, 'a') + " ab\n", 1, 2, 2, a255 + "@1 ab@1"},
      // A word is recorded by its first 255 letters.
      {"300-letter words alike in their first 255", a255 + "bc " + a255 + "cd\n", 1, 2, 1,
       a255 + "@1"},
      {"a 100 KB line", Repeat("word ", 20000) + "\nlast\n", 2, 20001, 2, "last@2 word@1"},
      {"line numbers after long lines",
       std::string(1000, '.') + "\n" + std::string(600, '-') + "\r\nteh\n", 3, 1, 1, "teh@3"},
      {"lone CR between words", "line\rsecond\n", 1, 2, 2, "line@1 second@1"},
      {"lone CR at a line's end", "one\r\r\ntwo\n", 2, 2, 2, "one@1 two@2"},
      {"CR-only file", "one\rtwo\rthree\r", 1, 3, 3, "one@1 three@1 two@1"},
      {"26 inside a line is content between words",
       "ab\x1a"
       "cd ef\r\n",
       1, 3, 3, "ab@1 cd@1 ef@1"},
      {"26 at a line's start, text after it",
       "ab\r\n\x1a"
       "cd\r\n",
       1, 1, 1, "ab@1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The tree's nodes lie on this heap, so the two are reset together; a tree kept over a fresh
    // heap would point at memory that is given out again.
    ResetHeap();
    ResetWordTree();
    Scan(c.bytes);
    EXPECT_EQ(IndexText(), c.index);
    Counts shown = CountsOn(kCountsRow);
    EXPECT_EQ(shown.lines, c.lines);
    EXPECT_EQ(shown.words, c.words);
    EXPECT_EQ(shown.unique, c.unique);
    EXPECT_EQ(LineNo, c.lines);
  }
}

// Words are shown in the byte order of their UTF-8, as the dictionary is sorted.
TEST_F(ScanTest, TakesOutUtf8WordsByTheirRule) {
  struct Case {
    const char* name;
    std::string bytes;
    int words;
    int unique;
    std::string index;
  };
  // Length is counted in letters for the rule of two, but in bytes for the limit of 255: 200
  // letters of two bytes are kept as 127, or 254 bytes, so that no letter is cut in half. An "e"
  // with a combining accent is one letter and is dropped when alone. A typographic apostrophe is
  // recorded as the plain one.
  const Case cases[] = {
      {"accented letters", "Caf\u00e9 na\u00efve FA\u00c7ADE Fran\u00e7ois caf\u00e9\n", 5, 4,
       "caf\u00e9@1 fa\u00e7ade@1 fran\u00e7ois@1 na\u00efve@1"},
      {"typographic apostrophes", "doesn\u2019t isn't couldn\u2019t\n", 3, 3,
       "couldn't@1 doesn't@1 isn't@1"},
      {"a word ending in one", "the dogs\u2019 bones\u2019\u2019 s\u2019\n", 3, 3,
       "bones'@1 dogs@1 the@1"},
      {"Greek and Cyrillic",
       "\u0391\u03b8\u03ae\u03bd\u03b1 \u0438 \u041c\u043e\u0441\u043a\u0432\u0430\n", 2, 2,
       "\u03b1\u03b8\u03ae\u03bd\u03b1@1 \u043c\u043e\u0441\u043a\u0432\u0430@1"},
      {"CJK and emoji are outside words", "\u65e5\u672c\u8a9e ok\U0001F600ab \u00e9\n", 2, 2,
       "ab@1 ok@1"},
      // and are recorded composed with them, as dictionaries hold them.
      {"combining marks stay with their letters", "cafe\u0301s e\u0301\n", 1, 1, "caf\u00e9s@1"},
      {"curly quotes around words", "\u201cHello,\u201d she said \u2018twice\u2019.\n", 4, 4,
       "hello@1 said@1 she@1 twice@1"},
      {"a byte order mark", "\xef\xbb\xbfZo\u00eb\n", 1, 1, "zo\u00eb@1"},
      {"a word of 200 two-byte letters", Repeat("\u00e9", 200) + " ab\n", 2, 2,
       "ab@1 " + Repeat("\u00e9", 127) + "@1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetHeap();
    ResetWordTree();
    Scan(c.bytes);
    EXPECT_EQ(DocumentCoding, TextCoding::kUtf8);
    EXPECT_EQ(IndexText(), c.index);
    Counts shown = CountsOn(kCountsRow);
    EXPECT_EQ(shown.words, c.words);
    EXPECT_EQ(shown.unique, c.unique);
  }
}

// The scan finds the coding; a document that is not UTF-8 is read in the code
// page, its bytes above 127 outside words.
TEST_F(ScanTest, FindsTheDocumentsCoding) {
  struct Case {
    const char* name;
    std::string bytes;
    TextCoding coding;
    std::string index;
  } cases[] = {
      {"ASCII", "plain words\n", TextCoding::kCodePage, "plain@1 words@1"},
      {"UTF-8", "caf\xc3\xa9 ok\n", TextCoding::kUtf8, "caf\xc3\xa9@1 ok@1"},
      {"code page 437", "caf\x82 ok\n", TextCoding::kCodePage, "caf@1 ok@1"},
      {"UTF-8 broken further on", "caf\xc3\xa9 ok\nna\xefve\n", TextCoding::kCodePage,
       "caf@1 na@2 ok@1 ve@2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetHeap();
    ResetWordTree();
    Scan(c.bytes);
    EXPECT_EQ(DocumentCoding, c.coding);
    EXPECT_EQ(IndexText(), c.index);
  }
}

// A word's heap copy takes its bytes: a word of four letters in five bytes
// costs what a five-letter word does.
TEST_F(ScanTest, AUtf8WordCostsItsBytes) {
  Scan("caf\u00e9 \u00e9\n");
  const uint32_t free_after_accented = MaxAvail();
  ResetHeap();
  ResetWordTree();
  // The lone accented letter makes this document UTF-8 like the first one, so both take the same
  // path. One letter is no word, so it costs no memory itself.
  Scan("cafes \u00e9\n");
  EXPECT_EQ(MaxAvail(), free_after_accented);
}

TEST_F(ScanTest, AWordAcrossAnyByteOfALongLineIsOneWord) {
  // The word starts anywhere from byte 240 to byte 520: across 255, 256 and 511.
  for (size_t start = 240; start <= 520; ++start) {
    SCOPED_TRACE(start);
    ResetHeap();
    ResetWordTree();
    Scan(std::string(start, '.') + "thoughtfulness.\nsecond\n");
    // ASSERT stops at the first start that fails, instead of reporting up to 281 of them.
    ASSERT_EQ(IndexText(), "second@2 thoughtfulness@1");
  }
}

// The scan reads a line a block of bytes at a time: words of every length from
// every place, up to the line's end, by the same rule as one byte at a time.
TEST_F(ScanTest, WordsAtEveryPlaceOfALineFollowTheRule) {
  struct Case {
    const char* name;
    std::string after;     // what follows the word on its line
    std::string recorded;  // what the word gains by it
    TextCoding coding;
  };
  // What follows the word leaves at most one letter standing by itself, the x or the z, which is
  // too short to be recorded; the index then holds nothing but the words under test.
  const Case cases[] = {
      {"the line's end", "", "", TextCoding::kCodePage},
      {"a hyphen", "-x", "", TextCoding::kCodePage},
      {"an apostrophe, dropped", "'", "", TextCoding::kCodePage},
      {"two apostrophes", "''", "'", TextCoding::kCodePage},
      {"an apostrophe and a letter", "'S", "'s", TextCoding::kCodePage},
      {"a code-page letter", "\x82z", "", TextCoding::kCodePage},
      {"an accented letter", "\u00c9", "\u00e9", TextCoding::kUtf8},
      {"a curly quote", "\u201d", "", TextCoding::kUtf8},
  };
  const std::string letters = "ThEqUiCkBrOwNfOxJuMpSoVeRlAzYdG";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetHeap();
    ResetWordTree();
    std::string bytes;
    std::map<std::string, std::vector<int>> expected;
    int line = 0;
    for (size_t before = 0; before <= 20; ++before) {
      for (size_t length = 2; length <= 20; ++length) {
        const std::string word = letters.substr(0, length);
        bytes += std::string(before, ' ') + word + c.after + "\n";
        // The loop lowers ASCII letters; the accented letter is already given small in recorded.
        // The cast matters because tolower is undefined for negative values.
        std::string lowered = word + c.recorded;
        for (char& b : lowered) b = static_cast<char>(std::tolower(static_cast<unsigned char>(b)));
        expected[lowered].push_back(++line);
      }
    }
    Scan(bytes);
    EXPECT_EQ(DocumentCoding, c.coding);
    std::string index;
    for (const auto& [word, lines] : expected) {
      index += (index.empty() ? "" : " ") + word + "@";
      for (size_t i = 0; i < lines.size(); ++i)
        index += std::to_string(lines[i]) + (i + 1 < lines.size() ? "," : "");
    }
    EXPECT_EQ(IndexText(), index);
  }
}

TEST_F(ScanTest, WordAtInTheCodePage) {
  struct Case {
    const char* line;
    size_t start;
    size_t length;
  };
  const Case cases[] = {
      {"ab", 0, 2}, {"x", 0, 1},   {"don't stop", 0, 5}, {"dogs' ", 0, 4}, {"rock''", 0, 5},
      {"x'", 0, 1}, {"Ab1", 0, 2}, {"say 'Hi'", 5, 2},   {"e\xe9t", 0, 1}, {"mid-word", 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(WordAt(c.line, c.start).length, c.length);
    // A single letter is still found as a word, with its length, but does not count.
    EXPECT_EQ(WordAt(c.line, c.start).counts, c.length >= 2);
  }
}

TEST_F(ScanTest, FindWordFindsTheFirstWholeWordInAnyCase) {
  struct Case {
    std::string line;
    std::string word;
    size_t start;
    size_t length;
  };
  const size_t npos = std::string_view::npos;
  const std::string long_word = std::string(255, 'a') + "bc";
  // A match must be a whole word: in the first line "tehx" and "xteh" are passed over for the
  // "Teh" at 10. The apostrophe of "teh'" is not part of the word, but "teh's" is another word.
  // The index keeps 255 letters, so the last case matches by those, while the length given is that
  // of the word in the line, all 258.
  const Case cases[] = {
      {"tehx xteh Teh teh", "teh", 10, 3},
      {"teh's teh' teh", "teh", 6, 3},
      {"teh's", "teh", npos, 0},
      {"no such word", "teh", npos, 0},
      {"1" + long_word + "d", std::string(255, 'a'), 1, 258},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    size_t length = 0;
    EXPECT_EQ(FindWord(c.line, c.word, length), c.start);
    if (c.start != npos) {
      EXPECT_EQ(length, c.length);
    }
  }
}

TEST_F(ScanTest, DrawsTheBoxAndItsCounts) {
  Scan("One two three\nfour five\n\nsix one\n");
  EXPECT_EQ(DocName, "LETTER.TXT");
  const std::string across(60, '\xcd');
  EXPECT_EQ(ScreenText(8, 69, 4), "\xd5" + across + "\xb8");
  EXPECT_EQ(ScreenText(8, 69, 11), "\xd4" + across + "\xbe");
  for (int row = 5; row <= 10; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(ScreenText(8, 8, row), "\xb3");
    EXPECT_EQ(ScreenText(69, 69, row), "\xb3");
  }
  const std::string blank(59, ' ');
  // Takes at most 59 characters; for a longer text the subtraction would wrap round.
  auto padded = [](std::string s) { return s.append(59 - s.size(), ' '); };
  EXPECT_EQ(ScreenText(9, 67, 5), blank);
  EXPECT_EQ(ScreenText(9, 67, 6), padded(" Scanning for words in LETTER.TXT:"));
  EXPECT_EQ(ScreenText(9, 67, 7), blank);
  EXPECT_EQ(ScreenText(9, 67, 8), padded("      Lines      Words      Unique words     Free RAM"));
  EXPECT_EQ(ScreenText(9, 67, 9), padded(CountsText(4, 7, 6)));
  EXPECT_EQ(ScreenText(9, 67, 10), blank);

  // Columns count from 1 and the colour string from 0, so column 8 of the frame is at 7.
  const std::string frame_colours = "7" + std::string(60, '7') + "7";
  EXPECT_EQ(ForegroundRow(4).substr(7, 62), frame_colours);
  EXPECT_EQ(ForegroundRow(6).substr(8, 59), std::string(59, 'f'));
  EXPECT_EQ(ForegroundRow(8).substr(8, 53), std::string(53, 'a'));
  EXPECT_EQ(ForegroundRow(9).substr(8, 51), std::string(51, 'e'));
  EXPECT_EQ(BackgroundRow(9), BackgroundRow(12));
  // The counts row starts in column 9 and is 51 characters long, which leaves the cursor at 60.
  EXPECT_EQ(CursorColumn(), 60);
  EXPECT_EQ(CursorRow(), 9);
  EXPECT_EQ(TextAttr, 0x1f);
}

// A name too long for the heading's row keeps its end, the file's own name,
// and the box's rows their places.
TEST_F(ScanTest, ALongNameKeepsItsEndAndTheRowsTheirPlaces) {
  for (size_t length : {34, 35, 60}) {
    SCOPED_TRACE(length);
    ResetRun();
    UseFakeConsole();
    PaintMainScreen();
    OpenScreen();
    WriteDocument("some words\n");
    // Set after WriteDocument, which sets DocName itself; DocFile still leads to the real file.
    // The name is length characters long, "/LETTER.TXT" being 11 of them. Up to 34 fit; beyond
    // that "..." and the last 31 are shown, again 34. With the 23 characters before it, the colon
    // and a blank, that fills the 59 columns read.
    DocName = std::string(length - 11, 'N') + "/LETTER.TXT";
    const std::string shown = length <= 34 ? DocName : "..." + DocName.substr(length - 31);
    ScanDocument();
    EXPECT_EQ(ScreenText(9, 67, 6), " Scanning for words in " + shown + ": ");
    EXPECT_EQ(ScreenText(9, 61, 8), "      Lines      Words      Unique words     Free RAM");
    EXPECT_EQ(CountsOn(9).words, 2);
  }
}

// Both are global because the flush function takes no arguments and the console keeps a pointer to
// the backend.
std::vector<std::string> ShownRows;
ConsoleBackend RecordingBackend;

void RecordCountsRow() {
  ShownRows.push_back(ScreenText(9, 43, kCountsRow));
}

// The counts are shown at every hundredth word and once more at the end, so 99 words give one row,
// 100 give the same row twice, and 250 give three. The rows are cut to 35 columns, which leaves
// out the free memory: it is read when the table is built, not when the row is shown.
TEST_F(ScanTest, ShowsTheCountsEveryHundredWords) {
  struct Case {
    int words;
    std::vector<std::string> rows;
  };
  // Ten words a line.
  const Case cases[] = {
      {99, {CountsText(10, 99, 1).substr(0, 35)}},
      {100, {CountsText(10, 100, 1).substr(0, 35), CountsText(10, 100, 1).substr(0, 35)}},
      {250,
       {CountsText(10, 100, 1).substr(0, 35), CountsText(20, 200, 1).substr(0, 35),
        CountsText(25, 250, 1).substr(0, 35)}},
  };
  // A copy of the fake console's backend with its flush replaced, so that its other functions go
  // on working as before.
  RecordingBackend = *Backend;
  RecordingBackend.flush = RecordCountsRow;
  Backend = &RecordingBackend;
  UseSteppingClock(1'000'000'000);  // every showing reaches the screen
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    ResetHeap();
    ResetWordTree();
    std::string bytes;
    for (int i = 1; i <= c.words; ++i) bytes += i % 10 == 0 ? "ab\n" : "ab ";
    WriteDocument(bytes);
    // Forgets the rows of the case before, so that only this scan's showings are compared.
    ShownRows.clear();
    ScanDocument();
    EXPECT_EQ(ShownRows, c.rows);
  }
}

TEST_F(ScanTest, MissingDocumentEndsTheRunInTheBox) {
  DocFile = dir_.File("missing.txt");
  DocName = "missing.txt";
  EXPECT_EQ(ExitCodeOf(ScanDocument), 2);  // file not found
  auto padded = [](std::string s) { return s.append(59 - s.size(), ' '); };
  // The box and its headings are drawn before the file is opened, so they are still there when the
  // run ends; the message takes the place of the counts.
  EXPECT_EQ(ScreenText(9, 67, 8), padded("      Lines      Words      Unique words     Free RAM"));
  EXPECT_EQ(ScreenText(9, 67, 9), padded(" Can't open input file."));
  EXPECT_EQ(ForegroundRow(9).substr(8, 23), std::string(23, 'e'));
  EXPECT_EQ(ScreenText(8, 8, 4), "\xd5");
}

}  // namespace
