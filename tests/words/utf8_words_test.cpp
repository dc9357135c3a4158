#include "words/utf8_words.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Utf8WordsTest, WhereAWordEndsAndWhetherItCounts) {
  struct Case {
    const char* name;
    std::string line;
    size_t length;
    bool counts;
  } cases[] = {
      {"accented letter", "caf\xc3\xa9 noir", 5, true},
      {"accent inside", "na\xc3\xafve.", 6, true},
      {"curly apostrophe inside", "doesn\xe2\x80\x99t", 9, true},
      {"curly apostrophe at the end", "dogs\xe2\x80\x99 ", 4, true},
      {"only one apostrophe dropped", "rock\xe2\x80\x99'", 7, true},
      {"straight apostrophe inside", "x'y", 3, true},
      {"one accented letter", "\xc3\xa9 ", 2, false},
      {"one letter and an apostrophe", "s\xe2\x80\x99", 1, false},
      {"combining mark stays with its letter", "cafe\xcc\x81s", 7, true},
      {"one letter with its mark", "e\xcc\x81 ", 3, false},
      {"Greek", "\xce\xb1\xce\xb2\xce\xb3;", 6, true},
      {"Cyrillic", "\xd0\x9c\xd0\xbe\xd1\x81\xd0\xba\xd0\xb2\xd0\xb0", 12, true},
      {"CJK ends a word", "ab\xe6\x97\xa5\xe6\x9c\xac", 2, true},
      {"emoji ends a word", "ab\xf0\x9f\x98\x80", 2, true},
      {"digit ends a word", "ab1c", 2, true},
      {"left quote ends a word", "ab\xe2\x80\x98", 2, true},
      {"the end of the line", "abc", 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(IsUtf8LetterAt(c.line, 0));
    const WordSpan word = Utf8WordAt(c.line, 0);
    EXPECT_EQ(word.length, c.length);
    EXPECT_EQ(word.counts, c.counts);
  }
  for (const char* outside : {"\xe6\x97\xa5", "\xcc\x81", "\xe2\x80\x99", "1", "\x82", "\xc2\xb5"})
    EXPECT_FALSE(IsUtf8LetterAt(outside, 0)) << outside;
}

TEST(Utf8WordsTest, WordsAreLookedUpLoweredWithStraightApostrophes) {
  struct Case {
    std::string word;
    std::string lowered;
  } cases[] = {
      {"CAF\xc3\x89", "caf\xc3\xa9"},
      {"Doesn\xe2\x80\x99t", "doesn't"},
      {"\xce\x91\xce\x98\xce\x97\xce\x9d\xce\x91", "\xce\xb1\xce\xb8\xce\xb7\xce\xbd\xce\xb1"},
      {"\xd0\x9c\xd0\x9e\xd0\xa1\xd0\x9a\xd0\x92\xd0\x90",
       "\xd0\xbc\xd0\xbe\xd1\x81\xd0\xba\xd0\xb2\xd0\xb0"},
      {"\xc4\xb0stanbul", "istanbul"},  // İ lowers to a shorter i
      // Decomposed accents are looked up composed, as dictionaries hold them.
      {"CAFE\xcc\x81", "caf\xc3\xa9"},
      {"Cafe\xcc\x81s", "caf\xc3\xa9s"},
      {"Vie\xcc\xa3\xcc\x82t", "vi\xe1\xbb\x87t"},  // ệ of a dot below and a circumflex
      {"\xd0\xb8\xcc\x86", "\xd0\xb9"},             // й of и and a breve
      {"x\xcc\x81y", "x\xcc\x81y"},                 // x takes no acute of its own
      {"\xc3\xa9\xcc\x81t\xc3\xa9", "\xc3\xa9\xcc\x81t\xc3\xa9"},  // é has its acute
  };
  for (const Case& c : cases) {
    ShortStr lowered;
    LowerUtf8Word(c.word, lowered);
    EXPECT_EQ(lowered.View(), c.lowered) << c.word;
  }
}

// Ⱥ takes two bytes and its small letter three: the lowered word keeps the
// letters that fit whole.
TEST(Utf8WordsTest, ALongLoweredWordKeepsWholeCharacters) {
  std::string word;
  for (int i = 0; i < 100; ++i) word += "\xc8\xba";
  ShortStr lowered;
  LowerUtf8Word(word, lowered);
  std::string expected;
  for (int i = 0; i < 85; ++i) expected += "\xe2\xb1\xa5";
  EXPECT_EQ(lowered.View(), expected);
  LowerUtf8Word(std::string(300, 'A'), lowered);
  EXPECT_EQ(lowered.View(), std::string(255, 'a'));
}

TEST(Utf8WordsTest, AMarkKeepsTheApostrophesAsWrittenAndEveryLetter) {
  EXPECT_EQ(LowerUtf8Letters("Doesn\xe2\x80\x99t"), "doesn\xe2\x80\x99t");
  EXPECT_EQ(LowerUtf8Letters(std::string(300, 'A')), std::string(300, 'a'));
}

TEST(Utf8WordsTest, CapitalFirstLetters) {
  struct Case {
    std::string word;
    bool capital;
    std::string replacement;
    std::string capitalized;
  } cases[] = {
      {"\xc3\x89t\xc3\xa9", true, "\xc3\xa9t\xc3\xa9", "\xc3\x89t\xc3\xa9"},  // Été: été → Été
      {"\xc3\xa9t\xc3\xa9", false, "\xc3\xa9t\xc3\xa9", "\xc3\x89t\xc3\xa9"},
      {"Teh", true, "the", "The"},
      {"\xd0\x96\xd1\x83\xd0\xba", true, "\xd0\xb6\xd1\x83\xd0\xba",
       "\xd0\x96\xd1\x83\xd0\xba"},                               // Жук
      {"\xc7\x85ungla", true, "\xc7\x86ungla", "\xc7\x85ungla"},  // Dž, the title case of dž
      {"\xc3\x9f", false, "[teh]", "[teh]"},                      // ß has no capital
      {"Teh", true, "", ""},
      {"Teh", true, "\x82x", "\x82x"},  // a byte that is not UTF-8 stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(StartsWithUtf8Capital(c.word), c.capital);
    EXPECT_EQ(WithUtf8CapitalFirst(c.replacement), c.capitalized);
  }
}

}  // namespace
