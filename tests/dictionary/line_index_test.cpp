#include "dictionary/line_index.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "dictionary/check.h"
#include "dictionary/dictionary_fixture.h"
#include "dictionary/language_rules.h"
#include "dictionary/update.h"
#include "support/files/cache_file.h"
#include "support/files/files.h"
#include "support/files/located_names.h"
#include "support/memory/heap_strings.h"
#include "support/screen/console.h"
#include "support/screen/screen_layout.h"
#include "testkit/fake_console.h"
#include "testkit/run_end.h"
#include "testkit/syscall_faults.h"
#include "words/review_records.h"
#include "words/word_tree.h"

namespace {

constexpr int kCountsRow = 20;

// What a check leaves: the unknown words, and the counts row at every showing.
struct CheckResult {
  std::string unknown;
  std::vector<std::string> rows;
  bool operator==(const CheckResult&) const = default;
};

std::ostream& operator<<(std::ostream& out, const CheckResult& r) {
  out << "unknown: " << r.unknown << "\n";
  for (const std::string& row : r.rows) out << "  [" << row << "]\n";
  return out;
}

// A dictionary made at random, with what the check must take as it comes:
// duplicates, upper case, trailing blanks, CR LF, empty lines, a long line,
// a 26 inside a line or where one begins, a last line without its end; in
// order, or with a few lines out of it.
struct Fixture {
  std::string dictionary;
  std::vector<std::string> words;
};

std::string RandomWord(std::mt19937& random, int longest) {
  static constexpr char kLetters[] = "abcde'";
  std::string word(1, "abcde"[random() % 5]);
  const int length = 1 + static_cast<int>(random() % longest);
  while (static_cast<int>(word.size()) < length) word += kLetters[random() % 6];
  return word;
}

Fixture MakeFixture(unsigned seed, bool in_order) {
  std::mt19937 random(seed);
  std::vector<std::string> lines;
  const int count = 2000 + static_cast<int>(random() % 2000);
  for (int i = 0; i < count; ++i) {
    switch (random() % 40) {
      case 0:
        lines.push_back("A" + RandomWord(random, 6));
        break;
      case 1:
        lines.push_back("");
        break;
      case 2:
        lines.push_back(RandomWord(random, 4) + std::string(300, 'x'));
        break;
      case 3:
        lines.push_back(RandomWord(random, 4) + "\x1a" + RandomWord(random, 3));
        break;
      case 4:
        lines.push_back(RandomWord(random, 4) + "\r");
        break;
      default:
        lines.push_back(RandomWord(random, 9));
        break;
    }
    if (random() % 10 == 0) lines.push_back(lines.back());
  }
  std::sort(lines.begin(), lines.end());
  for (int i = 0; !in_order && i < 3; ++i)
    std::swap(lines[random() % lines.size()], lines[random() % lines.size()]);
  Fixture fixture;
  const bool crlf = random() % 3 == 0;
  for (const std::string& line : lines) {
    fixture.dictionary += line;
    // Blanks after a CR would make it content, and the line another.
    if (random() % 20 == 0 && !line.ends_with('\r')) fixture.dictionary += "  ";
    fixture.dictionary += crlf ? "\r\n" : "\n";
  }
  if (random() % 4 == 0) fixture.dictionary.pop_back();  // a last line without its LF
  if (random() % 4 == 0)
    fixture.dictionary +=
        "\x1a"
        "zzz\n";
  std::vector<std::string> words;
  for (int i = 0; i < 30; ++i) words.push_back(RandomWord(random, 8));
  for (int i = 0; i < 25; ++i) {
    std::string line = lines[random() % lines.size()];
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] >= 'a' && line[0] <= 'e' &&
        line.find_first_not_of("abcde'") == std::string::npos)
      words.push_back(line);
  }
  words.push_back("root");
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());
  fixture.words = words;
  return fixture;
}

class LineIndexTest : public DictionaryTest {
 protected:
  void SetUp() override {
    DictionaryTest::SetUp();
    const char* before = getenv("XDG_CACHE_HOME");
    saved = before ? before : "";
    UseCacheFolder(true);
  }
  void TearDown() override {
    ClearFaults();
    setenv("XDG_CACHE_HOME", saved.c_str(), 1);
    if (saved_home.empty())
      unsetenv("HOME");
    else
      setenv("HOME", saved_home.c_str(), 1);
    DictionaryTest::TearDown();
  }

  // With no cache folder there is no index, and the check walks.
  void UseCacheFolder(bool used) {
    if (used) {
      setenv("XDG_CACHE_HOME", cache.path.c_str(), 1);
      return;
    }
    unsetenv("XDG_CACHE_HOME");
    unsetenv("HOME");
  }

  // A fresh run, with the heap as new, on the dictionary written last.
  void Restart() {
    DictionaryTest::SetUp();
    DictName = PathOf("ORTHEX.DCT");
  }

