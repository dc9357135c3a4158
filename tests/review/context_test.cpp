/*
 * Checks what ShowContext puts on screen for one occurrence of a word: the line list after the
 * word, the number column and the three box rows. Open writes a document, draws the frame and
 * opens the file, so it comes before Show, which writes the word and calls ShowContext. The open
 * file and LineNo carry over between calls and decide whether the next one reads on or opens
 * again. Results are read back from the fake console and from the counted system calls.
 */
#include "review/context.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "review/review_fixture.h"
#include "support/files/document_coding.h"
#include "support/screen/console.h"
#include "support/screen/frame.h"
#include "support/screen/screen_layout.h"
#include "testkit/case_name.h"
#include "testkit/fake_console.h"
#include "testkit/repeat.h"
#include "testkit/syscall_faults.h"
#include "words/checked_spans.h"
#include "words/scan.h"

namespace {

const std::string kTopBorder = "\xD5" + std::string(68, '\xCD') + "\xB8";
const std::string kBottomBorder = "\xD4" + std::string(68, '\xCD') + "\xBE";

class ContextTest : public ReviewFixture {
 protected:
  // The document opened as the review leaves it, under the context box.
  static void Open(const std::string& document) {
    WriteDocument(document);
    // The frame is placed by screen positions, so it is drawn with the whole screen as window. The
    // main window must be back before Show, whose GotoXY counts from it.
    Window(kFullScreen);
    TextColor(7);
    DrawFrame(kContextBox.frame, kFrameDoubleAcross);
    Window(kMainWindow);
    OpenContextDocument();
  }

