// A dictionary per run by language, with the rules beside it: the build's
// program takes the build's French dictionary with -d fr, and its elisions;
// and accents typed decomposed match the composed ones of a dictionary.
#include <gtest/gtest.h>

#include "e2e/end_review.h"
#include "testkit/orx_run.h"

namespace {

// Elisions in either apostrophe, at a line's start and inside it, are known
// when the word after them is; a real misspelling is still found.
TEST(LanguageEndToEnd, AFrenchLetterWithTheFrenchDictionaryHasOnlyItsMisspellings) {
  OrxOptions options;
  options.args = {"-d", "fr", "LETTRE.TXT"};
  WriteFile(options.dir + "/LETTRE.TXT",
            "L\xE2\x80\x99\xC3\xA9tudierons demain, j'esp\xC3\xA8re.\n"
            "l'\xC3\xA9tudierons qu\xE2\x80\x99il a recu.\n");
  OrxRun run(options);
  ASSERT_TRUE(run.WaitForText(3, "Word 1 of 1"));
  EXPECT_TRUE(run.WaitForText(6, "Word: recu"));
  run.Type("i");
  EndTheReview(run);
}

// A word typed with a combining accent is looked up composed; the document
// keeps its bytes.
TEST(LanguageEndToEnd, ComposedAndDecomposedAccentsMatch) {
  const std::string letter = "Un cafe\xCC\x81 au caf\xC3\xA9.\n";
  OrxOptions options = DocumentRun("LETTER.TXT", letter, "au\ncaf\xC3\xA9\nroot\nun\n");
  OrxRun run(options);
  EXPECT_EQ(run.WaitForExit(), 0);
  EXPECT_EQ(run.Lines()[0], "LETTER.TXT: no unknown words; nothing was written.");
  EXPECT_EQ(ReadFile(options.dir + "/LETTER.TXT"), letter);
}

// The folder of the built program, where the build's dictionaries stand.
std::string ProgramFolder() {
  const std::string program = ORX_BINARY;
  return program.substr(0, program.rfind('/'));
}

TEST(LanguageEndToEnd, TheDictionariesThatCanBeFoundAreListed) {
  OrxOptions options;
  options.args = {"--dictionaries"};
  OrxRun run(options);
  EXPECT_EQ(run.WaitForExit(), 0);
  const std::vector<std::string> lines = run.Lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0].substr(0, 8), "en      ");
  EXPECT_NE(lines[0].find(" words  " + ProgramFolder() + "/ORTHEX.DCT"), std::string::npos);
  bool french = false;
  for (const std::string& line : lines)
    french = french || line.find(ProgramFolder() + "/fr/ORTHEX.DCT") != std::string::npos;
  EXPECT_TRUE(french);
}

}  // namespace
