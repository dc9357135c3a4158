/*
 * Checks how a misspelt word is matched to likely corrections, from the cost of one slip up to the
 * ranked list a search returns. The first tests call the cost, keyboard and sound-key functions
 * directly on small tables of words. The later ones write a dictionary, and often a commonness
 * table, into a temporary working folder, run a search there and compare the ranked words.
 * Keyboard and elision rules, the user's word list and the search's remembered data are shared
 * state, so a test that changes them depends on a reset before the next one. The last tests also
 * follow that data into a cache file and back.
 */
#include "review/suggest.h"

#include <dirent.h>
#include <errno.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "dictionary/dictionary_fixture.h"
#include "dictionary/language_rules.h"
#include "run/run_state.h"
#include "support/files/located_names.h"
#include "support/memory/heap.h"
#include "support/memory/heap_strings.h"
#include "support/platform/error_numbers.h"
#include "support/platform/syscalls.h"
#include "testkit/case_name.h"
#include "testkit/fake_console.h"
#include "testkit/run_end.h"
#include "testkit/syscall_faults.h"
#include "testkit/temp_dir.h"

namespace {

// Each row: typing `typed` for `meant` costs less than typing `dearer` for it.
struct CheaperCase {
  const char* name;
  const char* typed;
  const char* dearer;
  const char* meant;
};

// The rows compare kinds of slip as well as their number. For "receive", "recieve" only swaps two
// neighbouring letters while "recxzve" replaces two. For "cat", "cab" and "bat" each replace one
// letter, and the one at the start must cost more.
const CheaperCase kCheaperCases[] = {
    {"swap_before_two_changes", "recieve", "recxzve", "receive"},
    {"one_of_a_pair_before_a_single_letter", "adress", "addess", "address"},
    {"doubled_letter_before_another_letter", "untill", "untile", "until"},
    {"vowel_for_vowel_before_consonant", "seperate", "sebarate", "separate"},
    {"neighbouring_key_before_far_key", "tge", "tpe", "the"},
    {"apostrophe_before_letter", "dont", "dot", "don't"},
    {"slip_inside_before_slip_at_start", "cab", "bat", "cat"},
    {"one_edit_before_two", "finaly", "finly", "finally"},
};

class TypingCostTest : public testing::TestWithParam<CheaperCase> {};

TEST_P(TypingCostTest, CommonSlipCostsLess) {
  const CheaperCase& c = GetParam();
  // The bound of 1000 is meant to be well above both costs. Once a cost passes its bound the
  // result need only be greater than the bound, so a low bound here would make the comparison
  // meaningless.
  const int cheap = TypingCost(c.typed, c.meant, 1000);
  const int dear = TypingCost(c.dearer, c.meant, 1000);
  // Zero is the cost of a word typed correctly, so even the cheapest slip has to stay above it.
  EXPECT_GT(cheap, 0);
  EXPECT_LT(cheap, dear);
}

// GoogleTest builds test names from these rows and accepts only unique names of letters, digits
// and underscores, which is why the row names are written like identifiers.
INSTANTIATE_TEST_SUITE_P(Table, TypingCostTest, testing::ValuesIn(kCheaperCases),
                         CaseName<CheaperCase>);

TEST(TypingCost, SameWordCostsNothingAndEachSlipMore) {
  EXPECT_EQ(TypingCost("word", "word", 0), 0);
  // One slip of each kind against "word": a letter replaced, one left out, one put in, and two
  // neighbours swapped.
  for (const char* typed : {"wxrd", "wrd", "wored", "owrd"}) {
    SCOPED_TRACE(typed);
    const int one = TypingCost(typed, "word", 1000);
    EXPECT_GT(one, 0);
    // The extra "x" at the end adds a second slip to the first, so the total must rise whichever
    // kind the first one was.
    EXPECT_LT(one, TypingCost(std::string(typed) + "x", "word", 1000));
  }
}

TEST(TypingCost, GivesUpAboveTheBound) {
  // No letter matches, so the true cost is far over 150. Only "greater than the bound" is checked,
  // because the exact value after giving up is not part of the contract.
  EXPECT_GT(TypingCost("abcdef", "uvwxyz", 150), 150);
  EXPECT_GT(TypingCost("", "uvwxyz", 150), 150);
  const int one = TypingCost("wxrd", "word", 1000);
  // The bound is inclusive: a cost exactly equal to it is still returned as it is.
  EXPECT_EQ(TypingCost("wxrd", "word", one), one);
}

struct KeysCase {
  const char* name;
  char a, b;
  bool adjacent;
};

// The rows of keys are staggered, so a key touches two keys in the row below: "a" lies under both
// "q" and "w", but "s" does not touch "q". Order does not matter, as "m" and "k" show both ways. A
// key is not its own neighbour, and capitals and the apostrophe have none here.
const KeysCase kKeysCases[] = {
    {"same_row", 'q', 'w', true},        {"row_below_left", 'q', 'a', true},
    {"row_below_right", 'w', 'a', true}, {"row_above", 'z', 'a', true},
    {"row_above_right", 'm', 'k', true}, {"both_ways", 'k', 'm', true},
    {"row_apart", 'q', 'z', false},      {"far_on_row", 'a', 'l', false},
    {"diagonal_far", 'q', 's', false},   {"itself", 'g', 'g', false},
    {"apostrophe", '\'', 'l', false},    {"capital", 'Q', 'w', false},
};

class KeysAdjacentTest : public testing::TestWithParam<KeysCase> {};

TEST_P(KeysAdjacentTest, QwertyNeighbours) {
  const KeysCase& c = GetParam();
  EXPECT_EQ(KeysAdjacent(c.a, c.b), c.adjacent);
}

INSTANTIATE_TEST_SUITE_P(Table, KeysAdjacentTest, testing::ValuesIn(kKeysCases),
                         CaseName<KeysCase>);

// The language's rules name the keyboard whose neighbours count.
TEST(KeyboardTest, NeighboursAreThoseOfTheLanguagesKeyboard) {
  // The pair "q" and "s" appears under two keyboards with opposite answers, so a neighbour table
  // that ignored the language would fail. These names contain blanks because they only label
  // failures and are not test names.
  struct Case {
    const char* name;
    Keyboard keyboard;
    char a, b;
    bool adjacent;
  } cases[] = {
      {"q beside s on AZERTY", Keyboard::kAzerty, 'q', 's', true},
      {"q not beside s on QWERTY", Keyboard::kQwerty, 'q', 's', false},
      {"m beside l on AZERTY", Keyboard::kAzerty, 'm', 'l', true},
      {"z beside t on QWERTZ", Keyboard::kQwertz, 'z', 't', true},
      {"y beside x on QWERTZ", Keyboard::kQwertz, 'y', 'x', true},
      {"y beside t on QWERTY", Keyboard::kQwerty, 'y', 't', true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Language.keyboard = c.keyboard;
    EXPECT_EQ(KeysAdjacent(c.a, c.b), c.adjacent);
  }
  // The keyboard is global and would otherwise stay on the last case's layout for later tests. The
  // loop uses EXPECT rather than ASSERT, so a failed case still reaches this reset.
  ResetLanguageRules();
}

// Copies the key out of the local buffer, so that the result can outlive the call and be compared
// as a plain string.
std::string KeyOf(std::string_view word) {
  ShortStr key;
  SoundsLike(word, key);
  return std::string(key.View());
}

struct SoundCase {
  const char* name;
  const char* word;
  const char* key;
};

// Several rows come in pairs whose spellings differ but must share a key, such as "phonetic" and
// "fonetic", or "knight" and "night". For "address" the opening vowel is kept, "dd" gives one T,
// "r" gives R, the inner vowel is dropped and "ss" gives one S: ATRS, the same as for "adress".
// The sound of "th" is written as the digit zero.
const SoundCase kSoundCases[] = {
    {"ph_as_f", "phonetic", "FNTK"},
    {"f_as_f", "fonetic", "FNTK"},
    {"silent_k", "knight", "NT"},
    {"silent_gh", "night", "NT"},
    {"soft_c", "receive", "RSF"},
    {"ie_for_ei", "recieve", "RSF"},
    {"sc_before_i", "science", "SNS"},
    {"sh", "shop", "XP"},
    {"tion", "nation", "NXN"},
    {"th", "the", "0"},
    {"x_at_start", "xylophone", "SLFN"},
    {"x_inside", "axe", "AKS"},
    {"doubled_letters", "address", "ATRS"},
    {"single_letters", "adress", "ATRS"},
    {"apostrophe_ignored", "don't", "TNT"},
    {"soft_g", "page", "PJ"},
    {"hard_g", "game", "KM"},
    {"ck", "back", "BK"},
    {"silent_b", "lamb", "LM"},
    {"empty", "", ""},
};

class SoundsLikeTest : public testing::TestWithParam<SoundCase> {};

TEST_P(SoundsLikeTest, Key) {
  EXPECT_EQ(KeyOf(GetParam().word), GetParam().key);
}

INSTANTIATE_TEST_SUITE_P(Table, SoundsLikeTest, testing::ValuesIn(kSoundCases),
                         CaseName<SoundCase>);

class SuggestTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetRun();
    UseTestSyscalls();
    UseFakeConsole();
    // Nothing found in the working folder or along PATH but what a test writes.
    dir_.Enter();
  }
  // Some tests leave the language rules or the user's word list changed and do not restore them
  // themselves. The only clean-up around them is here and in SetUp.
  void TearDown() override {
    UseTestSyscalls();
    ResetRun();
  }

