#include "dictionary/update.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "dictionary/check.h"
#include "dictionary/dictionary_fixture.h"
#include "support/files/document_coding.h"
#include "support/files/located_names.h"
#include "support/files/rewrite.h"
#include "support/memory/heap_strings.h"
#include "support/platform/signals.h"
#include "support/platform/syscalls.h"
#include "support/screen/console.h"
#include "support/screen/screen_layout.h"
#include "testkit/case_name.h"
#include "testkit/fake_console.h"
#include "testkit/run_end.h"
#include "testkit/syscall_faults.h"
#include "testkit/temp_dir.h"
#include "words/review_records.h"

namespace {

// Absolute rows of the update's report in the inner window (rows 2 to 24).
constexpr int kBackupRow = 3;
constexpr int kAddingRow = 4;
constexpr int kProgressRow = 5;
constexpr int kAddRow = 6;

// A word of UnknownList and its replacement.
using Entry = std::pair<std::string, std::string>;
const std::string kAdd(kAddMarker);

class UpdateTest : public DictionaryTest {
 protected:
  void SetEntries(const std::vector<Entry>& entries) {
    ReviewEntry** tail = &UnknownList;
    for (const auto& [word, replacement] : entries) {
      ReviewEntry* e = NewReviewEntry(MakeWordNode(word), nullptr);
      savestr(e->replacement, replacement);
      *tail = e;
      tail = &e->next;
    }
  }

