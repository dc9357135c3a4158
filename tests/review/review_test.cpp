
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "review/review_fixture.h"
#include "review/suggest.h"
#include "support/files/document_coding.h"
#include "support/files/files.h"
#include "support/files/located_names.h"
#include "support/memory/heap.h"
#include "support/memory/heap_strings.h"
#include "support/screen/console.h"
#include "testkit/case_name.h"
#include "testkit/fake_console.h"
#include "testkit/repeat.h"
#include "testkit/syscall_faults.h"
#include "testkit/temp_dir.h"
#include "words/review_records.h"

namespace {

constexpr int kWaitingForKey = 100;

struct Placed {
  int column;
  std::string text;
};

// A main window row made of texts at their columns, trailing blanks dropped.
std::string Row(const std::vector<Placed>& parts) {
  std::string row(76, ' ');
  for (const Placed& p : parts) row.replace(p.column - 1, p.text.size(), p.text);
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

const char* const kMenuRows[] = {
    "   Commands Available:",
    "      (A)dd      - Add this word to the dictionary",
    "      (C)orrect  - Enter the corrected spelling for this word",
    "      (I)gnore   - Skip over this word",
    "      (L)ast     - Skip to the last unknown word",
    "      (M)ark     - Mark this word so you can manually change it",
    "      (N)ext     - Display next context in which this word is used",
    "      (P)revious - Back up to the previous word",
    "      (Q)uit     - Keep the decisions made so far and end the review",
};

void ExpectWholeMenu() {
  for (int i = 0; i < 9; ++i) EXPECT_EQ(MainRow(15 + i), kMenuRows[i]) << "row " << 15 + i;
}

std::string Replacements() {
  std::string all;
  for (ReviewEntry* e = UnknownList; e; e = e->next)
    all += "|" + std::string(StrText(e->replacement));
  return all;
}

class ReviewTest : public ReviewFixture {
 protected:
  // alpha on lines 1 and 4, beta on line 2, gamma on lines 3 and 5.
  static void SetUpWords() {
    WriteDocument(NumberedLines(6));
    AddUnknown("alpha", {1, 4});
    AddUnknown("beta", {2});
    AddUnknown("gamma", {3, 5});
  }
};

TEST_F(ReviewTest, DrawsTheFixedScreenAndTheFirstWord) {
  WriteDocument("Dear Sir, teh letter\r\nwrod is here\r\n   and teh end\r\n");
  AddUnknown("teh", {1, 3});
  AddUnknown("wrod", {2});
  ASSERT_EQ(RunReview(""), kWaitingForKey);

  const std::string top = "\xD5" + std::string(68, '\xCD') + "\xB8";
  const std::string bottom = "\xD4" + std::string(68, '\xCD') + "\xBE";
  const std::string free_ram = std::to_string(MaxAvail() >> 10) + "k free ram.";
  EXPECT_EQ(MainRow(1), "");
  EXPECT_EQ(MainRow(2), Row({{2, "Reviewing unknown words in LETTER.TXT:"}, {60, "Word 1 of 2"}}));
  EXPECT_EQ(MainRow(3), Row({{60, free_ram}}));
  EXPECT_EQ(MainRow(4), "");
  EXPECT_EQ(MainRow(5), Row({{2, "Word: teh  (line 1, 3)"}}));
  EXPECT_EQ(MainRow(6), "");
  EXPECT_EQ(MainRow(7), Row({{2, "line"}, {6, top}, {58, "Context"}}));
  EXPECT_EQ(MainRow(8), Row({{1, "    0"}, {6, "\xB3"}, {75, "\xB3"}}));
  EXPECT_EQ(MainRow(9),
            Row({{1, "    1"}, {6, "\xB3"}, {7, "Dear Sir, teh letter"}, {75, "\xB3"}}));
  EXPECT_EQ(MainRow(10), Row({{1, "    2"}, {6, "\xB3"}, {7, "wrod is here"}, {75, "\xB3"}}));
  EXPECT_EQ(MainRow(11), Row({{6, bottom}}));
  EXPECT_EQ(MainRow(12), "");
  EXPECT_EQ(MainRow(13), "   Action?");
  EXPECT_EQ(MainRow(14), "");
  ExpectWholeMenu();

  EXPECT_EQ(MainColours(2, 2, 39), std::string(38, 'f'));
  EXPECT_EQ(MainColours(2, 60, 70), std::string(11, 'f'));
  EXPECT_EQ(MainColours(3, 60, 59 + free_ram.size()), std::string(free_ram.size(), 'f'));
  EXPECT_EQ(MainColours(5, 2, 23), "777777eee7777777777777");
  EXPECT_EQ(MainColours(7, 2, 5), "cccc");
  EXPECT_EQ(MainColours(7, 6, 8), "777");
  EXPECT_EQ(MainColours(7, 58, 64), "ccccccc");
  EXPECT_EQ(MainColours(9, 1, 7), "aaaaa7f");
  EXPECT_EQ(MainColours(13, 1, 12), "aaaaaaaaaaaf");
  EXPECT_EQ(MainColours(15, 1, 22), std::string(22, '7'));
  EXPECT_EQ(MainColours(16, 1, 50),
            std::string(9, 'f') + std::string(10, 'e') + std::string(31, 'b'));
  EXPECT_EQ(BackgroundRow(10).substr(2, 76), std::string(76, '1'));
  EXPECT_EQ(WhereX(), 12);
  EXPECT_EQ(WhereY(), 13);
}

TEST_F(ReviewTest, WithoutUnknownWordsOnlySaysSo) {
  WriteDocument("all good\r\n");
  EXPECT_EQ(RunReview(""), -1);
  EXPECT_EQ(MainRow(3), " There were no misspelled words!");
  for (int y = 1; y <= 23; ++y) {
    if (y == 3) continue;
    EXPECT_EQ(MainRow(y), "") << "row " << y;
  }
  EXPECT_EQ(CallsOf("open"), 0);
  EXPECT_TRUE(PausedActionRows().empty());
  EXPECT_EQ(ChangeList, nullptr);
  EXPECT_EQ(AddCount, 0);
  EXPECT_EQ(ChangeCount, 0);
}

struct CommandCase {
  const char* name;
  std::string keys;
  const char* counter;  // row 2 from column 60 when the next key is awaited
  const char* word;     // row 5 from column 8
  const char* echo;     // row 13 during the pause after the last command
  int commands;
  int32_t adds;
  int32_t changes;
  const char* replacements;  // of alpha, beta and gamma
  // Whether the answer stays on row 13 until the next key, and row 14 then.
  bool answer_stays = false;
  const char* row14 = "";
};

const CommandCase kCommandCases[] = {
    {"P on the first entry", "P", "Word 1 of 3", "alpha  (line 1, 4)", "   Action? Previous word",
     1, 0, 0, "|||", true},
    {"P on the second entry", "IP", "Word 1 of 3", "alpha  (line 1, 4)", "   Action? Previous word",
     2, 0, 0, "|||", true},
    {"P on the third entry", "IIP", "Word 2 of 3", "beta  (line 2)", "   Action? Previous word", 3,
     0, 0, "|||", true},
    {"L", "L", "Word 3 of 3", "gamma  (line 3, 5)", "   Action? Last word", 1, 0, 0, "|||", true},
    {"L on the last entry shows its first occurrence", "LNL", "Word 3 of 3", "gamma  (line 3, 5)",
     "   Action? Last word", 3, 0, 0, "|||", true},
    {"N", "N", "Word 1 of 3", "alpha  (line 4)", "   Action? Next context", 1, 0, 0, "|||", true},
    {"N on the last occurrence", "NN", "Word 1 of 3", "alpha  (line 1, 4)",
     "   Action? NO MORE CONTEXT LINES **", 2, 0, 0, "|||", true},
    {"N on a single occurrence", "IN", "Word 2 of 3", "beta  (line 2)",
     "   Action? NO MORE CONTEXT LINES **", 2, 0, 0, "|||", true},
    {"lower case", "n", "Word 1 of 3", "alpha  (line 4)", "   Action? Next context", 1, 0, 0, "|||",
     true},
    {"unknown key", "x", "Word 1 of 3", "alpha  (line 1, 4)", "   Action? X???", 1, 0, 0, "|||",
     true},
    {"A", "A", "Word 2 of 3", "beta  (line 2)", "   Action? Add to dictionary", 1, 1, 0,
     "|***ADD***||"},
    {"A shown on coming back", "AP", "Word 1 of 3", "alpha --> ***ADD***  (line 1, 4)",
     "   Action? Previous word", 2, 1, 0, "|***ADD***||", true},
    {"C", "Calfa\r", "Word 2 of 3", "beta  (line 2)", "   Action? Correct.  New spelling: alfa", 1,
     0, 1, "|alfa||"},
    {"C with an empty line decides nothing", "C\r", "Word 1 of 3", "alpha  (line 1, 4)",
     "   Action? Correct.  New spelling:", 1, 0, 0, "|||"},
    // An entry that shows nothing would put blanks in the word's place.
    {"C with blanks alone decides nothing", "C   \r", "Word 1 of 3", "alpha  (line 1, 4)",
     "   Action? Correct.  New spelling:", 1, 0, 0, "|||"},
    {"C with an empty line keeps the earlier decision", "APC\r", "Word 1 of 3",
     "alpha --> ***ADD***  (line 1, 4)", "   Action? Correct.  New spelling:", 3, 1, 0,
     "|***ADD***||"},
    {"C with the add marker", "C***ADD***\r", "Word 2 of 3", "beta  (line 2)",
     "   Action? Correct.  New spelling: ***ADD***", 1, 0, 1, "|***ADD***||"},
    {"I", "I", "Word 2 of 3", "beta  (line 2)", "   Action? Ignore word", 1, 0, 0, "|||"},
    {"M", "M", "Word 2 of 3", "beta  (line 2)", "   Action? Mark work", 1, 0, 1, "|[alpha]||"},
    {"A then I", "API", "Word 2 of 3", "beta  (line 2)", "   Action? Ignore word", 3, 1, 0, "|||"},
    {"A twice", "APA", "Word 2 of 3", "beta  (line 2)", "   Action? Add to dictionary", 3, 2, 0,
     "|***ADD***||"},
    {"a line feed", "\n", "Word 1 of 3", "alpha  (line 1, 4)", "   Action?", 1, 0, 0, "|||", true,
     "           ???"},
    {"a key without a character is one unknown command", std::string("\0M", 2), "Word 1 of 3",
     "alpha  (line 1, 4)", "   Action? ???", 1, 0, 0, "|||", true},
    // The terminal sends Alt and M as its Esc, then M.
    {"a letter with alt is one unknown command", std::string("\0\xfeM", 3), "Word 1 of 3",
     "alpha  (line 1, 4)", "   Action? ???", 1, 0, 0, "|||", true},
    {"an arrow with alt is one unknown command", std::string("\0\xfe\0M", 4), "Word 1 of 3",
     "alpha  (line 1, 4)", "   Action? ???", 1, 0, 0, "|||", true},
};

class ReviewCommandTest : public ReviewTest, public testing::WithParamInterface<CommandCase> {};

TEST_P(ReviewCommandTest, EachCommandMovesAndDecidesAsItsName) {
  const CommandCase& c = GetParam();
  SetUpWords();
  ASSERT_EQ(RunReview(c.keys), kWaitingForKey);
  EXPECT_EQ(MainRow(2).substr(59), c.counter);
  EXPECT_EQ(MainRow(5).substr(7), c.word);
  ASSERT_EQ(PausedActionRows().size(), static_cast<size_t>(c.commands));
  EXPECT_EQ(PausedActionRows().back(), c.echo);
  EXPECT_EQ(AddCount, c.adds);
  EXPECT_EQ(ChangeCount, c.changes);
  EXPECT_EQ(Replacements(), c.replacements);
  EXPECT_EQ(MainRow(13), c.answer_stays ? c.echo : "   Action?");
  EXPECT_EQ(MainRow(14), c.row14);
}

INSTANTIATE_TEST_SUITE_P(Table, ReviewCommandTest, testing::ValuesIn(kCommandCases),
                         CaseName<CommandCase>);

// The scan codes of Right, Down, PgUp, F9, PgDn, Home, End, Insert and
// Delete are the codes of M, P, I, C, Q, G, O, R and S: none of them may act
// as its letter, at the prompt or at the question.
TEST_F(ReviewTest, AKeyWithoutACharacterDecidesNothing) {
  const std::string scan_codes = "MPICQGORS";
  WriteDocument(NumberedLines(3));
  AddUnknown("alpha", {1});
  AddUnknown("beta", {2});
  std::string keys;
  for (char code : scan_codes) keys += std::string(1, '\0') + code;
  ASSERT_EQ(RunReview(keys + "II" + keys + "\0Y\0N"), kWaitingForKey);
  // The pause after the last I comes once the question is answered.
  ASSERT_EQ(PausedActionRows().size(), scan_codes.size() + 1);
  for (size_t i = 0; i < scan_codes.size(); ++i)
    EXPECT_EQ(PausedActionRows()[i], "   Action? ???") << i;
  EXPECT_EQ(Replacements(), "||");
  EXPECT_EQ(AddCount + ChangeCount, 0);
  EXPECT_EQ(MainRow(15), " Do you want to go through the words again?");
}

// The answer to a key that leaves the word on screen stays readable on the
// prompt's row, the cursor after it, until the next key; that key's echo
// stands on a prompt drawn again.
// In a UTF-8 entry a mark or a zero-width character alone shows nothing, as
// blanks alone do, and would take the word's place unseen.
TEST_F(ReviewTest, AnEntryThatShowsNothingDecidesNothing) {
  DocumentCoding = TextCoding::kUtf8;
  SetConsoleCoding(DocumentCoding);
  SetUpWords();
  ASSERT_EQ(RunReview("C\u0301\rC\u200b\rC \u0301\u200b \r"), kWaitingForKey);
  EXPECT_EQ(MainRow(2).substr(59), "Word 1 of 3");
  EXPECT_EQ(ChangeCount, 0);
  EXPECT_EQ(Replacements(), "|||");
  ASSERT_EQ(RunReview("C\u0301\rCe\u0301\r"), kWaitingForKey);
  EXPECT_EQ(ChangeCount, 1);
  EXPECT_EQ(Replacements(), "|e\u0301||");
}

TEST_F(ReviewTest, TheAnswerStaysUntilTheNextKey) {
  SetUpWords();
  ASSERT_EQ(RunReview("NNL"), kWaitingForKey);
  EXPECT_EQ(PausedActionRows(), (std::vector<std::string>{"   Action? Next context",
                                                          "   Action? NO MORE CONTEXT LINES **",
                                                          "   Action? Last word"}));
  EXPECT_EQ(MainRow(13), "   Action? Last word");
  EXPECT_EQ(WhereX(), 21);
  EXPECT_EQ(WhereY(), 13);
}

// Q ends the review where it stands: the decisions made stand, the words not
// reached are left undecided, and no second round is offered.
TEST_F(ReviewTest, QuitKeepsTheDecisionsMadeSoFar) {
  SetUpWords();
  ASSERT_EQ(RunReview("Calfa\rAq"), -1);
  EXPECT_EQ(KeysLeft(), 0u);
  EXPECT_EQ(PausedActionRows().back(), "   Action? Quit, keeping the decisions");
  EXPECT_EQ(Replacements(), "|alfa|***ADD***|");
  EXPECT_EQ(AddCount, 1);
  EXPECT_EQ(ChangeCount, 1);
  ASSERT_NE(ChangeList, nullptr);
  EXPECT_EQ(StrText(ChangeList->replacement), "alfa");
  EXPECT_EQ(ChangeList->next, nullptr);
  EXPECT_EQ(InFile.mode, FileMode::kClosed);
  for (int y = 1; y <= 23; ++y) EXPECT_EQ(MainRow(y), "") << "row " << y;
}

struct SingleWordCase {
  const char* name;
  const char* keys;
  const char* row15;  // of the main window when the next key is awaited
};

const SingleWordCase kSingleWordCases[] = {
    {"back and last", "PL", kMenuRows[0]},
    {"back, last and ignore", "PLI", " Do you want to go through the words again?"},
};

class ReviewSingleWordTest : public ReviewTest,
                             public testing::WithParamInterface<SingleWordCase> {};

TEST_P(ReviewSingleWordTest, ASingleWordStaysFirstAndLeadsStraightToTheQuestion) {
  WriteDocument(NumberedLines(2));
  AddUnknown("alpha", {2});
  ASSERT_EQ(RunReview(GetParam().keys), kWaitingForKey);
  EXPECT_EQ(MainRow(2).substr(59), "Word 1 of 1");
  EXPECT_EQ(MainRow(15), GetParam().row15);
}

INSTANTIATE_TEST_SUITE_P(Table, ReviewSingleWordTest, testing::ValuesIn(kSingleWordCases),
                         CaseName<SingleWordCase>);

TEST_F(ReviewTest, TheQuestionTakesOnlyYesOrNo) {
  WriteDocument(NumberedLines(6));
  AddUnknown("alpha", {1});
  AddUnknown("beta", {2});
  ASSERT_EQ(RunReview("IIxq\r "), kWaitingForKey);
  EXPECT_EQ(MainRow(13), " End of word review.");
  EXPECT_EQ(MainRow(14), "");
  EXPECT_EQ(MainRow(15), " Do you want to go through the words again?");
  for (int y = 16; y <= 23; ++y) EXPECT_EQ(MainRow(y), "") << "row " << y;
  EXPECT_EQ(MainColours(13, 1, 20), std::string(20, 'f'));
  EXPECT_EQ(MainColours(15, 1, 44), std::string(44, '7'));
  EXPECT_EQ(WhereX(), 45);
  EXPECT_EQ(WhereY(), 15);
  EXPECT_EQ(PausedActionRows().size(), 1u);
}

TEST_F(ReviewTest, YesStartsAgainWithEarlierDecisionsShown) {
  SetUpWords();
  ASSERT_EQ(RunReview("AIMy"), kWaitingForKey);
  EXPECT_EQ(MainRow(2).substr(59), "Word 1 of 3");
  EXPECT_EQ(MainRow(5).substr(7), "alpha --> ***ADD***  (line 1, 4)");
  EXPECT_EQ(MainRow(14), "");
  ExpectWholeMenu();
  EXPECT_EQ(PausedActionRows().size(), 3u);
}

TEST_F(ReviewTest, TheSecondPassDecidesEachWordAgain) {
  SetUpWords();
  ASSERT_EQ(RunReview("AIMyAIPP"), kWaitingForKey);
  EXPECT_EQ(MainRow(2).substr(59), "Word 1 of 3");
  EXPECT_EQ(MainRow(5).substr(7), "alpha --> ***ADD***  (line 1, 4)");
  EXPECT_EQ(Replacements(), "|***ADD***||[gamma]");
  EXPECT_EQ(AddCount, 2);
  EXPECT_EQ(ChangeCount, 1);
}

TEST_F(ReviewTest, NoEndsTheReviewWithTheWindowCleared) {
  WriteDocument(NumberedLines(3));
  AddUnknown("alpha", {1});
  AddUnknown("beta", {2});
  EXPECT_EQ(RunReview("MIn"), -1);
  EXPECT_EQ(KeysLeft(), 0u);
  EXPECT_EQ(PausedActionRows().size(), 2u);
  EXPECT_EQ(InFile.mode, FileMode::kClosed);
  for (int y = 1; y <= 23; ++y) EXPECT_EQ(MainRow(y), "") << "row " << y;
  EXPECT_EQ(WhereX(), 1);
  EXPECT_EQ(WhereY(), 2);
  EXPECT_EQ(TextAttr, 0x1F);
}

TEST_F(ReviewTest, ChangeListHoldsCorrectionsAndMarksInDescendingOrder) {
  WriteDocument(NumberedLines(4));
  ReviewEntry* alpha = AddUnknown("alpha", {1});
  ReviewEntry* beta = AddUnknown("beta", {2});
  AddUnknown("delta", {3});
  ReviewEntry* gamma = AddUnknown("gamma", {4});
  ASSERT_EQ(RunReview("Calfa\rAIMN"), -1);

  ReviewEntry* first = ChangeList;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->word, gamma->word);
  EXPECT_EQ(StrText(first->replacement), "[gamma]");
  EXPECT_NE(first->replacement, gamma->replacement);
  ReviewEntry* second = first->next;
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->word, alpha->word);
  EXPECT_EQ(StrText(second->replacement), "alfa");
  EXPECT_EQ(second->next, nullptr);
  EXPECT_EQ(StrText(beta->replacement), kAddMarker);
  EXPECT_EQ(Replacements(), "|alfa|***ADD***||[gamma]");
  EXPECT_EQ(AddCount, 1);
  EXPECT_EQ(ChangeCount, 2);
}

