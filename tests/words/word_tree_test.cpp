#include "words/word_tree.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <map>
#include <string>
#include <vector>

#include "run/run_state.h"
#include "support/memory/heap.h"

namespace {

class WordTreeTest : public ::testing::Test {
 protected:
  // The tree as the scan starts it: the root word alone.
  void SetUp() override {
    ResetRun();
    StartWordTree();
  }
  void TearDown() override { ResetRun(); }

  static void InsertOn(int32_t line, std::initializer_list<const char*> words) {
    LineNo = line;
    for (const char* w : words) InsertWord(w);
  }
};

std::vector<std::string> SortedTexts() {
  std::vector<std::string> texts;
  for (WordLink* link = SortedWords; link; link = link->next) {
    texts.emplace_back(WordText(link->word));
    EXPECT_EQ(link->replacement, nullptr);
  }
  return texts;
}

std::vector<uint32_t> LinesOf(const WordNode* node) {
  std::vector<uint32_t> lines;
  for (const LineRef* ref = node->lines; ref; ref = ref->next) lines.push_back(ref->line);
  return lines;
}

const WordNode* Find(std::string_view w) {
  for (WordLink* link = SortedWords; link; link = link->next)
    if (WordText(link->word) == w) return link->word;
  return nullptr;
}

TEST_F(WordTreeTest, RepeatedWordsOfOneLine) {
  InsertOn(1, {"the", "cat", "the", "cat"});
  BuildSortedList();
  EXPECT_EQ(UniqueCount, 2);
  EXPECT_EQ(SortedTexts(), (std::vector<std::string>{"cat", "root", "the"}));
  EXPECT_EQ(LinesOf(Find("cat")), std::vector<uint32_t>{1});
  EXPECT_EQ(LinesOf(Find("the")), std::vector<uint32_t>{1});
  EXPECT_TRUE(LinesOf(WordRoot).empty());
}

TEST_F(WordTreeTest, LineListHoldsEachLineOnce) {
  for (int32_t line : {1, 1, 3, 3, 3, 7, 70000}) InsertOn(line, {"word"});
  BuildSortedList();
  EXPECT_EQ(LinesOf(Find("word")), (std::vector<uint32_t>{1, 3, 7, 70000}));
}

// The root word is no word of the document's count, but its lines tell the
// check that the document holds it, with the first line alone as well.
TEST_F(WordTreeTest, RootWordInTheDocumentIsNotCounted) {
  for (LinesKept kept : {LinesKept::kEvery, LinesKept::kFirst}) {
    ResetWordTree();
    StartWordTree(0, kept);
    InsertOn(2, {"tree"});
    InsertOn(4, {"root"});
    InsertOn(6, {"root"});
    BuildSortedList();
    EXPECT_EQ(UniqueCount, 1);
    const std::vector<uint32_t> lines =
        kept == LinesKept::kEvery ? std::vector<uint32_t>{4, 6} : std::vector<uint32_t>{4};
    EXPECT_EQ(LinesOf(WordRoot), lines);
  }
}

TEST_F(WordTreeTest, EmptyTreeGivesTheRootAlone) {
  BuildSortedList();
  EXPECT_EQ(SortedTexts(), std::vector<std::string>{"root"});
}

// A second tree, as a second scan in the same process makes, knows none of
// the first tree's words.
TEST_F(WordTreeTest, NewTreeForgetsTheWordsOfTheLast) {
  InsertOn(1, {"cat"});
  StartWordTree();
  InsertOn(2, {"cat"});
  BuildSortedList();
  EXPECT_EQ(SortedTexts(), (std::vector<std::string>{"cat", "root"}));
  EXPECT_EQ(LinesOf(Find("cat")), std::vector<uint32_t>{2});
}

TEST_F(WordTreeTest, PrefixAndApostropheOrder) {
  InsertOn(1, {"cane", "can't", "can", "ca"});
  BuildSortedList();
  EXPECT_EQ(SortedTexts(), (std::vector<std::string>{"ca", "can", "can't", "cane", "root"}));
}

// Many words in a scrambled order, checked against a map of the same words:
// short ones, and ones of up to 13 letters, many of which share their first
// eight bytes, so that the sort orders by every byte of the heads and past
// them. An index that keeps the first line of each word alone keeps the same
// words in the same order.
class WordTreeMapTest : public WordTreeTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(WordTreeMapTest, MatchesAnOrderedMap) {
  const size_t most_letters_after_first = GetParam();
  for (LinesKept kept : {LinesKept::kEvery, LinesKept::kFirst}) {
    SCOPED_TRACE(kept == LinesKept::kEvery ? "every line" : "the first line");
    ResetWordTree();
    StartWordTree(0, kept);
    std::map<std::string, std::vector<uint32_t>> expected = {{"root", {}}};
    uint32_t seed = 12345;
    auto next = [&seed] { return (seed = seed * 1103515245 + 12345) >> 16; };
    for (int32_t line = 1; line <= 2000; ++line) {
      LineNo = line;
      for (int i = 0; i < 3; ++i) {
        std::string w(1, static_cast<char>('a' + next() % 26));
        for (size_t n = 1 + next() % most_letters_after_first; n > 0; --n) w += "ab'yz"[next() % 5];
        InsertWord(w);
        auto& lines = expected[w];
        if (lines.empty() ||
            (kept == LinesKept::kEvery && lines.back() != static_cast<uint32_t>(line)))
          lines.push_back(line);
      }
    }
    BuildSortedList();
    std::vector<std::string> words;
    for (const auto& [w, lines] : expected) {
      words.push_back(w);
      ASSERT_EQ(LinesOf(Find(w)), lines) << w;
    }
    EXPECT_EQ(UniqueCount, static_cast<int32_t>(expected.size()) - 1);
    EXPECT_EQ(SortedTexts(), words);
  }
}

INSTANTIATE_TEST_SUITE_P(ShortAndLongWords, WordTreeMapTest, ::testing::Values(3, 12));

TEST_F(WordTreeTest, HeapCostOfWordsLinesAndList) {
  uint32_t start = MaxAvail();
  InsertOn(1, {"cat"});
  EXPECT_EQ(start - MaxAvail(), kWordNodeBytes + 5 + kLineRefBytes);
  InsertOn(1, {"cat"});
  EXPECT_EQ(start - MaxAvail(), kWordNodeBytes + 5 + kLineRefBytes);
  InsertOn(2, {"cat"});
  EXPECT_EQ(start - MaxAvail(), kWordNodeBytes + 5 + 2 * kLineRefBytes);
  uint32_t before_list = MaxAvail();
  BuildSortedList();
  EXPECT_EQ(before_list - MaxAvail(), 2 * kReviewEntryBytes);
}

void* BuildOnThread(void*) {
  BuildSortedList();
  return nullptr;
}

// Words that first occur in ascending order, which would make an unbalanced
// tree a chain as deep as their number; the list is built on a stack far
// smaller than one frame per word.
TEST_F(WordTreeTest, AscendingWordsBuildOnASmallStack) {
  constexpr int kWords = 8000;
  std::vector<std::string> words;
  for (int i = 0; i < kWords; ++i) {
    std::string w = "aaaa";
    for (int k = 3, v = i; k >= 0; --k, v /= 26) w[k] = static_cast<char>('a' + v % 26);
    words.push_back(w);
    LineNo = i + 1;
    InsertWord(w);
  }
  words.push_back("root");
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 64 * 1024);
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attr, BuildOnThread, nullptr), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  EXPECT_EQ(SortedTexts(), words);
  EXPECT_EQ(LinesOf(Find(words[7821])), std::vector<uint32_t>{7822});
}

}  // namespace