  std::string PathOf(std::string_view name) const { return dir_.File(name); }

  // Returns one class per word, in the order given. The result is sized beforehand because the
  // look-up writes through a bare pointer and a count. The callers pass their words in byte order,
  // the order the table's lines are in too.
  std::vector<uint8_t> ClassesOf(const std::vector<std::string_view>& words,
                                 const std::string& table) {
    std::vector<uint8_t> classes(words.size());
    LookUpCommonness(table, words.data(), static_cast<int>(words.size()), classes.data());
    return classes;
  }

  // Searches the dictionary in the temporary folder and returns the words best first. No table is
  // passed: the search finds ORTHEX.FRQ by itself, so a test supplies commonness just by writing
  // that file.
  std::vector<std::string> Suggest(std::string_view word, const ReviewEntry* unknown = nullptr) {
    SuggestionList list;
    FindSuggestions(word, PathOf("ORTHEX.DCT"), unknown, list);
    std::vector<std::string> words;
    for (int i = 0; i < list.count; ++i) words.emplace_back(list.words[i].View());
    return words;
  }

  ScopedTempDir dir_;
};

TEST_F(SuggestTest, CommonnessComesFromTheTableLines) {
  // Line ends of both kinds are accepted. A line counts only if it is the word, one blank and a
  // single digit in range: "cow 7", "dog 12", "elk  4" with two blanks and "fox 4 " with a
  // trailing blank leave their words unlisted. "aardvark" and "zebra" fall before the first line
  // and after the last.
  WriteFile(PathOf("t"),
            "able 1\r\nbox 3\r\ncat 2\r\ncattle\ncow 7\ndog 12\nelk  4\nfox 4 \ngnu 4\n");
  EXPECT_EQ(
      ClassesOf(
          {"aardvark", "able", "box", "cat", "cattle", "cow", "dog", "elk", "fox", "gnu", "zebra"},
          PathOf("t")),
      (std::vector<uint8_t>{kUnlistedClass, 1, 3, 2, kUnlistedClass, kUnlistedClass, kUnlistedClass,
                            kUnlistedClass, kUnlistedClass, 4, kUnlistedClass}));
}