class ReviewRootTest : public ReviewTest {
 protected:
  // The root word, which has no line, before a word on line 2.
  static int ReviewRootAndZeta(const char* keys) {
    WriteDocument(NumberedLines(3));
    AddUnknown("root", {});
    AddUnknown("zeta", {2});
    return RunReview(keys);
  }
};

TEST_F(ReviewRootTest, TheRootWordWithoutALineShowsNoContext) {
  ASSERT_EQ(ReviewRootAndZeta("N"), kWaitingForKey);
  EXPECT_EQ(PausedActionRows().back(), "   Action? NO MORE CONTEXT LINES **");
  EXPECT_EQ(MainRow(5), " Word: root  (no line)");
  for (int y = 8; y <= 10; ++y) EXPECT_EQ(MainRow(y).substr(0, 5), "     ") << "row " << y;
  for (int r = 1; r <= 3; ++r) EXPECT_EQ(BoxRow(r), "") << "box row " << r;
}

TEST_F(ReviewRootTest, TheWordAfterTheRootWordShowsItsContext) {
  ASSERT_EQ(ReviewRootAndZeta("NA"), kWaitingForKey);
  EXPECT_EQ(MainRow(5), " Word: zeta  (line 2)");
  EXPECT_EQ(BoxRow(2), "line 2");
}

