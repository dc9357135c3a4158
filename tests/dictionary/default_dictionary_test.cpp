// The tool that makes ORTHEX.DCT from a word list must read words by the rule
// the documents are read by, or a word the dictionary holds would be unknown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/text/unicode.h"
#include "support/text/utf8.h"
#include "testkit/temp_dir.h"

namespace {

std::string MadeDictionary(const std::string& word_list) {
  ScopedTempDir folder;
  const std::string& dir = folder.path;
  WriteFile(dir + "/list", word_list);
  const std::string command =
      std::string(ORX_MAKE_DICTIONARY) + " " + dir + "/list " + dir + "/ORTHEX.DCT";
  EXPECT_EQ(std::system(command.c_str()), 0);
  return ReadFile(dir + "/ORTHEX.DCT");
}

TEST(DefaultDictionaryTest, KeepsWordsOfEveryLetterLowerCasedInByteOrder) {
  EXPECT_EQ(MadeDictionary("zebra\nCaf\xc3\xa9\ncaf\xc3\xa9\n\xc3\x89"
                           "clair\nna\xc3\xafve\n"
                           "\xce\x91\xce\x98\xce\x97\xce\x9d\xce\x91\n"          // ΑΘΗΝΑ
                           "\xd0\x9c\xd0\xbe\xd1\x81\xd0\xba\xd0\xb2\xd0\xb0\n"  // Москва
                           "don\xe2\x80\x99t\ncafe\xcc\x81\nAtat\xc3\xbcrk's\n"
                           "\xe6\x97\xa5\xe6\x9c\xac\nabc1\n'tis\n\xc3\xa9\xc3\xa9\xff\n"),
            "atat\xc3\xbcrk's\ncafe\xcc\x81\ncaf\xc3\xa9\ndon't\nna\xc3\xafve\nzebra\n"
            "\xc3\xa9"
            "clair\n\xce\xb1\xce\xb8\xce\xb7\xce\xbd\xce\xb1\n"
            "\xd0\xbc\xd0\xbe\xd1\x81\xd0\xba\xd0\xb2\xd0\xb0\n");
}

// Every character once, as an entry of its own, and every mark after a
// letter: what the tool keeps, and how it lowers it, is what the program does.
TEST(DefaultDictionaryTest, AgreesWithTheProgramOnEveryCharacter) {
  std::string list;
  std::vector<std::string> expected;
  for (char32_t c = 0x21; c < 0x110000; ++c) {
    if (c >= 0xD800 && c < 0xE000) continue;
    std::string entry;
    AppendUtf8(entry, c);
    std::string word;
    if (ClassOf(c) == CharClass::kLetter) {
      AppendUtf8(word, LowerCase(c));
    } else if (ClassOf(c) == CharClass::kMark) {
      entry.insert(0, "a");
      word = entry;
    }
    list += entry + "\n";
    if (!word.empty()) expected.push_back(word);
  }
  std::sort(expected.begin(), expected.end());
  expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
  std::string words;
  for (const std::string& w : expected) words += w + "\n";
  EXPECT_EQ(MadeDictionary(list), words);
}

}  // namespace