  // Checks the fixture's words against the dictionary written last.
  CheckResult Check(const Fixture& fixture) {
    ResetFiles();
    SortedWords = nullptr;
    WordLink** tail = &SortedWords;
    for (const std::string& w : fixture.words) {
      *tail = NewReviewEntry(MakeWordNode(w), nullptr);
      tail = &(*tail)->next;
    }
    UniqueCount = static_cast<int32_t>(fixture.words.size());
    RecordRowAtEachShowing(9, 67, kCountsRow);
    TextAttr = 0x1F;
    const size_t rows_before = RecordedRows().size();
    CheckDictionary();
    CheckResult result;
    for (ReviewEntry* e = UnknownList; e; e = e->next)
      result.unknown += std::string(WordText(e->word)) + " ";
    result.rows.assign(RecordedRows().begin() + rows_before, RecordedRows().end());
    return result;
  }

  CheckResult Walked(const Fixture& fixture) {
    UseCacheFolder(false);
    CheckResult result = Check(fixture);
    UseCacheFolder(true);
    return result;
  }

  // The fixture's dictionary written for a fresh run, checked as the walk
  // checks it when its index is made and again when it is kept; the calls of
  // the second check are counted.
  void ExpectTheWalksResultTwice(const Fixture& fixture) {
    Restart();
    WriteDictionary(fixture.dictionary);
    const CheckResult walked = Walked(fixture);
    ASSERT_EQ(Check(fixture), walked);
    CountCalls();
    ASSERT_EQ(Check(fixture), walked);
  }

  ScopedTempDir cache;
  std::string saved;
  std::string saved_home = getenv("HOME") ? getenv("HOME") : "";
};

// The search gives what the walk gives, screen and list: the same counts at
// every showing and the same unknown words, for dictionaries in order and out
// of it; a second check, with the index kept, gives it again. A dictionary in
// order is searched: it is read by its blocks, not by the line reader.
TEST_F(LineIndexTest, TheSearchGivesExactlyWhatTheWalkGives) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    for (bool in_order : {true, false}) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << (in_order ? "" : ", out of order"));
      const Fixture fixture = MakeFixture(seed, in_order);
      ASSERT_NO_FATAL_FAILURE(ExpectTheWalksResultTwice(fixture));
      if (in_order) {
        EXPECT_GT(CallsOf("pread"), 0);
        EXPECT_LT(BytesMovedBy("read"), static_cast<long long>(fixture.dictionary.size() / 4));
      }
      ClearFaults();
    }
  }
}

// A sorted dictionary that is walked, for words too many to search, is passed
// a block of lines at a time where it can be: the same counts at every
// showing and the same unknown words as the walk line by line.
TEST_F(LineIndexTest, ASortedDictionaryWalkedByBlocksGivesWhatTheWalkGives) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    Fixture fixture = MakeFixture(seed, true);
    std::mt19937 random(seed);
    std::vector<std::string> lines;
    for (size_t at = 0, lf; (lf = fixture.dictionary.find('\n', at)) != std::string::npos;
         at = lf + 1)
      lines.push_back(fixture.dictionary.substr(at, lf - at));
    for (int i = 0; i < 150; ++i) {
      fixture.words.push_back(RandomWord(random, 8));
      const std::string& line = lines[random() % lines.size()];
      if (!line.empty() && line.find_first_not_of("abcde'") == std::string::npos)
        fixture.words.push_back(line);
    }
    std::sort(fixture.words.begin(), fixture.words.end());
    fixture.words.erase(std::unique(fixture.words.begin(), fixture.words.end()),
                        fixture.words.end());
    ASSERT_NO_FATAL_FAILURE(ExpectTheWalksResultTwice(fixture));
    EXPECT_EQ(CallsOf("pread"), 0) << "walked, not searched";
    ClearFaults();
  }
  // Every line a word, and bytes after the 26 that ends the data: what
  // follows the last LF before it is no line to pass a block by.
  Fixture fixture;
  for (char first = 'a'; first <= 'e'; ++first)
    for (char second = 'a'; second <= 'z'; ++second) {
      fixture.words.push_back({first, second});
      fixture.dictionary += fixture.words.back() + "\n";
    }
  fixture.dictionary += "\x1a" + std::string(100, 'z') + "\n";
  ExpectTheWalksResultTwice(fixture);
  EXPECT_EQ(Walked(fixture).unknown, "");
}

// The words after an elision are looked up by the same search, with the
// same result.
TEST_F(LineIndexTest, TheElisionsAreLookedUpByTheSearchToo) {
  Fixture fixture;
  for (int i = 0; i < 3000; ++i) fixture.dictionary += "a" + std::to_string(10000 + i) + "\n";
  fixture.dictionary += "bee\ncat\nroot\n";
  fixture.words = {"d'cat", "l'", "l'ant", "l'cat", "l'dog", "qu'bee", "root"};
  WriteDictionary(fixture.dictionary);
  UserList = PathOf("own.DCT");
  WriteFile(UserList, "ant\n");
  Language.elisions = {"l'", "qu'"};
  const CheckResult walked = Walked(fixture);
  EXPECT_EQ(walked.unknown, "d'cat l' l'dog ");
  CountCalls();
  EXPECT_EQ(Check(fixture), walked);
  EXPECT_GT(CallsOf("pread"), 0);
  EXPECT_LT(BytesMovedBy("read"), 10000) << "the dictionary is not read through again";
}

