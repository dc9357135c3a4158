// The limits end to end: a document whose words do not fit the 500000-byte
// heap, and a long document against a large dictionary, with line numbers
// past the 16-bit range.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "testkit/orx_run.h"

namespace {

// The n-th word of five or more letters in the order aaaaa, aaaab, ...
std::string SyntheticWord(int n, int letters = 5) {
  std::string word(letters, 'a');
  for (int i = letters - 1; i >= 0 && n > 0; --i, n /= 26)
    word[i] = static_cast<char>('a' + n % 26);
  return word;
}

std::set<std::string> FilesIn(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.insert(entry.path().filename().string());
  return names;
}

bool TranscriptShows(const OrxRun& run, std::string_view text) {
  for (const std::string& line : run.Transcript())
    if (line.find(text) != std::string::npos) return true;
  return false;
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

}  // namespace

TEST(LimitsEndToEnd, ADocumentThatExhaustsTheHeapEndsWithError203AndTouchesNoFile) {
  OrxOptions options;
  options.dir = MakeTempDir();
  // 30000 distinct words take about 900000 bytes of index; they come in a
  // scattered order, so that the tree stays shallow.
  std::string text;
  for (int i = 0; i < 30000; ++i)
    text += SyntheticWord(static_cast<int>(int64_t{i} * 104729 % 308915776), 6) +
            (i % 8 == 7 ? "\n" : " ");
  WriteFile(options.dir + "/DOC.TXT", text);
  CopyDictionary(options.dir);
  options.args = {"DOC.TXT"};
  OrxRun run(options);
  EXPECT_EQ(run.WaitForExit(), 203);
  EXPECT_TRUE(TranscriptShows(run, "Runtime error 203"));
  EXPECT_TRUE(run.ModesRestored());
  EXPECT_EQ(FilesIn(options.dir), (std::set<std::string>{"DOC.TXT", "ORTHEX.DCT"}));
  EXPECT_EQ(ReadFile(options.dir + "/DOC.TXT"), text);
  EXPECT_EQ(ReadFile(options.dir + "/ORTHEX.DCT"), ReadFile(ORX_DICTIONARY));
}

// 40000 short lines against a dictionary of 500000 lines; the unknown word
// qzxv stands on lines 32767, 32768 and 40000, zyzzyx on line 39999.
TEST(LimitsEndToEnd, A40000LineDocumentAndA500000LineDictionaryGoThroughEveryPhase) {
  OrxOptions options;
  options.dir = MakeTempDir();
  std::vector<std::string> lines(40000, "A dog, a dog.");
  lines[32766] = lines[32767] = lines[39999] = "The qzxv dog.";
  lines[39998] = "Zyzzyx!";
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  WriteFile(options.dir + "/DOC.TXT", text);
  // In ascending order: the synthetic words all begin with a, b or c.
  std::vector<std::string> words;
  for (int i = 0; i < 500000 - 3; ++i) words.push_back(SyntheticWord(i));
  for (const char* word : {"dog", "root", "the"}) words.push_back(word);
  std::string dictionary;
  for (const std::string& word : words) dictionary += word + "\n";
  WriteFile(options.dir + "/ORTHEX.DCT", dictionary);
  options.args = {"DOC.TXT"};
  OrxRun run(options);

  ASSERT_TRUE(run.WaitForText(6, "qzxv  (line 32767, 32768, 40000)"));
  ASSERT_TRUE(run.WaitForText(11, "32768"));
  EXPECT_EQ(run.Screen().Text(9, 3, 7), "32766");
  EXPECT_EQ(run.Screen().Text(10, 3, 7), "32767");
  run.Type("N");
  ASSERT_TRUE(run.WaitForText(11, "32769"));
  EXPECT_TRUE(run.Screen().Shows(6, "(line 32768, 40000)"));
  EXPECT_TRUE(run.WaitForText(10, "The qzxv dog."));
  run.Type("Cquiz\r");
  ASSERT_TRUE(run.WaitForText(6, "zyzzyx  (line 39999)"));
  EXPECT_TRUE(run.WaitForText(10, "Zyzzyx!"));
  run.Type("A");
  ASSERT_TRUE(run.WaitForText(0, "go through the words again?"));
  run.Type("N");
  EXPECT_EQ(run.WaitForExit(), 0);

  std::vector<std::string> corrected = LinesOf(ReadFile(options.dir + "/DOC.TXT"));
  for (size_t i : {32766, 32767, 39999}) lines[i] = "The quiz dog.";
  EXPECT_EQ(corrected, lines);
  words.push_back("zyzzyx");
  EXPECT_EQ(LinesOf(ReadFile(options.dir + "/ORTHEX.DCT")), words);
  EXPECT_EQ(ReadFile(options.dir + "/ORTHEX.DC$"), dictionary);
}