TEST_F(ReviewRootTest, TheRootWordReviewsLikeAnyOther) {
  ASSERT_EQ(ReviewRootAndZeta("NAP"), kWaitingForKey);
  EXPECT_EQ(MainRow(5), " Word: root --> ***ADD***  (no line)");
  EXPECT_EQ(MainRow(9).substr(0, 5), "     ");
  for (int r = 1; r <= 3; ++r) EXPECT_EQ(BoxRow(r), "") << "box row " << r;
  EXPECT_EQ(AddCount, 1);
}

// A long name keeps its end, the file's own name, and loses its beginning.
TEST_F(ReviewTest, ALongDocumentNameEndsBeforeTheCounter) {
  WriteDocument(NumberedLines(1));
  DocName = "/HOME/SOMEONE/LETTERS/TO/THE/BANK/LETTER.TXT";
  AddUnknown("alpha", {1});
  ASSERT_EQ(RunReview(""), kWaitingForKey);
  EXPECT_EQ(MainRow(2), Row({{2, "Reviewing unknown words in ...TERS/TO/THE/BANK/LETTER.TXT:"},
                             {60, "Word 1 of 1"}}));
}

TEST_F(ReviewTest, ADocumentNameOfThirtyBytesFillsItsRowUpToTheCounter) {
  WriteDocument(NumberedLines(1));
  DocName = std::string(30, 'N');
  AddUnknown("alpha", {1});
  ASSERT_EQ(RunReview(""), kWaitingForKey);
  EXPECT_EQ(MainRow(2), " Reviewing unknown words in " + std::string(30, 'N') + ":Word 1 of 1");
}

