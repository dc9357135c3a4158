// A whole run end to end: a document with corrections, a mark and an added
// word, both files rewritten with their backups, then a second run over the
// result that finds nothing left to add.
#include <gtest/gtest.h>

#include <string>

#include "testkit/orx_run.h"

namespace {

constexpr const char* kLetter = "Teh quikc fox jumpd over the lazzy dog.\nOrthex is here.\n";
constexpr const char* kDictionary = "dog\nfox\nhere\nis\njumped\nlazy\nover\nquick\nroot\nthe\n";

struct Letter {
  OrxOptions options;
  std::string File(const char* name) const { return options.dir + "/" + name; }
};

Letter PlaceLetter() {
  Letter letter;
  letter.options.args = {"LETTER.TXT"};
  WriteFile(letter.File("LETTER.TXT"), kLetter);
  WriteFile(letter.File("ORTHEX.DCT"), kDictionary);
  return letter;
}

// Waits for word n of count before typing its command.
void Decide(OrxRun& run, int n, int count, const std::string& keys) {
  ASSERT_TRUE(run.WaitForText(3, "Word " + std::to_string(n) + " of " + std::to_string(count)));
  run.Type(keys.substr(0, 1));
  if (keys.size() == 1) return;
  ASSERT_TRUE(run.WaitForText(0, "New spelling:"));
  run.Type(keys.substr(1));
}

void EndReview(OrxRun& run) {
  ASSERT_TRUE(run.WaitForText(0, "go through the words again?"));
  run.Type("n");
}

TEST(CorrectionEndToEnd, CorrectsMarksAddsAndASecondRunFindsNothingToAdd) {
  Letter letter = PlaceLetter();
  {
    OrxRun run(letter.options);
    // The unknown words in order: jumpd, lazzy, orthex, quikc, teh.
    Decide(run, 1, 5, "cjumped\r");
    Decide(run, 2, 5, "m");
    Decide(run, 3, 5, "a");
    Decide(run, 4, 5, "cquick\r");
    Decide(run, 5, 5, "cthe\r");
    EndReview(run);
    EXPECT_EQ(run.WaitForExit(), 0);
  }
  EXPECT_EQ(ReadFile(letter.File("LETTER.TXT")),
            "The quick fox jumped over the [lazzy] dog.\nOrthex is here.\n");
  EXPECT_EQ(ReadFile(letter.File("LETTER.TX$")), kLetter);
  EXPECT_EQ(ReadFile(letter.File("ORTHEX.DCT")),
            "dog\nfox\nhere\nis\njumped\nlazy\northex\nover\nquick\nroot\nthe\n");
  EXPECT_EQ(ReadFile(letter.File("ORTHEX.DC$")), kDictionary);

  std::string corrected = ReadFile(letter.File("LETTER.TXT"));
  std::string merged = ReadFile(letter.File("ORTHEX.DCT"));
  {
    OrxRun run(letter.options);
    // Only the marked word is left, and it is ignored: nothing is rewritten.
    Decide(run, 1, 1, "i");
    EndReview(run);
    EXPECT_EQ(run.WaitForExit(), 0);
  }
  EXPECT_EQ(ReadFile(letter.File("LETTER.TXT")), corrected);
  EXPECT_EQ(ReadFile(letter.File("LETTER.TX$")), kLetter);
  EXPECT_EQ(ReadFile(letter.File("ORTHEX.DCT")), merged);
  EXPECT_EQ(ReadFile(letter.File("ORTHEX.DC$")), kDictionary);
}

// Each line keeps the end it had, and only the corrected line differs: an LF
// document, a CR LF one, and one of mixed ends with a last line without one;
// the dictionary's added word ends as its first line does.
TEST(CorrectionEndToEnd, EveryLineKeepsItsLineEnd) {
  struct Case {
    const char* name;
    std::string letter, dictionary;
    std::string corrected, merged;
  };
  const Case cases[] = {
      {"LF", "The fox.\nTeh dog.\nAn orthex.\n", "an\ndog\nfox\nroot\nthe\n",
       "The fox.\nThe dog.\nAn orthex.\n", "an\ndog\nfox\northex\nroot\nthe\n"},
      {"CR LF", "The fox.\r\nTeh dog.\r\nAn orthex.\r\n", "an\r\ndog\r\nfox\r\nroot\r\nthe\r\n",
       "The fox.\r\nThe dog.\r\nAn orthex.\r\n", "an\r\ndog\r\nfox\r\northex\r\nroot\r\nthe\r\n"},
      {"mixed", "The fox.\r\nTeh\rdog.\nAn orthex.", "an\ndog\r\nfox\nroot\nthe",
       "The fox.\r\nThe\rdog.\nAn orthex.", "an\ndog\r\nfox\northex\nroot\nthe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Letter letter = PlaceLetter();
    WriteFile(letter.File("LETTER.TXT"), c.letter);
    WriteFile(letter.File("ORTHEX.DCT"), c.dictionary);
    {
      OrxRun run(letter.options);
      // The unknown words in order: orthex, teh.
      Decide(run, 1, 2, "a");
      Decide(run, 2, 2, "cthe\r");
      EndReview(run);
      EXPECT_EQ(run.WaitForExit(), 0);
    }
    EXPECT_EQ(ReadFile(letter.File("LETTER.TXT")), c.corrected);
    EXPECT_EQ(ReadFile(letter.File("LETTER.TX$")), c.letter);
    EXPECT_EQ(ReadFile(letter.File("ORTHEX.DCT")), c.merged);
    EXPECT_EQ(ReadFile(letter.File("ORTHEX.DC$")), c.dictionary);
  }
}

// A word in capitals throughout gets its correction in capitals; one with a
// capital first letter, a capital first letter.
TEST(CorrectionEndToEnd, AWordInCapitalsIsCorrectedInCapitals) {
  Letter letter = PlaceLetter();
  WriteFile(letter.File("LETTER.TXT"), "PLEASE RECIEVE IT.\nRecieve it, and recieve.\n");
  WriteFile(letter.File("ORTHEX.DCT"), "and\nit\nplease\nreceive\nroot\n");
  {
    OrxRun run(letter.options);
    Decide(run, 1, 1, "creceive\r");
    EndReview(run);
    EXPECT_EQ(run.WaitForExit(), 0);
  }
  EXPECT_EQ(ReadFile(letter.File("LETTER.TXT")), "PLEASE RECEIVE IT.\nReceive it, and receive.\n");
}

// A document that is the dictionary itself: its original stays whole under
// the first backup name, and the dictionary's backup takes another.
TEST(CorrectionEndToEnd, DocumentThatIsTheDictionaryKeepsItsOriginal) {
  Letter letter = PlaceLetter();
  const std::string original = std::string(kDictionary) + "teh\nabc\n";
  WriteFile(letter.File("ORTHEX.DCT"), original);
  letter.options.args = {"ORTHEX.DCT"};
  {
    OrxRun run(letter.options);
    // Out of order, abc and teh are unknown.
    Decide(run, 1, 2, "a");
    Decide(run, 2, 2, "cthe\r");
    EndReview(run);
    EXPECT_EQ(run.WaitForExit(), 0);
  }
  EXPECT_EQ(ReadFile(letter.File("ORTHEX.DC$")), original);
  EXPECT_EQ(ReadFile(letter.File("ORTHEX.DC$$")), std::string(kDictionary) + "the\nabc\n");
}

}  // namespace