// A table several buffers long, most of whose lines the look-up passes a
// block at a time: each word looked up gets the class of its own line, and a
// word between the lines or on a line without a class gets none, however
// many of its first bytes the lines around it share.
TEST_F(SuggestTest, CommonnessOfWordsAcrossALongTable) {
  std::set<std::string> listed;
  for (uint64_t i = 0; i < 20000; ++i) {
    std::string word;
    // Spells a number as five base-26 digits, lowest first. 11881376 is 26 to the fifth and shares
    // no factor with 7919, so the 20000 words are distinct. For i = 1, 7919 gives the digits 15,
    // 18, 11, 0, 0 and the word "pslaa".
    for (uint64_t n = i * 7919 % 11881376, k = 0; k < 5; ++k, n /= 26) word += char('a' + n % 26);
    listed.insert(word);
    // Adds 4000 longer words, each of which begins with the whole of another listed word, so that
    // comparing only a prefix would pick the wrong line.
    if (i % 5 == 0) listed.insert(word + "extension");
  }
  std::string table;
  std::vector<std::string> looked_up;
  std::vector<uint8_t> expected;
  int j = 0;
  // The set yields the words in byte order, so the table comes out sorted without a separate step.
  for (const std::string& word : listed) {
    const int commonness = 1 + j % 4;
    const bool has_class = j % 11 != 0;
    table += word + (has_class ? " " + std::to_string(commonness) : "") + (j % 5 ? "\n" : "\r\n");
    if (j % 3 == 0) {
      looked_up.push_back(word);
      expected.push_back(has_class ? commonness : kUnlistedClass);
    }
    // The word with "a" added sorts directly after the word itself, even before its "extension"
    // form, so the looked-up words stay in byte order while this one falls between two lines.
    if (j % 7 == 0 && !listed.count(word + "a")) {
      looked_up.push_back(word + "a");
      expected.push_back(kUnlistedClass);
    }
    ++j;
  }
  WriteFile(PathOf("t"), table);
  const std::vector<std::string_view> words(looked_up.begin(), looked_up.end());
  EXPECT_EQ(ClassesOf(words, PathOf("t")), expected);
}