TEST_F(ReviewTest, ACounterFillingItsRowLeavesTheFreeMemoryFigure) {
  WriteDocument(NumberedLines(1));
  for (int i = 0; i < 1000; ++i) AddUnknown("w" + std::to_string(1000 + i), {1});
  ASSERT_EQ(RunReview("L"), kWaitingForKey);
  EXPECT_EQ(MainRow(2).substr(59), "Word 1000 of 1000");
  EXPECT_NE(MainRow(3).find("k free ram."), std::string::npos);
}

// A counter of more than eight digits starts to the left of its column, where
// it ends at the row's end: it never runs on onto the free-memory row, and a
// shorter one after it leaves nothing of it behind.
TEST_F(ReviewTest, ACounterTooLongForItsColumnStaysOnItsRow) {
  WriteDocument(NumberedLines(1));
  for (int i = 0; i < 10000; ++i) AddUnknown("w" + std::to_string(10000 + i), {1});
  ASSERT_EQ(RunReview("LP"), kWaitingForKey);
  EXPECT_EQ(MainRow(2).substr(57), " Word 9999 of 10000");
  EXPECT_EQ(MainRow(3).find_first_not_of(' '), 59u) << MainRow(3);
}

// The letters of a long word and of its replacement, in a document of the
// code page and in a UTF-8 document, where the row is cut by characters.
struct LongWordCase {
  const char* name;
  TextCoding coding;
  std::string letter, replacement_letter;
};