// Words that lie close together are read a few large pieces at a time, and
// words far apart little more than the blocks of their own lines.
TEST_F(LineIndexTest, TheSearchReadsCloseWordsInLargePiecesAndFarOnesAlone) {
  Fixture fixture;
  constexpr int kLines = 40000;  // 8 bytes each
  for (int i = 0; i < kLines; ++i) fixture.dictionary += "w" + std::to_string(100000 + i) + "\n";
  WriteDictionary(fixture.dictionary);
  struct Case {
    const char* name;
    int every;  // a word at every so many lines
    int most_reads;
    long long most_bytes;
  };
  for (const Case& c : {Case{"close together", 40, 16, 2 * 8 * kLines},
                        Case{"far apart", 8000, 5, 5 * 8 * 8 * 32}}) {
    SCOPED_TRACE(c.name);
    fixture.words.clear();
    for (int i = c.every / 2; i < kLines; i += c.every)
      fixture.words.push_back("w" + std::to_string(100000 + i));
    const CheckResult walked = Walked(fixture);
    EXPECT_EQ(Check(fixture), walked);
    CountCalls();
    EXPECT_EQ(Check(fixture), walked);
    EXPECT_LE(CallsOf("pread"), c.most_reads);
    EXPECT_LE(BytesMovedBy("pread"), c.most_bytes);
    ClearFaults();
  }
}

// An index that cannot be kept, or one damaged in the cache, changes nothing
// and says nothing.
TEST_F(LineIndexTest, AnIndexDamagedOrThatCannotBeKeptChangesNothing) {
  const Fixture fixture = MakeFixture(7, true);
  WriteDictionary(fixture.dictionary);
  const CheckResult walked = Walked(fixture);
  WriteFile(cache.File("orthex"), "a file where the folder would be");
  EXPECT_EQ(Check(fixture), walked);
  std::filesystem::remove(cache.File("orthex"));

  EXPECT_EQ(Check(fixture), walked);
  SourceIdentity id;
  ASSERT_TRUE(SourceIdentityOf(DictName, id));
  const std::string name = CacheFileName("line-index", id);
  const std::string whole = ReadFile(name);
  for (size_t at = 0; at < whole.size(); at += 1 + at / 2) {
    std::string damaged = whole;
    damaged[at] ^= 0x40;
    WriteFile(name, damaged);
    ASSERT_EQ(Check(fixture), walked) << at;
  }
}

// Whichever call of a check fails, the check gives the walk's result, or ends
// the run as the walk does when the dictionary's own reading fails.
TEST_F(LineIndexTest, AFailingCallLeavesTheWalksResultOrEndsTheRun) {
  const Fixture fixture = MakeFixture(11, true);
  WriteDictionary(fixture.dictionary);
  const CheckResult walked = Walked(fixture);
  for (bool index_kept : {false, true}) {
    for (int nth = 1;; ++nth) {
      SCOPED_TRACE(testing::Message() << "call " << nth << (index_kept ? ", index kept" : ""));
      std::filesystem::remove_all(cache.File("orthex"));
      Restart();
      if (index_kept) Check(fixture);
      AddFault({.call = kAnyFileCall, .nth = nth});
      CheckResult result;
      try {
        result = Check(fixture);
      } catch (const RunEnded& ended) {
        EXPECT_NE(ended.code, 0);
        continue;
      }
      const bool done = CallsOf(kAnyFileCall) < nth;
      ClearFaults();
      EXPECT_EQ(result, walked);
      if (done) break;
    }
  }
}

// The update makes the new dictionary's index, which the next check takes,
// in place of the old one's.
TEST_F(LineIndexTest, TheUpdateKeepsTheNewDictionarysIndex) {
  Fixture fixture;
  fixture.dictionary = std::string(2000, 'a') + "\napple\ncherry\n";
  fixture.words = {"banana"};
  WriteDictionary(fixture.dictionary);
  Check(fixture);
  SourceIdentity old_id;
  ASSERT_TRUE(SourceIdentityOf(DictName, old_id));
  const std::string old_index = CacheFileName("line-index", old_id);
  ASSERT_TRUE(FileExists(old_index));
  ReviewEntry* entry = NewReviewEntry(MakeWordNode("banana"), nullptr);
  savestr(entry->replacement, kAddMarker);
  UnknownList = entry;
  DocName = "LETTER.TXT";
  AddCount = 1;
  Window(kMainWindow);
  UpdateDictionary();
  SourceIdentity id;
  ASSERT_TRUE(SourceIdentityOf(DictName, id));
  std::string data;
  ASSERT_TRUE(ReadCacheFile("line-index", id, data));
  EXPECT_EQ(data.substr(8, 8), std::string("\x01\0\0\0\0\0\0\0", 8)) << "sorted";
  EXPECT_EQ(data.substr(16, 8), std::string("\x04\0\0\0\0\0\0\0", 8)) << "four lines";
  EXPECT_EQ(CacheFileName("line-index", id), old_index) << "one index for the dictionary's name";
}

}  // namespace