TEST_F(SuggestTest, WithoutATableEveryWordIsUnlisted) {
  const std::vector<uint8_t> unlisted(2, kUnlistedClass);
  EXPECT_EQ(ClassesOf({"able", "box"}, ""), unlisted);
  // A table that is not there is no error: the words simply get the unlisted class.
  EXPECT_EQ(ClassesOf({"able", "box"}, PathOf("missing")), unlisted);
}

TEST_F(SuggestTest, CommonWordsComeFirstAmongEqualSlips) {
  // "cap", "car" and "cat" each differ from "cax" in the last letter and cost the same, so byte
  // order decides. "bat" and "hat" need two changes and are left out.
  WriteFile(PathOf("ORTHEX.DCT"), "bat\ncap\ncar\ncat\nhat\n");
  EXPECT_EQ(Suggest("cax"), (std::vector<std::string>{"cap", "car", "cat"}));
  // Class 1 is the most common, and a word missing from the table ranks behind even class 4, which
  // puts "cap" last. The search must notice the new table although nothing is reset in between.
  WriteFile(PathOf("ORTHEX.FRQ"), "car 4\ncat 1\n");
  EXPECT_EQ(Suggest("cax"), (std::vector<std::string>{"cat", "car", "cap"}));
}

// A dictionary with its language's rules beside it takes no table from the
// working folder; a copied one without them does.
TEST_F(SuggestTest, ALanguagesDictionaryTakesOnlyTheTableBesideIt) {
  WriteFile(PathOf("ORTHEX.FRQ"), "car 4\ncat 1\n");
  ASSERT_EQ(mkdir(PathOf("fr").c_str(), 0755), 0);
  const std::string french = PathOf("fr/ORTHEX.DCT");
  WriteFile(french, "bat\ncap\ncar\ncat\nhat\n");
  SuggestionList list;
  FindSuggestions("cax", french, nullptr, list);
  // Nothing but the dictionary is in "fr" yet, so the table in the working folder applies and
  // lifts "cat" to the front.
  EXPECT_EQ(list.words[0].View(), "cat");
  // The rules file alone marks this as a language's own dictionary. The working folder's table
  // then no longer counts, and equal slips fall back to byte order, with "cap" first.
  WriteFile(PathOf("fr/ORTHEX.LNG"), "keyboard azerty\n");
  FindSuggestions("cax", french, nullptr, list);
  EXPECT_EQ(list.words[0].View(), "cap");
}