const LongWordCase kLongWordCases[] = {
    {"code page", TextCoding::kCodePage, "w", "r"},
    {"UTF-8", TextCoding::kUtf8, "\u00e9", "\u00fc"},
};

class ReviewLongWordTest : public ReviewTest, public testing::WithParamInterface<LongWordCase> {
 protected:
  static std::string Word(int letters) { return Repeat(GetParam().letter, letters); }
  static std::string Replacement(int letters) {
    return Repeat(GetParam().replacement_letter, letters);
  }
  // A word of 60 letters on nine lines, before a short one.
  static int ReviewLongWord(const std::string& keys) {
    DocumentCoding = GetParam().coding;
    SetConsoleCoding(DocumentCoding);
    WriteDocument(NumberedLines(9));
    AddUnknown(Word(60), {1, 2, 3, 4, 5, 6, 7, 8, 9});
    AddUnknown("zeta", {2});
    return RunReview(keys);
  }
};

TEST_P(ReviewLongWordTest, ALongWordStaysOnItsRow) {
  ASSERT_EQ(ReviewLongWord(""), kWaitingForKey);
  EXPECT_EQ(MainRow(5), " Word: " + Word(52) + "...  (line 1...)");
  EXPECT_EQ(MainRow(6), "");
}

TEST_P(ReviewLongWordTest, ALongWordAndALongReplacementShareTheRow) {
  ASSERT_EQ(ReviewLongWord("C" + Replacement(50) + "\rP"), kWaitingForKey);
  EXPECT_EQ(StrText(UnknownList->replacement), Replacement(50));
  EXPECT_EQ(MainRow(5), " Word: " + Word(22) + "... --> " + Replacement(22) + "...  (line 1...)");
  EXPECT_EQ(MainRow(6), "");
  EXPECT_EQ(MainRow(7).substr(0, 5), " line");
}

