#include "dictionary/check.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "dictionary/dictionary_fixture.h"
#include "dictionary/language_rules.h"
#include "support/files/located_names.h"
#include "support/screen/console.h"
#include "testkit/case_name.h"
#include "testkit/fake_console.h"
#include "testkit/quiet_run.h"
#include "testkit/run_end.h"
#include "testkit/temp_dir.h"
#include "words/review_records.h"
#include "words/scan.h"

namespace {

// Absolute rows of the check box's window (columns 9 to 67, rows 16 to 21).
constexpr int kNameRow = 17;
constexpr int kHeadingsRow = 19;
constexpr int kCountsRow = 20;

class CheckTest : public DictionaryTest {
 protected:
  // Makes SortedWords hold the words in the order given.
  void SetSortedWords(const std::vector<std::string>& words) {
    WordLink** tail = &SortedWords;
    for (const std::string& w : words) {
      *tail = NewReviewEntry(MakeWordNode(w), nullptr);
      tail = &(*tail)->next;
    }
  }

  // The check as the scan leaves the screen: white on blue.
  void RunCheck() {
    TextAttr = 0x1F;
    CheckDictionary();
  }
};

std::string UnknownWords() {
  std::string words;
  for (ReviewEntry* e = UnknownList; e; e = e->next) {
    if (!words.empty()) words += ' ';
    words += WordText(e->word);
  }
  return words;
}

// The three figures of the counts row: lines read, known, unknown.
std::vector<int> ShownCounts() {
  std::istringstream row(ScreenText(9, 67, kCountsRow));
  std::vector<int> counts(3, -1);
  row >> counts[0] >> counts[1] >> counts[2];
  return counts;
}

struct MergeCase {
  const char* name;
  std::string dictionary;
  std::vector<std::string> words;
  const char* unknown;
  std::vector<int> counts;  // lines read, known, unknown
};

const MergeCase kMergeCases[] = {
    {"trailing blanks are removed", "apple   \n", {"apple"}, "", {1, 1, 0}},
    {"a leading blank stays", " apple\n", {"apple"}, "apple", {1, 0, 1}},
    {"a tab stays", "apple\t\n", {"apple"}, "apple", {1, 0, 1}},
    {"an upper-case letter inside never matches", "apPle\n", {"apple"}, "apple", {1, 0, 1}},
    {"an upper-case first letter is passed over",
     "Apple\nbee\n",
     {"apple", "bee"},
     "apple",
     {2, 1, 1}},
    {"empty lines and blank lines are counted", "\n\n   \nant\n", {"ant"}, "", {4, 1, 0}},
    {"a duplicate line is harmless", "ant\nant\nbee\n", {"ant", "bee"}, "", {3, 2, 0}},
    {"out of order", "bee\nant\n", {"ant", "bee"}, "ant", {1, 1, 1}},
    {"words after the last line are unknown",
     "ant\nbee\n",
     {"ant", "cat", "dog"},
     "cat dog",
     {2, 1, 2}},
    {"reading stops at the last word's line", "ant\nbee\ncat\ndog\n", {"bee"}, "", {2, 1, 0}},
    {"a 26 at a line start ends the dictionary",
     "ant\n\x1a"
     "bee\n",
     {"ant", "bee"},
     "bee",
     {1, 1, 1}},
    {"a 26 inside a line is part of that line",
     "ant\x1a"
     "bee\n",
     {"ant", "bee"},
     "ant bee",
     {1, 0, 2}},
    {"an empty dictionary", "", {"root", "zebra"}, "root zebra", {0, 0, 2}},
    {"CR LF and a last line without its end", "ant\r\nbee", {"ant", "bee"}, "", {2, 2, 0}},
    {"lines ended by CR LF", "ant\r\nbee \r\ncow\r\n", {"bee", "cat", "cow"}, "cat", {3, 2, 1}},
    {"a line that begins as the word does", "cab\ncable\ncables\n", {"cable"}, "", {2, 1, 0}},
    {"a longer line with the word's first eight bytes",
     "abcdefghij\nabcdefghijk\n",
     {"abcdefghijk"},
     "",
     {2, 1, 0}},
    {"a line of byte 255 ends the walk",
     "ant\n\xff\nzebra\n",
     {"ant", "zebra"},
     "zebra",
     {2, 1, 1}},
    {"a long line is one line", std::string(300, 'a') + "\nb\n", {"b"}, "", {2, 1, 0}},
    {"a 100 KB line is one line", "a\n" + std::string(100000, 'a') + "\nb\n", {"b"}, "", {3, 1, 0}},
    {"a long line matches no word and the words after it are known",
     "ant\napple" + std::string(300, 'x') + "\nbee\ncat\n",
     {"ant", "apple", "bee", "cat"},
     "apple",
     {4, 3, 1}},
    // A word longer than 255 letters is recorded by its first 255.
    {"a long word's first 255 letters",
     std::string(255, 'a') + "\n",
     {std::string(255, 'a')},
     "",
     {1, 1, 0}},
    {"a long line's trailing blanks are removed",
     "apple" + std::string(300, ' ') + "\nbee\n",
     {"apple", "bee"},
     "",
     {2, 2, 0}},
};

class CheckMergeTest : public CheckTest, public testing::WithParamInterface<MergeCase> {};

TEST_P(CheckMergeTest, MergesWordsAgainstTheDictionaryLines) {
  const MergeCase& c = GetParam();
  WriteDictionary(c.dictionary);
  SetSortedWords(c.words);
  AddCount = ChangeCount = 7;
  RunCheck();
  EXPECT_EQ(UnknownWords(), c.unknown);
  EXPECT_EQ(ShownCounts(), c.counts);
  EXPECT_EQ(UnknownCount, c.counts[2]);
  EXPECT_EQ(AddCount, 0);
  EXPECT_EQ(ChangeCount, 0);
  for (ReviewEntry* e = UnknownList; e; e = e->next) {
    ASSERT_NE(e->replacement, nullptr);
    EXPECT_EQ(StrText(e->replacement), "");
  }
}

// Lines below every word of the cases, of bytes (2 or more) in all: lines of
// "0", after one of "00" where the count is odd; bytes / 2 lines.
std::string LinesBelowEveryWord(size_t bytes) {
  std::string lines = bytes % 2 ? "00\n" : "";
  while (lines.size() < bytes) lines += "0\n";
  return lines;
}

// The walk takes its lines by their marks in blocks of 64 bytes, as far as
// the last block it may mark before the end of its buffer's data, and passes
// the lines below a word without taking them. Behind lines below every word,
// the case's lines fall at every place in a block and around the end of the
// first buffer's data (20000 bytes); a 26 and more bytes after a case's last
// line end leave the dictionary as it is, and put its last lines in blocks
// that may be marked.
TEST_P(CheckMergeTest, MergesTheSameBehindLinesBelowEveryWord) {
  const MergeCase& c = GetParam();
  SetSortedWords(c.words);
  const bool ends_a_line = c.dictionary.empty() || c.dictionary.back() == '\n';
  std::string after = ends_a_line ? "\x1a" : "";
  for (int i = 0; ends_a_line && i < 50; ++i) after += "~\n";
  std::vector<size_t> fillers;
  for (size_t bytes = 2; bytes <= 66; ++bytes) fillers.push_back(bytes);
  for (size_t bytes = 19800; bytes <= 20002; ++bytes) fillers.push_back(bytes);
  for (size_t bytes : fillers) {
    SCOPED_TRACE(bytes);
    WriteDictionary(LinesBelowEveryWord(bytes) + c.dictionary + after);
    RunCheck();
    ASSERT_EQ(UnknownWords(), c.unknown);
    const int lines_below = static_cast<int>(bytes / 2);
    ASSERT_EQ(ShownCounts(),
              (std::vector<int>{c.counts[0] + lines_below, c.counts[1], c.counts[2]}));
  }
}

INSTANTIATE_TEST_SUITE_P(Table, CheckMergeTest, testing::ValuesIn(kMergeCases),
                         CaseName<MergeCase>);

TEST_F(CheckTest, DrawsTheBoxWithItsTextsAndColours) {
  WriteDictionary("ant\nbee\n");
  SetSortedWords({"ant", "root"});
  RunCheck();
  EXPECT_EQ(ScreenText(8, 69, 15), "\xd5" + std::string(60, '\xcd') + "\xb8");
  EXPECT_EQ(ScreenText(8, 69, 22), "\xd4" + std::string(60, '\xcd') + "\xbe");
  for (int y = 16; y <= 21; ++y) {
    EXPECT_EQ(ScreenText(8, 8, y), "\xb3");
    EXPECT_EQ(ScreenText(69, 69, y), "\xb3");
  }
  EXPECT_EQ(ForegroundRow(15).substr(7, 62), std::string(62, '7'));
  EXPECT_EQ(BackgroundRow(15).substr(7, 62), std::string(62, '1'));

  std::string name_line = " Checking dictionary " + DictName + ":";
  EXPECT_EQ(ScreenText(9, 8 + name_line.size(), kNameRow), name_line);
  EXPECT_EQ(ForegroundRow(kNameRow).substr(8, name_line.size()),
            std::string(name_line.size(), 'f'));
  EXPECT_EQ(ScreenText(9, 64, kHeadingsRow),
            "     Dictionary words      Known words     Unknown words");
  EXPECT_EQ(ForegroundRow(kHeadingsRow).substr(8, 56), std::string(56, 'a'));
  EXPECT_EQ(ScreenText(9, 59, kCountsRow),
            std::string(14, ' ') + "2" + std::string(19, ' ') + "1" + std::string(15, ' ') + "1");
  EXPECT_EQ(ForegroundRow(kCountsRow).substr(8, 51), std::string(51, 'e'));
  EXPECT_EQ(WhereX(), 52);
  EXPECT_EQ(WhereY(), kCountsRow - 15);
  EXPECT_EQ(TextAttr, 0x1F);
}

std::string CountsRow(int lines, int known, int unknown) {
  std::ostringstream row;
  row.width(15);
  row << lines;
  row.width(20);
  row << known;
  row.width(16);
  row << unknown;
  return row.str();
}

struct ShowingCase {
  const char* name;
  int lines;
  std::vector<int> shown_lines;  // the lines-read figure of each showing
};

const ShowingCase kShowingCases[] = {
    {"an empty dictionary: only at the end", 0, {0}},
    {"one line", 1, {0, 1}},
    {"1000 lines", 1000, {0, 1000}},
    {"1001 lines", 1001, {0, 1000, 1001}},
    {"2500 lines", 2500, {0, 1000, 2000, 2500}},
};

class CheckShowingTest : public CheckTest, public testing::WithParamInterface<ShowingCase> {};

TEST_P(CheckShowingTest, ShowsTheCountsBeforeEachThousandLinesAndAtTheEnd) {
  const ShowingCase& c = GetParam();
  std::string dictionary;
  for (int i = 0; i < c.lines; ++i) dictionary += "a" + std::to_string(10000 + i) + "\n";
  WriteDictionary(dictionary);
  SetSortedWords({"b"});
  RecordRowAtEachShowing(9, 59, kCountsRow);
  RunCheck();
  std::vector<std::string> expected;
  for (int lines : c.shown_lines) expected.push_back(CountsRow(lines, 0, 0));
  expected.back() = CountsRow(c.lines, 0, 1);
  // The wait shows the screen once more, with the final counts.
  expected.push_back(expected.back());
  EXPECT_EQ(RecordedRows(), expected);
}

INSTANTIATE_TEST_SUITE_P(Table, CheckShowingTest, testing::ValuesIn(kShowingCases),
                         CaseName<ShowingCase>);

TEST_F(CheckTest, EndsTheRunWhenTheDictionaryCannotBeOpened) {
  DictName = PathOf("MISSING.DCT");
  SetSortedWords({"root"});
  EXPECT_EQ(ExitCodeOf([] { CheckDictionary(); }), 2);  // file not found
  EXPECT_EQ(ScreenText(9, 36, kCountsRow), " Can't open dictionary file.");
  EXPECT_EQ(ForegroundRow(kCountsRow).substr(8, 28), std::string(28, 'e'));
}

}  // namespace