TEST_F(SuggestTest, FromTheDictionaryAndTheAddedWordsEachOnceNeverTheWordItself) {
  WriteFile(PathOf("ORTHEX.DCT"), "cart\ncat\ncat\ncats  \ndog\n");
  // The entries form a chain through their second field, built from the tail so that each can
  // point to one already declared; the search starts from the last. The add marker in the
  // replacement is what makes an entry an added word. "cut" has none and is not expected, "catt"
  // is the typed word itself, and "cat" is also in the dictionary, twice, yet may appear only
  // once.
  ReviewEntry added{MakeWordNode("cast"), nullptr, nullptr};
  savestr(added.replacement, kAddMarker);
  ReviewEntry ignored{MakeWordNode("cut"), &added, nullptr};
  ReviewEntry itself{MakeWordNode("catt"), &ignored, nullptr};
  savestr(itself.replacement, kAddMarker);
  ReviewEntry added_twice{MakeWordNode("cat"), &itself, nullptr};
  savestr(added_twice.replacement, kAddMarker);
  EXPECT_EQ(Suggest("catt", &added_twice),
            (std::vector<std::string>{"cat", "cart", "cast", "cats"}));
}

TEST_F(SuggestTest, NoNearWordNoSuggestion) {
  WriteFile(PathOf("ORTHEX.DCT"), "elephant\nzebra\n");
  EXPECT_TRUE(Suggest("cat").empty());
  EXPECT_TRUE(Suggest("").empty());
  // A word one byte over the longest length that is searched for gets an empty list.
  EXPECT_TRUE(Suggest(std::string(kMaxSuggestedLength + 1, 'z')).empty());
}

TEST_F(SuggestTest, ADictionaryThatCannotBeOpenedLeavesTheAddedWords) {
  ReviewEntry added{MakeWordNode("cat"), nullptr, nullptr};
  savestr(added.replacement, kAddMarker);
  // No dictionary was written in this test, so opening it fails, and the added word alone must
  // supply the result.
  EXPECT_EQ(Suggest("cta", &added), std::vector<std::string>{"cat"});
}

TEST_F(SuggestTest, AFailedReadEndsTheRun) {
  WriteFile(PathOf("ORTHEX.DCT"), "cat\n");
  // The fault lasts from the first read on, so trying again cannot succeed. Unlike a dictionary
  // that cannot be opened, one that fails while being read ends the run with the disk-read code.
  AddFault({.call = "read", .error = EIO, .from_then_on = true});
  EXPECT_EQ(ExitCodeOf([this] { Suggest("cta"); }), kErrDiskRead);
}

// The build's dictionary and commonness table.
TEST(Suggestions, ClearFirstSuggestions) {
  // This test has no fixture to prepare the run, so it resets the state itself.
  ResetRun();
  for (auto [typed, meant] : {std::pair{"teh", "the"},
                              {"finaly", "finally"},
                              {"recieve", "receive"},
                              {"adress", "address"}}) {
    SCOPED_TRACE(typed);
    SuggestionList list;
    FindSuggestions(typed, ORX_DICTIONARY, nullptr, list);
    // ASSERT leaves the test here when the list is empty, so the first word is read only if there
    // is one.
    ASSERT_GT(list.count, 0);
    EXPECT_EQ(list.words[0].View(), meant);
  }
}

}  // namespace