TEST_P(ReviewLongWordTest, AShortReplacementLeavesTheLongWordTheRest) {
  ASSERT_EQ(ReviewLongWord("Cshort\rP"), kWaitingForKey);
  EXPECT_EQ(MainRow(5), " Word: " + Word(42) + "... --> short  (line 1...)");
}

INSTANTIATE_TEST_SUITE_P(Table, ReviewLongWordTest, testing::ValuesIn(kLongWordCases),
                         CaseName<LongWordCase>);

TEST_F(ReviewTest, ALongCorrectionLeavesTheMenuWhole) {
  WriteDocument(NumberedLines(3));
  AddUnknown("alpha", {1});
  AddUnknown("beta", {2});
  const std::string typed(126, 'c');
  ASSERT_EQ(RunReview("C" + typed + "\r"), kWaitingForKey);
  EXPECT_EQ(StrText(UnknownList->replacement), typed);
  // The entry keeps to its row, the window's last column left for the cursor.
  EXPECT_EQ(PausedActionRows().back(), "   Action? Correct.  New spelling: " + typed.substr(0, 40));
  EXPECT_EQ(MainRow(13), "   Action?");
  EXPECT_EQ(MainRow(14), "");
  ExpectWholeMenu();
}

// The correction's suggestions, from a dictionary beside the document. Each
// review run starts again at the first word.
class ReviewSuggestionTest : public ReviewFixture {
 protected:
  // The unknown word on line 1, beta on line 2, and the dictionary's words.
  void SetUpReview(std::string_view word, std::string_view dictionary) {
    WriteDocument(NumberedLines(2));
    DictName = DocFile.substr(0, DocFile.rfind('/') + 1) + "ORTHEX.DCT";
    WriteFile(DictName, dictionary);
    AddUnknown(word, {1});
    AddUnknown("beta", {2});
    FindSuggestions(word, DictName, UnknownList, expected_);
  }
  // The row as it shows the first count suggestions.
  std::string SuggestionRow(int count) const {
    std::string row = "   Suggested (Tab): ";
    for (int i = 0; i < count; ++i) row += (i ? ", " : "") + std::string(expected_.words[i].View());
    return row;
  }
  SuggestionList expected_;
};