  // Shows an occurrence as the review does, after the word on row 5.
  static void Show(std::string_view word, const LineRef* occurrence) {
    // Column 8 gives the seven blanks that the expected rows begin with. ClrEol removes what an
    // earlier, longer list left, and the cursor stays after the word, where the list begins.
    GotoXY(8, 5);
    TextColor(14);
    Write(word);
    ClrEol();
    ShowContext(word, occurrence);
  }
};

// Index 0 is the first entry. The index must be below the number of lines in the list, whose end
// is not checked.
const LineRef* Occurrence(const WordNode* node, int index) {
  const LineRef* ref = node->lines;
  while (index-- > 0) ref = ref->next;
  return ref;
}

// MainRow drops trailing blanks, but the frame's side in column 6 protects the five number columns
// before it, so a row without a number still gives five blanks.
std::string NumberColumn() {
  return MainRow(8).substr(0, 5) + "|" + MainRow(9).substr(0, 5) + "|" + MainRow(10).substr(0, 5);
}

std::string Box() {
  return BoxRow(1) + "|" + BoxRow(2) + "|" + BoxRow(3);
}

struct ShowCase {
  const char* name;
  std::string document;
  std::vector<uint32_t> lines;
  std::vector<int> shown;  // indexes into lines, shown in this order
  const char* list;        // row 5 after the word
  const char* numbers;
  const char* box;
  // Includes the open made by Open itself: 1 means the showings read on in the same file, 2 that
  // it was opened once more.
  int opens;
  int32_t line_no;
};

const ShowCase kShowCases[] = {
    {"on line 1",
     NumberedLines(5),
     {1},
     {0},
     "  (line 1)",
     "    0|    1|    2",
     "|line 1|line 2",
     2,
     2},
    {"on the last line",
     NumberedLines(5),
     {5},
     {0},
     "  (line 5)",
     "    4|    5|    6",
     "line 4|line 5|",
     1,
     5},
    {"the same occurrence twice",
     NumberedLines(5),
     {3},
     {0, 0},
     "  (line 3)",
     "    2|    3|    4",
     "line 2|line 3|line 4",
     2,
     4},
    {"reading on to a line three ahead",
     NumberedLines(9),
     {3, 6},
     {0, 1},
     "  (line 6)",
     "    5|    6|    7",
     "line 5|line 6|line 7",
     1,
     7},
    {"reopening for a line two ahead",
     NumberedLines(9),
     {3, 5},
     {0, 1},
     "  (line 5)",
     "    4|    5|    6",
     "line 4|line 5|line 6",
     2,
     6},
    {"reopening for the next line",
     NumberedLines(9),
     {3, 4},
     {0, 1},
     "  (line 4)",
     "    3|    4|    5",
     "line 3|line 4|line 5",
     2,
     5},
    {"going back",
     NumberedLines(9),
     {2, 7},
     {1, 0},
     "  (line 2, 7)",
     "    1|    2|    3",
     "line 1|line 2|line 3",
     2,
     3},
    {"the list begins at the occurrence shown",
     NumberedLines(50),
     {3, 17, 45},
     {1},
     "  (line 17, 45)",
     "   16|   17|   18",
     "line 16|line 17|line 18",
     1,
     18},
    {"a document shorter than its index",
     NumberedLines(3),
     {10},
     {0},
     "  (line 10)",
     "    9|   10|   11",
     "line 3|\x1a|",
     1,
     4},
    {"a skip to line 250",
     NumberedLines(300),
     {250},
     {0},
     "  (line 250)",
     "  249|  250|  251",
     "line 249|line 250|line 251",
     1,
     251},
};

class ContextShowTest : public ContextTest, public testing::WithParamInterface<ShowCase> {};

TEST_P(ContextShowTest, ShowsTheLinesAroundAnOccurrence) {
  const ShowCase& c = GetParam();
  Open(c.document);
  WordNode* word = NewWord("teh", c.lines);
  for (int index : c.shown) Show("teh", Occurrence(word, index));
  EXPECT_EQ(MainRow(5), "       teh" + std::string(c.list));
  EXPECT_EQ(NumberColumn(), c.numbers);
  EXPECT_EQ(Box(), c.box);
  EXPECT_EQ(CallsOf("open"), c.opens);
  EXPECT_EQ(LineNo, c.line_no);
  // The word fills columns 8 to 10, so a list of ten characters stands in 11 to 20. Show left
  // colour 14 set, so ShowContext must change to 7 itself.
  EXPECT_EQ(MainColours(5, 11, 10 + std::string(c.list).size()),
            std::string(std::string(c.list).size(), '7'));
  EXPECT_EQ(MainColours(9, 1, 5), "aaaaa");
  EXPECT_EQ(MainRow(7).substr(5), kTopBorder);
  EXPECT_EQ(MainRow(11).substr(5), kBottomBorder);
  EXPECT_EQ(TextAttr & 15, 15);
  EXPECT_EQ(WhereX(), 1);
  EXPECT_EQ(WhereY(), 1);
}

INSTANTIATE_TEST_SUITE_P(Table, ContextShowTest, testing::ValuesIn(kShowCases), CaseName<ShowCase>);

TEST_F(ContextTest, WithoutAnOccurrenceShowsNoLineAndReadsNothing) {
  Open(NumberedLines(5));
  Show("root", NewWord("", {3})->lines);
  Show("root", nullptr);
  EXPECT_EQ(MainRow(5), "       root  (no line)");
  EXPECT_EQ(NumberColumn(), "     |     |     ");
  EXPECT_EQ(Box(), "||");
  EXPECT_EQ(CallsOf("open"), 1);
  EXPECT_EQ(LineNo, 4);
}

TEST_F(ContextTest, SearchingUnderAHundredLinesShowsNoFigure) {
  Open(NumberedLines(300));
  Show("teh", NewWord("", {50})->lines);
  for (const std::string& shown : ShownSearchRows())
    EXPECT_EQ(shown.find_first_of("0123456789"), std::string::npos) << shown;
}

TEST_F(ContextTest, SearchingShowsEveryHundredthLineOverThePreviousFigure) {
  Open(NumberedLines(300));
  Show("teh", NewWord("", {250})->lines);
  // The whole list is compared, so exactly two showings may happen, and Open and the end of the
  // search may add none.
  const std::vector<std::string> expected = {"   Searching...    100", "   Searching...    200"};
  EXPECT_EQ(ShownSearchRows(), expected);
}

struct ListCase {
  const char* name;
  const char* word;
  const char* list;
};

// The word ends where the list begins; numbers of three digits and a comma
// take five columns each.
const ListCase kListCases[] = {
    {"a number written from column 64", "abcde",
     "  (line 100, 101, 102, 103, 104, 105, 106, 107, 108, 109...)"},
    {"none written from column 65", "abcdef",
     "  (line 100, 101, 102, 103, 104, 105, 106, 107, 108...)"},
};

class ContextListTest : public ContextTest, public testing::WithParamInterface<ListCase> {};

TEST_P(ContextListTest, TheLineListStopsPastColumn64) {
  const ListCase& c = GetParam();
  Open(NumberedLines(130));
  Show(c.word, NewWord("", {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 120})->lines);
  EXPECT_EQ(MainRow(5), "       " + std::string(c.word) + c.list);
  EXPECT_EQ(MainRow(6), "");
}

INSTANTIATE_TEST_SUITE_P(Table, ContextListTest, testing::ValuesIn(kListCases), CaseName<ListCase>);

// A letter of two bytes and a character two cells wide, for UTF-8 documents,
// whose rows are cut by characters and the cells they take.
const std::string kE = "\u00e9";
const std::string kWide = "\u65e5";

struct LineCase {
  const char* name;
  std::string before, own, after;
  std::string box;
  TextCoding coding = TextCoding::kCodePage;
};

// The first just fills a row of the box, the second is one byte too long. A cut row keeps 65 and
// three dots, again 68.
const std::string k68(68, 'x');
const std::string k69(69, 'y');
const std::string kCut69 = std::string(65, 'y') + "...";

// Tabs and cuts count cells. In "a\tbc\t\td" the tabs lead to 8, 16 and 24, the last adding a full
// eight because it starts on a multiple. An accented letter and a wide character take three cells,
// so a tab after them gives five blanks. Of 35 wide characters only 32 are kept: a 33rd would
// reach cell 66, past the 65 that come before the dots.
const LineCase kLineCases[] = {
    {"leading blanks dropped, a tab shown as blanks", "   abc", "\tdef", "     ",
     "abc|        def|"},
    {"tabs to the next multiple of 8", "a\tbc\t\td", "abcdefgh\tx", "\t",
     "a       bc              d|abcdefgh        x|"},
    {"tabs in a long line before it is cut", Repeat("\t", 8) + "x", "", "",
     std::string(64, ' ') + "x||"},
    {"tabs counted in cells", kE + kWide + "\tx", "", "", kE + kWide + "     x||",
     TextCoding::kUtf8},
    {"68 bytes in every row", k68, k68, k68, k68 + "|" + k68 + "|" + k68},
    {"69 bytes cut to 65 and dots", k69, k69, k69, kCut69 + "|" + kCut69 + "|" + kCut69},
    {"68 bytes after leading blanks", "  " + k68, "   " + k68, " " + k68,
     k68 + "|" + k68 + "|" + k68},
    {"a short line after a full one", k68, "ab", "", k68 + "|ab|"},
    {"68 two-byte letters in every row", Repeat(kE, 68), Repeat(kE, 68), Repeat(kE, 68),
     Repeat(kE, 68) + "|" + Repeat(kE, 68) + "|" + Repeat(kE, 68), TextCoding::kUtf8},
    {"69 letters cut to 65 and dots", Repeat(kE, 69), "ab", "", Repeat(kE, 65) + "...|ab|",
     TextCoding::kUtf8},
    {"wide characters take two cells", Repeat(kWide, 34), Repeat(kWide, 35), "x",
     Repeat(kWide, 34) + "|" + Repeat(kWide, 32) + "...|x", TextCoding::kUtf8},
    {"combining marks take none", Repeat("e\u0301", 68), "", "", Repeat("e\u0301", 68) + "||",
     TextCoding::kUtf8},
    {"a mark with no letter before it in its line goes nowhere", "ab", "\u0301cd",
     " \u0301\u0301ef", "ab|cd|ef", TextCoding::kUtf8},
    {"curly quotes and apostrophes", "\u201cDon\u2019t,\u201d she said.", "", "",
     "\u201cDon\u2019t,\u201d she said.||", TextCoding::kUtf8},
};

class ContextLineTest : public ContextTest, public testing::WithParamInterface<LineCase> {};

TEST_P(ContextLineTest, EachLineStaysInItsRowOfTheBox) {
  const LineCase& c = GetParam();
  DocumentCoding = c.coding;
  // Document and console get the same coding, and both before Open, so that file and box are
  // handled in it from the start.
  SetConsoleCoding(DocumentCoding);
  Open(c.before + "\r\n" + c.own + "\r\n" + c.after + "\r\n");
  Show("teh", NewWord("", {2})->lines);
  EXPECT_EQ(Box(), c.box);
  EXPECT_EQ(NumberColumn(), "    1|    2|    3");
  EXPECT_EQ(MainRow(7).substr(5), kTopBorder);
  EXPECT_EQ(MainRow(11).substr(5), kBottomBorder);
  // Screen column 77 is column 75 of the main window, the frame's right side, which a row one cell
  // too long would overwrite. The window starts on screen row 2, hence row + 1.
  for (int row = 8; row <= 10; ++row) EXPECT_EQ(ScreenText(77, 77, row + 1), "\xB3") << row;
}

INSTANTIATE_TEST_SUITE_P(Table, ContextLineTest, testing::ValuesIn(kLineCases), CaseName<LineCase>);

// The word under review stands out in its own line, each time it occurs
// there as a word, in a colour of its own; the other rows and the rest of the
// line are white.
TEST_F(ContextTest, TheWordStandsOutInItsLine) {
  Open("teh one\r\nTeh and\tteh, tehx xteh teh\r\nteh two\r\n");
  Show("teh", NewWord("teh", {2})->lines);
  EXPECT_EQ(BoxRow(2), "Teh and teh, tehx xteh teh");
  const Rect& box = kContextBox.inside;
  const auto colours = [&](int row) {
    return ForegroundRow(box.y1 - 1 + row).substr(box.x1 - 1, 30);
  };
  // The five white columns are " and " with the tab as one blank; the twelve are the comma, tehx,
  // xteh and the blanks around them, since neither is the word itself.
  EXPECT_EQ(colours(2), "eee" + std::string(5, 'f') + "eee" + std::string(12, 'f') + "eee" +
                            std::string(4, 'f'));
  EXPECT_EQ(colours(1), std::string(30, 'f'));
  EXPECT_EQ(colours(3), std::string(30, 'f'));
}

// In a marked-up document only the checked occurrences stand out: not the
// word in a code span, a link's address or a comment.
TEST_F(ContextTest, OnlyTheCheckedOccurrencesStandOut) {
  DocumentMode = MarkupMode::kMarkdown;
  WriteDocument("one\r\nteh `teh` [teh](https://teh.org) <!-- teh --> teh\r\ntwo\r\n");
  // The scan finds the checked occurrences, so it needs the mode set and must run before Show.
  // Open writes the file again with the same text, which keeps their places right.
  ASSERT_TRUE(ScanDocumentUnseen());
  Open("one\r\nteh `teh` [teh](https://teh.org) <!-- teh --> teh\r\ntwo\r\n");
  Show("teh", NewWord("teh", {2})->lines);
  EXPECT_EQ(BoxRow(2), "teh `teh` [teh](https://teh.org) <!-- teh --> teh");
  const Rect& box = kContextBox.inside;
  EXPECT_EQ(ForegroundRow(box.y1 + 1).substr(box.x1 - 1, 49),
            "eee" + std::string(8, 'f') + "eee" + std::string(32, 'f') + "eee");
}

struct PartCase {
  const char* name;
  std::string word;
  std::string own;    // line 2, where the word occurs
  std::string shown;  // row 2 of the box
  TextCoding coding = TextCoding::kCodePage;
};

// Dots before the word and dashes after it show how much of each side is kept. A row cut at both
// ends has 68 - 6 = 62 cells: teh takes 3, 29 go before it and 30 after. A row cut only at its
// start keeps the last 65. A word in bytes 64 to 66 would run into the dots of a row cut at its
// end, so it moves to the middle.
const std::string kDots200(200, '.');
const std::string kDots260(260, '.');
const std::string kDashes100(100, '-');

// The part that holds the word is shown for lines longer than 255 bytes.
const PartCase kPartCases[] = {
    {"a word far into a long line stands in the middle", "teh", kDots200 + " Teh " + kDashes100,
     "..." + std::string(28, '.') + " Teh " + std::string(29, '-') + "..."},
    {"a word near the end shows the end", "teh", kDots260 + " teh",
     "..." + std::string(61, '.') + " teh"},
    {"a word within the first 65 bytes", "teh", "teh " + kDashes100 + kDashes100 + kDashes100,
     "teh " + std::string(61, '-') + "..."},
    {"a word that would be cut by the dots", "teh", std::string(63, '.') + "teh" + kDots200,
     "..." + std::string(29, '.') + "teh" + std::string(30, '.') + "..."},
    {"leading blanks go first", "teh", "   " + kDots260 + " teh",
     "..." + std::string(61, '.') + " teh"},
    {"the first occurrence in the line", "teh", kDots200 + " teh " + kDashes100 + " teh",
     "..." + std::string(28, '.') + " teh " + std::string(29, '-') + "..."},
    {"a word longer than the row shows its first letters", std::string(255, 'a'),
     std::string(80, '.') + std::string(300, 'a') + ".", "..." + std::string(62, 'a') + "..."},
    {"a line that fits is shown whole", "teh", std::string(64, '.') + "teh.",
     std::string(64, '.') + "teh."},
    {"a word past the box in a line of 255 bytes stands in the middle", "teh",
     kDots200 + " teh " + std::string(50, '-'),
     "..." + std::string(28, '.') + " teh " + std::string(29, '-') + "..."},
    {"a word not in its line: the start", "teh", kDots260 + " the", std::string(65, '.') + "..."},
    {"a lone CR shows as its glyph", "teh", "ab\rteh\r", "ab\rteh\r"},
    {"a UTF-8 word far into a long line stands in the middle", "\u00e9t\u00e9",
     Repeat(kE, 150) + " \u00c9t\u00e9 " + Repeat(kE, 100),
     "..." + Repeat(kE, 28) + " \u00c9t\u00e9 " + Repeat(kE, 29) + "...", TextCoding::kUtf8},
    {"wide characters before a word near the end", "teh", Repeat(kWide, 100) + " teh",
     "..." + Repeat(kWide, 30) + " teh", TextCoding::kUtf8},
};

class ContextPartTest : public ContextTest, public testing::WithParamInterface<PartCase> {};

TEST_P(ContextPartTest, TheOccurrencesLineShowsThePartThatHoldsTheWord) {
  const PartCase& c = GetParam();
  DocumentCoding = c.coding;
  SetConsoleCoding(DocumentCoding);
  Open("before " + kDashes100 + kDots200 + " teh\r\n" + c.own + "\r\nafter\r\rteh\r\n");
  Show(c.word, NewWord(c.word, {2})->lines);
  EXPECT_EQ(BoxRow(1), std::string(65, '-').replace(0, 7, "before ") + "...");
  EXPECT_EQ(BoxRow(2), c.shown);
  EXPECT_EQ(BoxRow(3), "after\r\rteh");
  EXPECT_EQ(NumberColumn(), "    1|    2|    3");
}

INSTANTIATE_TEST_SUITE_P(Table, ContextPartTest, testing::ValuesIn(kPartCases), CaseName<PartCase>);

TEST_F(ContextTest, SteppingForwardReadsTheDocumentOnce) {
  const std::string document = NumberedLines(40000);
  Open(document);
  std::vector<uint32_t> lines;
  for (uint32_t line = 100; line <= 40000; line += 100) lines.push_back(line);
  for (const LineRef* ref = NewWord("teh", lines)->lines; ref; ref = ref->next) Show("teh", ref);
  EXPECT_EQ(Box(), "line 39999|line 40000|");
  EXPECT_EQ(CallsOf("open"), 1);
  EXPECT_EQ(BytesMovedBy("read"), static_cast<long long>(document.size()));
}

}  // namespace