namespace {

// An accent left out, put in or changed costs less than any other slip, in
// any language: the word that differs only by its accents comes first.
TEST_F(SuggestTest, AccentOnlyCorrectionsAreRankedFirst) {
  // Accented letters begin with bytes above ASCII, so in byte order these words follow the plain
  // ones that share their beginning. Some literals are split before "e" because it is a hex digit
  // and would otherwise be read as part of the escape.
  struct Case {
    const char* name;
    const char* typed;
    const char* dictionary;  // sorted by bytes
    const char* first;
  } cases[] = {
      {"cedilla left out", "recu", "recru\nrecu's\nrecul\nrectum\nre\xC3\xA7u\n", "re\xC3\xA7u"},
      {"two accents left out", "resume", "presume\nresumed\nresumes\nr\xC3\xA9sum\xC3\xA9\n",
       "r\xC3\xA9sum\xC3\xA9"},
      {"accents put in", "r\xC3\xA9sum\xC3\xA9", "presume\nresume\nresumed\nresumes\n", "resume"},
      {"accent changed", "d\xC3\xA8j\xC3\xA0", "deja\ndejan\nd\xC3\xA9j\xC3\xA0\n",
       "d\xC3\xA9j\xC3\xA0"},
      {"ss for \xC3\x9F", "strasse",
       "strassen\nstrasser\nstra\xC3\x9F"
       "e\n",
       "stra\xC3\x9F"
       "e"},
      {"an accent on the first letter", "etude", "etudes\n\xC3\xA9tude\n", "\xC3\xA9tude"},
      {"Cyrillic short i", "\xD0\xBC\xD0\xBE\xD0\xB8",
       "\xD0\xBC\xD0\xBE\xD0\xB8\xD1\x85\n\xD0\xBC\xD0\xBE\xD0\xB9\n", "\xD0\xBC\xD0\xBE\xD0\xB9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case overwrites the same file without a reset, so the search has to see that the
    // dictionary changed.
    WriteFile(PathOf("ORTHEX.DCT"), c.dictionary);
    const std::vector<std::string> words = Suggest(c.typed);
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(words[0], c.first);
  }
  // The cedilla letter takes two bytes where "c" takes one, yet it must count as a single accent
  // slip and stay cheaper than an added apostrophe and "s".
  EXPECT_LT(TypingCost("recu", "re\xC3\xA7u", 1000), TypingCost("recu", "recu's", 1000));
}

}  // namespace

namespace {

TEST_F(SuggestTest, AfterAnElisionTheRestIsCorrected) {
  WriteFile(PathOf("ORTHEX.DCT"), "lac\nlacet\n\xC3\xA9tudierons\n");
  // The typed word has no dictionary entry near it as a whole. The elision "l'" is set aside,
  // "etudierons" is corrected by its accent, and the prefix is put back in front of the result.
  Language.elisions = {"l'"};
  const std::vector<std::string> words = Suggest("l'etudierons");
  ASSERT_FALSE(words.empty());
  EXPECT_EQ(words[0], "l'\xC3\xA9tudierons");
}

}  // namespace

namespace {

// The dictionary's words taken from its index give the suggestions the same
// words give read one by one from a list of the user's, whose classes are
// looked up in the table with each search: for words with accents and other
// UTF-8, capitals, apostrophes, words the user added, and a dictionary out of
// byte order, whose classes the index cannot hold.
TEST_F(SuggestTest, TheIndexSuggestsWhatTheWordsReadOneByOneDo) {
  const std::string sorted =
      "Paris\ncafe\ncafes\ncaf\xC3\xA9\ncaf\xC3\xA9s\ncap\ncar\ncart\ncat\ncat's\ncats\ncot\n"
      "cut\ndon't\ndont\ndonut\nresume\nr\xC3\xA9sum\xC3\xA9\nstrasse\nstra\xC3\x9F"
      "e\n\xD0\xBC\xD0\xBE\xD0\xB9\n";
  // Words of one class and length, many more than the keys looked at in one
  // step, some near the typed words and most not.
  std::set<std::string> many;
  // Splits the text at its newlines. The text must end with one: without it, find would return
  // npos, adding 1 would wrap to 0 and the loop would start again from the beginning.
  for (size_t at = 0; at < sorted.size();) {
    const size_t end = sorted.find('\n', at);
    many.insert(sorted.substr(at, end - at));
    at = end + 1;
  }
  // A fixed seed makes the same words on each run, so a failure can be repeated. The
  // multiplication is meant to wrap, and the letters come from the upper bits. The set drops a
  // word made twice.
  uint64_t x = 12345;
  for (int i = 0; i < 300; ++i) {
    std::string w = "ca";
    for (int j = 0; j < 3; ++j) {
      x = x * 6364136223846793005u + 1442695040888963407u;
      w.push_back(static_cast<char>('a' + (x >> 33) % 26));
    }
    many.insert(w);
  }
  std::string many_words;
  for (const std::string& w : many) many_words += w + "\n";
  struct Case {
    const char* name;
    std::string dictionary;
  } cases[] = {{"in byte order", sorted},
               {"out of order", "cut\ncat\n" + sorted + "Paris\nbat\n"},
               {"many in one bucket", many_words}};
  // "cat" is listed twice with different classes, so both ways of reading must settle on the same
  // one.
  WriteFile(PathOf("ORTHEX.FRQ"),
            "cafe 2\ncaf\xC3\xA9 1\ncap 3\ncar 4\ncat 2\ncat 1\ncats 1\ndon't 1\n");
  ReviewEntry added{MakeWordNode("cast"), nullptr, nullptr};
  savestr(added.replacement, kAddMarker);
  const char* typed[] = {"cax",  "cta",   "caf",   "cafs",   "carts",
                         "dont", "donot", "resme", "strase", "\xD0\xBC\xD0\xBE\xD0\xB8",
                         "cats'"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(PathOf("ORTHEX.DCT"), c.dictionary);
    WriteFile(PathOf("words"), c.dictionary);
    for (const char* word : typed) {
      SCOPED_TRACE(word);
      // The previous word left the user's list set. It has to be empty here, or the list would add
      // its words to the indexed search.
      UserList.clear();
      const std::vector<std::string> indexed = Suggest(word, &added);
      UserList = PathOf("words");
      SuggestionList list;
      // This dictionary does not exist, so the user's list, which holds the same words, is the
      // only source besides the added word. The table still comes from the working folder.
      FindSuggestions(word, PathOf("missing/ORTHEX.DCT"), &added, list);
      std::vector<std::string> read;
      for (int i = 0; i < list.count; ++i) read.emplace_back(list.words[i].View());
      // Two empty lists would compare equal and prove nothing.
      ASSERT_FALSE(indexed.empty());
      EXPECT_EQ(indexed, read);
    }
  }
}

// A dictionary line that the word rule would not read as one whole word as
// it is recorded is never met by the check, and taken as a correction it
// would put its blank, capital or invisible character into the text.
TEST_F(SuggestTest, OnlyLinesThatAreRecordedWordsAreSuggested) {
  // Each line is close enough to "teh" to be tempting but breaks the word rule: a capital, a blank
  // or tab, a zero-width space, a byte that is not valid UTF-8, a control character, a separate
  // combining accent or a leading apostrophe. "ten" follows each one to show that the rest of the
  // file is still read.
  const char* lines[] = {"Teh",    "tHe",    " teh",    "te h",        "t\xE2\x80\x8Bhe",
                         "the\t3", "th\xE9", "the\x1b", "te\xCC\x81h", "'the"};
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    WriteFile(PathOf("ORTHEX.DCT"), std::string(line) + "\nten\n");
    ResetSuggestions();
    EXPECT_EQ(Suggest("teh"), std::vector<std::string>{"ten"});
  }
  // The accented letter is a single character here, unlike the letter with a combining accent
  // above, so the line is a recorded word and ranks first.
  WriteFile(PathOf("ORTHEX.DCT"), "t\xC3\xA9h\nthe\nten\n");
  ResetSuggestions();
  EXPECT_EQ(Suggest("teh"), (std::vector<std::string>{"t\xC3\xA9h", "the", "ten"}));
}

class SuggestCacheTest : public SuggestTest {
 protected:
  // The suggestions' cache files in the user's cache folder.
  static std::vector<std::string> CacheFiles() {
    // XDG_CACHE_HOME must be set, since a string cannot be built from a null pointer. A folder
    // that does not exist yet gives an empty list.
    const std::string folder = std::string(getenv("XDG_CACHE_HOME")) + "/orthex/";
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
      while (const dirent* entry = readdir(dir))
        if (std::string_view(entry->d_name).starts_with("suggest-index"))
          names.push_back(folder + entry->d_name);
      closedir(dir);
    }
    return names;
  }
  static void RemoveCacheFiles() {
    // The names are collected before the first file is removed, so the folder is not changed while
    // it is being read.
    for (const std::string& name : CacheFiles()) unlink(name.c_str());
  }
  void SetUp() override {
    SuggestTest::SetUp();
    // A file left by an earlier test would spoil the count of cache files and could answer a
    // search meant to build its index anew.
    RemoveCacheFiles();
  }
  void TearDown() override {
    RemoveCacheFiles();
    SuggestTest::TearDown();
  }
};