TEST_F(ReviewSuggestionTest, StandAboveThePromptWhileTheCorrectionIsTyped) {
  SetUpReview("alpah", "alpha\nalps\nbeta\n");
  ASSERT_GT(expected_.count, 0);
  EXPECT_EQ(expected_.words[0].View(), "alpha");
  ASSERT_EQ(RunReview("C"), kWaitingForKey);
  EXPECT_EQ(MainRow(12), SuggestionRow(expected_.count));
  EXPECT_EQ(MainColours(12, 1, 21), std::string(20, 'a') + "e");
  EXPECT_EQ(MainRow(13), "   Action? Correct.  New spelling:");
  EXPECT_EQ(WhereY(), 13);
}

TEST_F(ReviewSuggestionTest, TabTakesOneAndTheRowIsBlankAgainAfterTheEntry) {
  SetUpReview("alpah", "alpha\nalps\nbeta\n");
  ASSERT_EQ(RunReview("C\t\r"), kWaitingForKey);
  EXPECT_EQ(StrText(UnknownList->replacement), "alpha");
  EXPECT_EQ(MainRow(12), "");
  EXPECT_EQ(MainRow(5), " Word: beta  (line 2)");
}

// Ten words of 14 letters: three fit on the row after its head, and Tab and
// Shift-Tab go round those three.
TEST_F(ReviewSuggestionTest, OnlyThoseThatFitAreShownAndTaken) {
  std::string dictionary;
  for (char c = 'a'; c <= 'j'; ++c) dictionary += std::string("abcdefghijklm") + c + "\n";
  SetUpReview("abcdefghijklm", dictionary);
  ASSERT_EQ(expected_.count, 10);
  ASSERT_EQ(RunReview("C"), kWaitingForKey);
  EXPECT_EQ(MainRow(12), SuggestionRow(3));
  ASSERT_EQ(RunReview("C\t\t\t\t\r"), kWaitingForKey);
  EXPECT_EQ(StrText(UnknownList->replacement), expected_.words[0].View());
  ASSERT_EQ(RunReview("C" + std::string("\0\x0f\r", 3)), kWaitingForKey);
  EXPECT_EQ(StrText(UnknownList->replacement), expected_.words[2].View());
}