  // The update as the review leaves the screen: the inner window, white on blue.
  void RunUpdate() {
    DocName = "LETTER.TXT";
    AddCount = 1;
    TextAttr = 0x1F;
    Window(kMainWindow);
    ClrScr();
    ResetRewrites();
    UpdateDictionary();
  }
};

struct MergeCase {
  const char* name;
  std::string old_dictionary;
  std::vector<Entry> entries;
  std::string new_dictionary;
  const char* final_counts;
};

const MergeCase kMergeCases[] = {
    {"between two lines",
     "apple\ncherry\n",
     {{"banana", kAdd}},
     "apple\nbanana\ncherry\n",
     "   3 dictionary words, 1 words added"},
    {"before the first line",
     "bee\ncat\n",
     {{"ant", kAdd}},
     "ant\nbee\ncat\n",
     "   3 dictionary words, 1 words added"},
    {"after the last line",
     "ant\nbee\n",
     {{"cat", kAdd}, {"dog", kAdd}},
     "ant\nbee\ncat\ndog\n",
     "   4 dictionary words, 2 words added"},
    {"an empty dictionary",
     "",
     {{"ant", kAdd}, {"bee", kAdd}},
     "ant\nbee\n",
     "   2 dictionary words, 2 words added"},
    {"entries not added",
     "ant\ncat\n",
     {{"bee", ""}, {"cow", "cows"}, {"dog", "[dog]"}},
     "ant\ncat\n",
     "   2 dictionary words, 0 words added"},
    {"trailing blanks go, empty lines stay",
     "ant   \n\n   \ncat\n",
     {{"bee", kAdd}},
     "ant\n\n\nbee\ncat\n",
     "   5 dictionary words, 1 words added"},
    {"the bytes from a 26 at a line start follow unchanged",
     "ant\n\x1a"
     "cat\r\x1a\nant",
     {{"bee", kAdd}, {"cow", kAdd}},
     "ant\nbee\ncow\n\x1a"
     "cat\r\x1a\nant",
     "   3 dictionary words, 2 words added"},
    {"a 26 inside a line is part of that line, and stays",
     "ant\x1a"
     "cat\n",
     {{"bee", kAdd}},
     "ant\x1a"
     "cat\nbee\n",
     "   2 dictionary words, 1 words added"},
    {"a long line comes out whole in its place",
     "ant\napple" + std::string(300, 'x') + "  \ncat\n",
     {{"apple", kAdd}, {"bee", kAdd}},
     "ant\napple\napple" + std::string(300, 'x') + "\nbee\ncat\n",
     "   5 dictionary words, 2 words added"},
    {"a 100 KB line comes out whole",
     "ant\n" + std::string(100000, 'b') + "\n",
     {{"bee", kAdd}},
     "ant\n" + std::string(100000, 'b') + "\nbee\n",
     "   3 dictionary words, 1 words added"},
    {"a lone CR stays in its line; the words added end as the first line",
     "an\rt\r\r\ncat\n",
     {{"bee", kAdd}},
     "an\rt\r\r\nbee\r\ncat\n",
     "   3 dictionary words, 1 words added"},
    {"out of order: before the first greater line met",
     "cat\nbee\n",
     {{"bee", kAdd}},
     "bee\ncat\nbee\n",
     "   3 dictionary words, 1 words added"},
    {"a line equal to a word is written once",
     "ant\nbee\ndog\n",
     {{"bee", kAdd}, {"cat", kAdd}},
     "ant\nbee\ncat\ndog\n",
     "   4 dictionary words, 1 words added"},
    {"a line equal to the last word",
     "ant\nbee\n",
     {{"bee", kAdd}},
     "ant\nbee\n",
     "   2 dictionary words, 0 words added"},
    {"a line of byte 255 is an ordinary line",
     "ant\n\xff\nzoo\n",
     {{"bee", kAdd}, {"zzz", kAdd}},
     "ant\nbee\nzzz\n\xff\nzoo\n",
     "   5 dictionary words, 2 words added"},
    {"a CR LF dictionary gets CR LF for its words",
     "ant\r\ncat\r\n",
     {{"bee", kAdd}, {"dog", kAdd}},
     "ant\r\nbee\r\ncat\r\ndog\r\n",
     "   4 dictionary words, 2 words added"},
    {"a last line without its end stays so",
     "ant\r\ncat",
     {{"bee", kAdd}},
     "ant\r\nbee\r\ncat",
     "   3 dictionary words, 1 words added"},
    {"a word after a last line without its end gives it one",
     "ant\r\ncat",
     {{"dog", kAdd}},
     "ant\r\ncat\r\ndog\r\n",
     "   3 dictionary words, 1 words added"},
    {"a first line without an end: the words added end in LF",
     "cat",
     {{"ant", kAdd}, {"dog", kAdd}},
     "ant\ncat\ndog\n",
     "   3 dictionary words, 2 words added"},
};

class UpdateMergeTest : public UpdateTest, public testing::WithParamInterface<MergeCase> {};

TEST_P(UpdateMergeTest, MergesTheAddedWordsIntoTheOldLines) {
  const MergeCase& c = GetParam();
  WriteDictionary(c.old_dictionary);
  SetEntries(c.entries);
  RunUpdate();
  EXPECT_EQ(ReadFile(DictName), c.new_dictionary);
  EXPECT_EQ(ReadFile(PathOf("ORTHEX.DC$")), c.old_dictionary);
  EXPECT_EQ(TrimmedRow(kProgressRow), "  " + std::string(c.final_counts));
}

INSTANTIATE_TEST_SUITE_P(Table, UpdateMergeTest, testing::ValuesIn(kMergeCases),
                         CaseName<MergeCase>);

TEST_F(UpdateTest, ReportsTheBackupAndEachAddedWord) {
  WriteDictionary("apple\ncherry\n");
  SetEntries({{"banana", kAdd}});
  RunUpdate();
  EXPECT_EQ(TrimmedRow(2), "");
  EXPECT_EQ(TrimmedRow(kBackupRow), "   Original dictionary saved in " + PathOf("ORTHEX.DC$"));
  EXPECT_EQ(TrimmedRow(kAddingRow), "   Adding new words to dictionary from LETTER.TXT:");
  EXPECT_EQ(TrimmedRow(kProgressRow), "     3 dictionary words, 1 words added");
  EXPECT_EQ(TrimmedRow(kAddRow), "     Add: banana");
  EXPECT_EQ(ForegroundRow(kBackupRow).substr(2, 30), std::string(30, 'f'));
  EXPECT_EQ(ForegroundRow(kAddingRow).substr(2, 30), std::string(30, 'f'));
  EXPECT_EQ(ForegroundRow(kProgressRow).substr(2, 30), std::string(30, '7'));
  EXPECT_EQ(ForegroundRow(kAddRow).substr(2, 30), std::string(30, '7'));
  EXPECT_EQ(WhereX(), 1);
  EXPECT_EQ(WhereY(), 6);
}

// The words of a UTF-8 document go in by the byte order of their UTF-8, after
// every ASCII word, and are reported as their characters.
TEST_F(UpdateTest, AddsAndReportsTheWordsOfAUtf8Document) {
  DocumentCoding = TextCoding::kUtf8;
  SetConsoleCoding(DocumentCoding);
  WriteDictionary("caf\u00e9\nzebra\n\u00e9t\u00e9\n");
  SetEntries({{"cafe", kAdd}, {"zo\u00eb", kAdd}, {"\u00e9cole", kAdd}});
  RunUpdate();
  EXPECT_EQ(ReadFile(DictName), "cafe\ncaf\u00e9\nzebra\nzo\u00eb\n\u00e9cole\n\u00e9t\u00e9\n");
  EXPECT_EQ(TrimmedRow(kAddRow), "     Add: \u00e9cole");
}

TEST_F(UpdateTest, AShorterAddedWordClearsTheLongerOneBeforeIt) {
  WriteDictionary("");
  SetEntries({{"elephant", kAdd}, {"fox", kAdd}});
  RunUpdate();
  EXPECT_EQ(TrimmedRow(kAddRow), "     Add: fox");
}

TEST_F(UpdateTest, AtTheWindowBottomTheReportsScrollTheWindow) {
  WriteDictionary("bee\n");
  SetEntries({{"ant", kAdd}});
  DocName = "LETTER.TXT";
  AddCount = 1;
  TextAttr = 0x1F;
  Window(kMainWindow);
  ClrScr();
  GotoXY(1, 20);
  UpdateDictionary();
  // The progress row was the bottom row: the report pushed it up one, and the
  // line ends after the final counts once more.
  EXPECT_EQ(TrimmedRow(22), "     2 dictionary words, 1 words added");
  EXPECT_EQ(TrimmedRow(23), "     Add: ant");
  EXPECT_EQ(TrimmedRow(24), "");
}

// Ascending lines of six bytes each, the letter and 10000, 10001, ...
std::string NumberedLines(const std::string& letter, int count) {
  std::string lines;
  for (int i = 0; i < count; ++i) lines += letter + std::to_string(10000 + i) + "\n";
  return lines;
}

// The progress text of each showing of the progress row.
std::vector<std::string> ShownProgress() {
  std::vector<std::string> shown;
  for (const std::string& row : RecordedRows()) shown.push_back(row.substr(0, row.find("  ", 3)));
  return shown;
}

TEST_F(UpdateTest, ShowsTheProgressAtEachThousandLinesWritten) {
  WriteDictionary(NumberedLines("a", 2500));
  SetEntries({{"b", kAdd}});
  RecordRowAtEachShowing(3, 78, kProgressRow);
  RunUpdate();
  EXPECT_EQ(ShownProgress(), (std::vector<std::string>{"   1000 dictionary words, 0 words added",
                                                       "   2000 dictionary words, 0 words added"}));
  EXPECT_EQ(TrimmedRow(kProgressRow), "     2501 dictionary words, 1 words added");
  EXPECT_EQ(TrimmedRow(kAddRow), "     Add: b");
  EXPECT_EQ(ReadFile(DictName).substr(2500 * 7), "b\n");
}

TEST_F(UpdateTest, ShowsTheProgressAfterEachEntryBeforeTheFirstLine) {
  WriteDictionary("m\n");
  SetEntries({{"a", ""}, {"b", ""}, {"c", kAdd}});
  RecordRowAtEachShowing(3, 78, kProgressRow);
  RunUpdate();
  EXPECT_EQ(ShownProgress(), (std::vector<std::string>{"   0 dictionary words, 0 words added",
                                                       "   0 dictionary words, 0 words added"}));
  EXPECT_EQ(ReadFile(DictName), "c\nm\n");
}

// After the last entry the rest is copied with the progress tested before
// each line but the last, which the final counts follow at once.
TEST_F(UpdateTest, CopyingTheRestShowsNoProgressBeforeTheLastLine) {
  WriteDictionary(NumberedLines("b", 1001));
  SetEntries({{"a", ""}});
  RecordRowAtEachShowing(3, 78, kProgressRow);
  RunUpdate();
  // Once at the end of the step that retires "a", once before the first line.
  EXPECT_EQ(ShownProgress(), (std::vector<std::string>{"   0 dictionary words, 0 words added",
                                                       "   0 dictionary words, 0 words added"}));
  EXPECT_EQ(TrimmedRow(kProgressRow), "     1001 dictionary words, 0 words added");
}

TEST_F(UpdateTest, ThroughALinkRewritesTheFileItLeadsTo) {
  std::filesystem::create_directory(PathOf("real"));
  WriteFile(PathOf("real/ORTHEX.DCT"), "ant\ncat\n");
  std::filesystem::create_symlink(PathOf("real/ORTHEX.DCT"), PathOf("ORTHEX.DCT"));
  DictName = PathOf("ORTHEX.DCT");
  SetEntries({{"bee", kAdd}});
  RunUpdate();
  EXPECT_TRUE(std::filesystem::is_symlink(PathOf("ORTHEX.DCT")));
  EXPECT_EQ(ReadFile(PathOf("ORTHEX.DCT")), "ant\nbee\ncat\n");
  EXPECT_EQ(ReadFile(PathOf("real/ORTHEX.DC$")), "ant\ncat\n");
  EXPECT_EQ(TrimmedRow(kBackupRow), "   Original dictionary saved in " + PathOf("real/ORTHEX.DC$"));
}

// A list too long for its row keeps its end, the file's own name, as every
// name on the screens does, and leaves the rows below as they are.
TEST_F(UpdateTest, ANewListTooLongForItsRowKeepsItsEnd) {
  DictName = PathOf("ORTHEX.DCT");
  WriteFile(DictName, "apple\n");
  UserList = PathOf(std::string(60, 'd') + "/orthex/en.DCT");
  AddsToUserList = true;
  SetEntries({{"banana", kAdd}});
  RunUpdate();
  const std::string head = " New list of your own words made: ";
  EXPECT_EQ(
      TrimmedRow(kBackupRow),
      "  " + head + "..." + UserList.substr(UserList.size() - (kMainLineCells - head.size() - 3)));
  EXPECT_EQ(TrimmedRow(kAddingRow), "   Adding new words to dictionary from LETTER.TXT:");
}

// With the user's own list, the dictionary is only read: the first words make
// the list, holding only them; later ones are merged into it with a backup.
TEST_F(UpdateTest, TheUsersOwnListIsMadeAndThenMergedWithABackup) {
  std::filesystem::create_directory(PathOf("installed"));
  DictName = PathOf("installed/ORTHEX.DCT");
  WriteFile(DictName, "apple\ncherry\n");
  std::filesystem::permissions(DictName, std::filesystem::perms::owner_read);
  UserList = PathOf("home/orthex/en.DCT");
  AddsToUserList = true;
  SetEntries({{"banana", kAdd}, {"date", kAdd}});
  RunUpdate();
  EXPECT_EQ(ReadFile(UserList), "banana\ndate\n");
  EXPECT_EQ(TrimmedRow(kBackupRow), "   New list of your own words made: " + UserList);
  EXPECT_EQ(TrimmedRow(kAddingRow), "   Adding new words to dictionary from LETTER.TXT:");
  EXPECT_EQ(DictWritten, UserList);
  EXPECT_EQ(DictBackup, "");
  EXPECT_EQ(WordsAdded, 2);

  ResetUpdate();
  SetEntries({{"cherry", ""}, {"coconut", kAdd}});
  RunUpdate();
  EXPECT_EQ(ReadFile(UserList), "banana\ncoconut\ndate\n");
  EXPECT_EQ(ReadFile(PathOf("home/orthex/en.DC$")), "banana\ndate\n");
  EXPECT_EQ(TrimmedRow(kBackupRow),
            "   Original dictionary saved in " + PathOf("home/orthex/en.DC$"));
  EXPECT_EQ(DictBackup, PathOf("home/orthex/en.DC$"));
  EXPECT_EQ(ReadFile(DictName), "apple\ncherry\n");
  EXPECT_FALSE(FileExists(PathOf("installed/ORTHEX.DC$")));
}

TEST_F(UpdateTest, ARewriteThatCannotStartClaimsNoBackup) {
  WriteDictionary("apple\n");
  SetEntries({{"banana", kAdd}});
  // The new text cannot be made.
  FailCallsBy<&SyscallTable::open>(
      [](const char*, int flags, mode_t) { return flags & O_CREAT ? EACCES : 0; });
  int code = -1;
  StdoutOf([&] { code = ExitCodeOf([&] { RunUpdate(); }); });
  EXPECT_EQ(code, 5);
  for (int y = 2; y <= 24; ++y) EXPECT_EQ(TrimmedRow(y), "") << y;
  EXPECT_EQ(ReadFile(DictName), "apple\n");
}

TEST_F(UpdateTest, DoesNothingWhenNoWordWasChosenForAdding) {
  WriteDictionary("ant\n");
  WriteFile(PathOf("ORTHEX.DC$"), "old backup");
  SetEntries({{"bee", kAdd}});
  AddCount = 0;
  TextAttr = 0x1F;
  Window(kMainWindow);
  ClrScr();
  UpdateDictionary();
  EXPECT_EQ(ReadFile(DictName), "ant\n");
  EXPECT_EQ(ReadFile(PathOf("ORTHEX.DC$")), "old backup");
  for (int y = 2; y <= 24; ++y) EXPECT_EQ(TrimmedRow(y), "");
}

TEST_F(UpdateTest, ReplacesAnOldBackupAndASecondCheckFindsTheWords) {
  WriteDictionary("apple\ncherry\n");
  WriteFile(PathOf("ORTHEX.DC$"), "old backup");
  SetEntries({{"banana", kAdd}, {"date", kAdd}});
  RunUpdate();
  EXPECT_EQ(ReadFile(PathOf("ORTHEX.DC$")), "apple\ncherry\n");

  SortedWords = nullptr;
  WordLink** tail = &SortedWords;
  for (ReviewEntry* e = UnknownList; e; e = e->next) {
    *tail = NewReviewEntry(e->word, nullptr);
    tail = &(*tail)->next;
  }
  CheckDictionary();
  EXPECT_EQ(UnknownCount, 0);
}

// Killed at any call of the update, the dictionary's name holds the whole old
// or the whole new dictionary; the next run leaves nothing of the killed run
// beside it, and its update keeps that dictionary whole as its backup.
TEST_F(UpdateTest, KilledAtAnyCallTheNextRunLosesNothing) {
  // Long enough for more than one read and one write of a 20000-byte buffer.
  const std::string old_dictionary = NumberedLines("b", 3000);
  const std::string new_dictionary = "a\n" + old_dictionary + "c\n";
  const std::string backup = PathOf("ORTHEX.DC$");
  SetEntries({{"a", kAdd}, {"c", kAdd}});
  auto place = [&] {
    WriteDictionary(old_dictionary);
    WriteFile(backup, "old backup");
  };
  auto next_run = [&](int nth) {
    SCOPED_TRACE("killed at call " + std::to_string(nth));
    std::string held = ReadFile(DictName);
    EXPECT_TRUE(held == old_dictionary || held == new_dictionary) << held.size() << " bytes";
    ClearLeftovers(DictName);
    EXPECT_FALSE(FileExists(NewTextName(DictName)));
    RunUpdate();
    EXPECT_EQ(ReadFile(backup), held);
    EXPECT_EQ(ReadFile(DictName), new_dictionary);
    return !HasFailure();
  };
  // Every call of the rewrite, two reads and two writes of the buffers among
  // them.
  EXPECT_GT(KillAtEveryCall(
                place, [&] { RunUpdate(); }, next_run),
            25);
}

// The lock of the dictionary is held elsewhere for the first two tries: the
// update waits, saying so, and then merges into the dictionary that the other
// run left.
TEST_F(UpdateTest, WaitsForAnotherRunsUpdateAndMergesIntoItsResult) {
  WriteDictionary("ant\ncat\n");
  AddFault({.call = "flock", .error = EWOULDBLOCK});
  AddFault({.call = "flock", .nth = 2, .error = EWOULDBLOCK, .meanwhile = [] {
              WriteFile(DictName, "ant\r\nbee\r\ncat\r\n");
            }});
  SetEntries({{"bee", kAdd}, {"dog", kAdd}});
  // The note stands where the report begins, and goes before it.
  RecordRowAtEachShowing(3, 78, kBackupRow - 1);
  RunUpdate();
  ASSERT_FALSE(RecordedRows().empty());
  EXPECT_EQ(RecordedRows()[0].substr(0, 43),
            " Waiting for another run to finish with " + DictName.substr(0, 3));
  EXPECT_EQ(TrimmedRow(kBackupRow - 1), "");
  EXPECT_EQ(TrimmedRow(kAddingRow), "   Adding new words to dictionary from LETTER.TXT:");
  EXPECT_EQ(ReadFile(DictName), "ant\r\nbee\r\ncat\r\ndog\r\n");
  EXPECT_EQ(ReadFile(PathOf("ORTHEX.DC$")), "ant\r\nbee\r\ncat\r\n");
  EXPECT_EQ(TrimmedRow(kProgressRow), "     4 dictionary words, 1 words added");
}

// Another run holds the dictionary past the wait, or a signal ends the wait:
// the dictionary and its old backup stay as they are, and the words to add
// are kept beside it, one a line; the signal has not acted yet.
TEST_F(UpdateTest, AWaitThatEndsFirstKeepsTheWordsBesideTheDictionary) {
  struct Case {
    const char* name;
    int signal;  // 0: the wait runs out of time
    bool earlier_words;
  } cases[] = {
      {"an interrupt", SIGINT, false},
      {"a hangup", SIGHUP, false},
      {"out of time", 0, false},
      {"out of time again, beside words kept before", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetUpdate();
    WriteDictionary("ant\ncat\n");
    WriteFile(PathOf("ORTHEX.DC$"), "old backup");
    const std::string kept = DictName + ".orx-words";
    std::filesystem::remove(kept);
    if (c.earlier_words) WriteFile(kept, "emu\n");
    int tries = 0;
    ClearFaults();
    AddFault({.call = "flock", .error = EWOULDBLOCK, .from_then_on = true, .meanwhile = [&] {
                if (++tries == 3 && c.signal) NoteInterrupt(c.signal);
              }});
    SetEntries({{"bee", kAdd}, {"cow", ""}, {"dog", kAdd}});
    RunUpdate();
    ClearFaults();
    EXPECT_EQ(DictWaitSignal, c.signal);
    EXPECT_EQ(PendingInterrupt(), 0);
    // Signalled, the wait ends at once; else after about 30 s of 100 ms pauses.
    EXPECT_EQ(tries, c.signal ? 3 : 301);
    EXPECT_EQ(ReadFile(DictName), "ant\ncat\n");
    EXPECT_EQ(ReadFile(PathOf("ORTHEX.DC$")), "old backup");
    EXPECT_FALSE(FileExists(NewTextName(DictName)));
    EXPECT_EQ(DictWordsKept, c.earlier_words ? kept + "1" : kept);
    EXPECT_EQ(ReadFile(DictWordsKept), "bee\ndog\n");
    struct stat st;
    ASSERT_EQ(stat(DictWordsKept.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    if (c.earlier_words) {
      EXPECT_EQ(ReadFile(kept), "emu\n");
    }
    EXPECT_EQ(WordsAdded, 2);
    EXPECT_EQ(DictBackup, "");
    std::filesystem::remove(DictWordsKept);
    UnknownList = nullptr;
  }
}

// The words earlier runs kept beside the dictionary go in with this run's, in
// their places, each once, whatever order the lists hold them in; the lists
// are erased once the dictionary is written.
TEST_F(UpdateTest, WordsKeptByEarlierRunsGoInWithThisRunsWords) {
  WriteDictionary("ant\ncat\n");
  const std::string first = DictName + ".orx-words", second = DictName + ".orx-words1";
  WriteFile(first, "emu\nbee\n");
  WriteFile(second, "cat\nfox  \n\n");
  SetEntries({{"bee", kAdd}, {"cow", ""}, {"dog", kAdd}});
  RunUpdate();
  EXPECT_EQ(ReadFile(DictName), "ant\nbee\ncat\ndog\nemu\nfox\n");
  EXPECT_EQ(ReadFile(PathOf("ORTHEX.DC$")), "ant\ncat\n");
  EXPECT_EQ(WordsAdded, 4);
  EXPECT_EQ(TrimmedRow(kProgressRow), "     6 dictionary words, 4 words added");
  EXPECT_EQ(TrimmedRow(kAddRow), "     Add: fox");
  EXPECT_FALSE(FileExists(first));
  EXPECT_FALSE(FileExists(second));
  EXPECT_EQ(DictListsMerged, (std::vector<std::string>{first, second}));
}

}  // namespace

// Another program saves the dictionary by a rename right before the merged
// text would take its place, the first `times` times: the words are merged
// again into the dictionary as it is then; one that keeps changing is left as
// the other program made it, and the merged text is kept beside it.
int SavesLeft = 0;
int SavesMade = 0;
std::string SavedDictionary;

int Swaps = 0;

// Each save comes before a swap that would put the merged text in place, not
// before the swap back.
int SavedMeanwhile(const char* a, const char* b) {
  if (Swaps++ % 2 == 0 && SavesLeft > 0) {
    --SavesLeft;
    const std::string text = "ant\nbee\nelk" + std::to_string(++SavesMade) + "\n";
    WriteFile(SavedDictionary + ".swp", text);
    rename((SavedDictionary + ".swp").c_str(), SavedDictionary.c_str());
  }
  return RealSyscalls.rename_exchange(a, b);
}

TEST_F(UpdateTest, ADictionaryChangedMeanwhileGetsTheWordsMergedAgain) {
  for (int times : {1, 5}) {
    SCOPED_TRACE(std::to_string(times) + " saves");
    ResetUpdate();
    WriteDictionary("ant\ncat\n");
    unlink(PathOf("ORTHEX.DC$").c_str());
    unlink((DictName + ".orx").c_str());
    SavedDictionary = DictName;
    SavesLeft = times;
    SavesMade = Swaps = 0;
    Sys.rename_exchange = SavedMeanwhile;
    UnknownList = nullptr;
    SetEntries({{"bee", kAdd}, {"dog", kAdd}});
    RunUpdate();
    const std::string last = "ant\nbee\nelk" + std::to_string(times) + "\n";
    if (times == 1) {
      EXPECT_EQ(ReadFile(DictName), "ant\nbee\ndog\nelk1\n");
      EXPECT_EQ(ReadFile(DictBackup), last);
      EXPECT_EQ(DictKept, "");
      EXPECT_EQ(WordsAdded, 1);
    } else {
      EXPECT_EQ(ReadFile(DictName), last);
      EXPECT_EQ(DictKept, DictName + ".orx");
      EXPECT_EQ(ReadFile(DictKept), "ant\nbee\ndog\nelk4\n");
      EXPECT_EQ(DictBackup, "");
      EXPECT_FALSE(FileExists(PathOf("ORTHEX.DC$")));
    }
    EXPECT_FALSE(FileExists(NewTextName(DictName)));
  }
}