// A run after the first takes the index from its cache file; one whose cache
// file is damaged, cut short or made with another table makes it again, and
// a dictionary or a table changed during the run is read again.
TEST_F(SuggestCacheTest, ACacheFileIsTakenOnlyWhileItHolds) {
  WriteFile(PathOf("ORTHEX.DCT"), "bat\ncap\ncar\ncat\nhat\n");
  WriteFile(PathOf("ORTHEX.FRQ"), "car 4\ncat 1\n");
  const std::vector<std::string> expected = {"cat", "car", "cap"};
  EXPECT_EQ(Suggest("cax"), expected);
  // The folder was emptied in SetUp, so this one file was made by the search above.
  ASSERT_EQ(CacheFiles().size(), 1u);
  const std::string cache = CacheFiles()[0];
  const std::string made = ReadFile(cache);
  // The changed byte replaces the third from the end and keeps the length, so a check of size
  // alone would not notice it. The other damaged forms lose five bytes or the whole content.
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"as made", made},
      {"a byte changed", made.substr(0, made.size() - 3) + "x" + made.substr(made.size() - 2)},
      {"cut short", made.substr(0, made.size() - 5)},
      {"empty", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(cache, c.bytes);
    // Stands for the start of a new run: without it the search could answer from memory and never
    // look at the file just written.
    ResetSuggestions();
    EXPECT_EQ(Suggest("cax"), expected);
  }
  WriteFile(PathOf("ORTHEX.FRQ"), "cap 1\ncar 4\ncat 2\n");
  ResetSuggestions();
  EXPECT_EQ(Suggest("cax"), (std::vector<std::string>{"cap", "cat", "car"}));
  WriteFile(PathOf("ORTHEX.DCT"), "bat\ncab\ncap\ncar\ncat\nhat\n");
  // From here on there is no reset, so the changes must be noticed within the run. The new word
  // "cab" has no class yet and comes last.
  EXPECT_EQ(Suggest("cax"), (std::vector<std::string>{"cap", "cat", "car", "cab"}));
  WriteFile(PathOf("ORTHEX.FRQ"), "cab 1\ncap 4\ncar 4\ncat 2\n");
  // "cap" and "car" share class 4, so byte order decides between them.
  EXPECT_EQ(Suggest("cax"), (std::vector<std::string>{"cab", "cat", "cap", "car"}));
  unlink(PathOf("ORTHEX.FRQ").c_str());
  // With the table gone no word has a class, and the order is by bytes again.
  EXPECT_EQ(Suggest("cax"), (std::vector<std::string>{"cab", "cap", "car", "cat"}));
}

// Where no cache file can be written the search goes on from memory, with no
// message and nothing left behind.
TEST_F(SuggestCacheTest, AFolderThatCannotTakeTheCacheLeavesTheSuggestions) {
  WriteFile(PathOf("ORTHEX.DCT"), "bat\ncap\ncar\ncat\nhat\n");
  WriteFile(PathOf("file"), "");
  // Keeps a copy of the value, because the pointer getenv returns may stop being valid once setenv
  // changes the variable.
  const std::string before = getenv("XDG_CACHE_HOME");
  // A regular file stands where the cache folder should be, so no folder can be made beneath it.
  setenv("XDG_CACHE_HOME", PathOf("file").c_str(), 1);
  const std::vector<std::string> words = Suggest("cax");
  // The variable is put back before TearDown, which uses it to find the cache files to remove.
  setenv("XDG_CACHE_HOME", before.c_str(), 1);
  EXPECT_EQ(words, (std::vector<std::string>{"cap", "car", "cat"}));
  EXPECT_EQ(ReadFile(PathOf("file")), "");
}

}  // namespace