TEST_F(ReviewSuggestionTest, NoneWhenNoWordIsNearAndTabIsIgnored) {
  SetUpReview("alpah", "zebra\n");
  ASSERT_EQ(expected_.count, 0);
  ASSERT_EQ(RunReview("C"), kWaitingForKey);
  EXPECT_EQ(MainRow(12), "   Suggested (Tab): none");
  ASSERT_EQ(RunReview("C\tab\t\r"), kWaitingForKey);
  EXPECT_EQ(StrText(UnknownList->replacement), "ab");
}

// Ten words of 13 two-byte letters and one more: three fit on the row by the
// cells they take, not by their bytes, and Tab takes each whole.
TEST_F(ReviewSuggestionTest, AUtf8DocumentsSuggestionsAreItsCharacters) {
  DocumentCoding = TextCoding::kUtf8;
  SetConsoleCoding(DocumentCoding);
  const std::string letters = Repeat("\u00e9", 13);
  std::string dictionary;
  for (char c = 'a'; c <= 'j'; ++c) dictionary += letters + c + "\n";
  SetUpReview(letters, dictionary);
  ASSERT_EQ(expected_.count, 10);
  ASSERT_EQ(RunReview("C"), kWaitingForKey);
  EXPECT_EQ(MainRow(12), SuggestionRow(3));
  ASSERT_EQ(RunReview("C\t\t\r"), kWaitingForKey);
  EXPECT_EQ(StrText(UnknownList->replacement), expected_.words[1].View());
}

// A suggestion is shown and taken as the entry takes typed text: in a UTF-8
// entry as it is (a Latin-1 line, which would lose its byte there, is no
// suggestion), in a code-page entry as the code page's byte for each
// character, and a word with a character the code page lacks is none there; a
// line with a control code, which no key types, is none either.
TEST_F(ReviewSuggestionTest, ASuggestionIsShownAndTakenAsTypedTextWouldBe) {
  struct Case {
    TextCoding coding;
    const char* word;
    const char* dictionary;
    int found;
    const char* taken;
  } cases[] = {
      {TextCoding::kUtf8, "caf\u00e9e", "caf\xe9\ncaf\u00e9\n", 1, "caf\u00e9"},
      {TextCoding::kCodePage, "alpah", "alp\tha\nalpha\nalpha\x1b\nalpha\x7f\n", 1, "alpha"},
      {TextCoding::kCodePage, "colle", "coll\u00e9\ncolli\u0142\n", 2, "coll\x82"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    // Each case a review of its own, as a test would be.
    TearDown();
    SetUp();
    DocumentCoding = c.coding;
    SetConsoleCoding(DocumentCoding);
    SetUpReview(c.word, c.dictionary);
    ASSERT_EQ(expected_.count, c.found);
    ASSERT_EQ(RunReview("C"), kWaitingForKey);
    EXPECT_EQ(MainRow(12), std::string("   Suggested (Tab): ") + c.taken);
    ASSERT_EQ(RunReview("C\t\t\r"), kWaitingForKey);
    EXPECT_EQ(StrText(UnknownList->replacement), c.taken);
  }
}

}  // namespace