namespace {

// The user's own list is read after the dictionary: its words are known, and
// its lines are no part of the dictionary's count.
// The index's root word is the document's only when it holds "root": a
// dictionary without it (French, German, ...) reports no word that the
// document lacks.
TEST(CheckRootTest, TheIndexsRootIsUnknownOnlyWhenTheDocumentHoldsIt) {
  struct Case {
    const char* name;
    const char* document;
    const char* unknown;
  } cases[] = {
      {"a document without root", "Une lettre\n", ""},
      {"a document with root", "Une root lettre\n", "root"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir dir;
    WriteFile(dir.File("LETTRE.TXT"), c.document);
    WriteFile(dir.File("ORTHEX.DCT"), "lettre\nune\n");
    StartQuietRun(dir.File("LETTRE.TXT"), dir.File("ORTHEX.DCT"));
    ScanDocument();
    CheckDictionary();
    EXPECT_EQ(UnknownWords(), c.unknown);
    EXPECT_EQ(UnknownCount, c.unknown[0] ? 1 : 0);
  }
}

TEST_F(CheckTest, TheUsersOwnListIsReadAfterTheDictionary) {
  WriteDictionary("bee\ncat\n");
  struct Case {
    const char* name;
    const char* list;  // nullptr: no list
    const char* unknown;
    std::vector<int> counts;
  } cases[] = {
      {"no list", nullptr, "ant dog emu", {2, 2, 3}},
      {"an empty list", "", "ant dog emu", {2, 2, 3}},
      {"a list with some of the words", "ant\r\nemu   \r\nzebra\r\n", "dog", {2, 4, 1}},
      {"a list with words the document lacks", "aardvark\nbat\n", "ant dog emu", {2, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetReviewRecords();
    UserList = PathOf("own.DCT");
    std::remove(UserList.c_str());
    if (c.list) WriteFile(UserList, c.list);
    SetSortedWords({"ant", "bee", "cat", "dog", "emu"});
    RunCheck();
    EXPECT_EQ(UnknownWords(), c.unknown);
    EXPECT_EQ(ShownCounts(), c.counts);
  }
}

}  // namespace

namespace {

// A word that begins with an elision is known when the rest of it is, in the
// dictionary or the user's own list; the rest alone must be a word.
TEST_F(CheckTest, AWordAfterAnElisionIsLookedUpAlone) {
  WriteDictionary("bee\ncat\nroot\n");
  UserList = PathOf("own.DCT");
  WriteFile(UserList, "ant\n");
  Language.elisions = {"l'", "qu'"};
  SetSortedWords({"d'cat", "l'", "l'ant", "l'cat", "l'dog", "qu'bee", "root"});
  RunCheck();
  EXPECT_EQ(UnknownWords(), "d'cat l' l'dog");
  EXPECT_EQ(ShownCounts(), (std::vector<int>{3, 4, 3}));
}

}  // namespace
