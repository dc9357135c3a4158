// The limits end to end: a document whose words need more memory than the
// system gives, a 10 MB document through every phase, and a long document
// against a large dictionary, with line numbers past the 16-bit range.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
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

bool TranscriptShows(const OrxRun& run, std::string_view text) {
  for (const std::string& line : run.Transcript())
    if (line.find(text) != std::string::npos) return true;
  return false;
}

// The lines of a file ended by LF or CR LF.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start - (end > start && text[end - 1] == '\r')));
  return lines;
}

}  // namespace

// The heap grows with the document; only memory that the system refuses
// ends the run, whether the heap asks for it or the line reader does. 300000
// distinct words, or one line of 12 MB, need far more than the 16 MB that the
// run is held to, which is well above what the program needs to start.
TEST(LimitsEndToEnd, MemoryTheSystemRefusesEndsWithError203AndTouchesNoFile) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more memory than the limit allows";
#endif
  std::string distinct_words;
  for (int i = 0; i < 300000; ++i)
    distinct_words += SyntheticWord(static_cast<int>(int64_t{i} * 104729 % 308915776), 7) +
                      (i % 8 == 7 ? "\n" : " ");
  std::string one_line;
  while (one_line.size() < 12'000'000) one_line += "a line that never ends ";
  const struct Case {
    const char* name;
    std::string text;
  } cases[] = {{"distinct words", distinct_words}, {"one long line", one_line}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OrxOptions options;
    WriteFile(options.dir + "/DOC.TXT", c.text);
    CopyDictionary(options.dir);
    options.program = "/bin/sh";
    options.args = {"-c", "ulimit -v 16000 && exec " ORX_BINARY " DOC.TXT"};
    OrxRun run(options);
    EXPECT_EQ(run.WaitForExit(), 203);
    EXPECT_TRUE(TranscriptShows(run, "Runtime error 203"));
    EXPECT_TRUE(run.ModesRestored());
    EXPECT_EQ(FilesIn(options.dir), (std::set<std::string>{"DOC.TXT", "ORTHEX.DCT"}));
    EXPECT_TRUE(ReadFile(options.dir + "/DOC.TXT") == c.text);
    EXPECT_EQ(ReadFile(options.dir + "/ORTHEX.DCT"), ReadFile(ORX_DICTIONARY));
  }
}

namespace {

// The dictionary's words of letters alone.
std::vector<std::string> PlainWords(const std::string& dictionary) {
  std::vector<std::string> words;
  for (const std::string& line : LinesOf(dictionary))
    if (line.size() >= 2 && line.find_first_not_of("abcdefghijklmnopqrstuvwxyz") == line.npos)
      words.push_back(line);
  return words;
}

// English text of about `bytes` bytes in lines of at most 72 characters:
// sentences of the dictionary's words, the earlier words far more often, as
// the common words of a language are, each sentence with a capital.
std::vector<std::string> EnglishLines(const std::vector<std::string>& words, size_t bytes) {
  uint64_t state = 88172645463325252u;
  auto next = [&state] {
    state ^= state << 13, state ^= state >> 7, state ^= state << 17;
    return state;
  };
  std::vector<std::string> lines;
  std::string line;
  size_t total = 0, left_in_sentence = 0;
  while (total < bytes) {
    const uint64_t r = next() % words.size();
    std::string word = words[r * r / words.size()];
    if (left_in_sentence == 0) {
      left_in_sentence = 5 + next() % 11;
      word[0] = static_cast<char>(word[0] - 'a' + 'A');
    }
    if (--left_in_sentence == 0) word += '.';
    if (line.size() + 1 + word.size() > 72) {
      total += line.size() + 2;
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  return lines;
}

std::string TextOf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace

// A generated 10 MB English text with three unknown words: reviewed (the
// next occurrence of a word past line 100000), corrected, one word marked and
// one added, through to the rewritten document and dictionary.
TEST(LimitsEndToEnd, A10MBDocumentIsCheckedReviewedCorrectedAndUpdated) {
  OrxOptions options;
  const std::string dictionary = ReadFile(ORX_DICTIONARY);
  std::vector<std::string> lines = EnglishLines(PlainWords(dictionary), 10'000'000);
  ASSERT_GT(lines.size(), 140000u);
  const size_t late = lines.size() - 10;
  lines[2] += " Recieve";
  lines[late] += " recieve";
  lines[70000] += " blorbing";
  lines[90000] += " wierd";
  const std::string text = TextOf(lines);
  WriteFile(options.dir + "/DOC.TXT", text);
  CopyDictionary(options.dir);
  options.args = {"DOC.TXT"};
  OrxRun run(options);

  const std::string late_line = std::to_string(late + 1);
  ASSERT_TRUE(run.WaitForText(6, "blorbing  (line 70001)", 60000));
  EXPECT_TRUE(run.Screen().Shows(3, "Word 1 of 3"));
  EXPECT_TRUE(run.Screen().Shows(4, "k free ram."));
  run.Type("A");
  ASSERT_TRUE(run.WaitForText(6, "recieve  (line 3, " + late_line + ")"));
  run.Type("N");
  ASSERT_TRUE(run.WaitForText(6, "recieve  (line " + late_line + ")", 60000));
  // The number column keeps a line number's last five digits.
  EXPECT_TRUE(run.WaitForText(10, late_line.substr(late_line.size() - 5) + "\u2502"));
  run.Type("Creceive\r");
  ASSERT_TRUE(run.WaitForText(6, "wierd  (line 90001)"));
  run.Type("M");
  ASSERT_TRUE(run.WaitForText(0, "go through the words again?"));
  run.Type("N");
  EXPECT_EQ(run.WaitForExit(60000), 0);

  lines[2].replace(lines[2].size() - 7, 7, "Receive");
  lines[late].replace(lines[late].size() - 7, 7, "receive");
  lines[90000].replace(lines[90000].size() - 5, 5, "[wierd]");
  EXPECT_TRUE(ReadFile(options.dir + "/DOC.TXT") == TextOf(lines));
  EXPECT_TRUE(ReadFile(options.dir + "/DOC.TX$") == text);
  std::vector<std::string> words = LinesOf(ReadFile(options.dir + "/ORTHEX.DCT"));
  const auto added = std::find(words.begin(), words.end(), "blorbing");
  ASSERT_NE(added, words.end());
  words.erase(added);
  EXPECT_TRUE(words == LinesOf(dictionary));
  EXPECT_TRUE(ReadFile(options.dir + "/ORTHEX.DC$") == dictionary);
}

// 40000 short lines against a dictionary of 500000 lines; the unknown word
// qzxv stands on lines 32767, 32768 and 40000, zyzzyx on line 39999.
TEST(LimitsEndToEnd, A40000LineDocumentAndA500000LineDictionaryGoThroughEveryPhase) {
  OrxOptions options;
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
