// A whole review typed into the program in a pseudo-terminal, the screen read
// back after every command.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "testkit/orx_run.h"
#include "testkit/repeat.h"

namespace {

constexpr int kPumpMs = 20;

// Row y of the screen from column 3 on (the main window), trailing blanks dropped.
std::string InnerRow(const OrxRun& run, int y, int x1 = 3, int x2 = 78) {
  std::string row = run.Screen().Text(y, x1, x2);
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

// Lets the program run until done() holds or the deadline passes. The screen
// is drawn from the top down, so a row is checked only once it is final.
bool Eventually(OrxRun& run, const std::function<bool()>& done) {
  for (int waited = 0; waited <= kWaitMs; waited += kPumpMs) {
    if (done()) return true;
    run.WaitForText(1, "\x01", kPumpMs);
  }
  return false;
}

void ExpectRow(OrxRun& run, int y, const std::string& text, int x1 = 3, int x2 = 78) {
  Eventually(run, [&] { return InnerRow(run, y, x1, x2) == text; });
  EXPECT_EQ(InnerRow(run, y, x1, x2), text) << "row " << y;
}

// The context box: screen rows 9 to 11, columns 9 to 76.
void ExpectContext(OrxRun& run, const std::string& before, const std::string& own,
                   const std::string& after) {
  ExpectRow(run, 9, before, 9, 76);
  ExpectRow(run, 10, own, 9, 76);
  ExpectRow(run, 11, after, 9, 76);
}

// The echo of a command and its name stand on the window's row 13 (screen
// row 14) during the pause after it; after a command that moves on, the bare
// prompt comes back, and after one that stays, the answer stays until the
// next key.
void ExpectEcho(OrxRun& run, const std::string& echo) {
  EXPECT_TRUE(Eventually(run, [&] { return run.FirstShowing(14, echo).has_value(); })) << echo;
}

// The unknown words in order: hre, teh, wrod.
constexpr const char* kThreeWords = "Teh wrod is hre.\nThe end.\n";

std::string Counter(const std::string& counter) {
  return " Reviewing unknown words in LETTER.TXT:" + std::string(20, ' ') + counter;
}

TEST(ReviewEndToEnd, AWholeReviewTypedAtTheKeyboard) {
  OrxOptions options =
      DocumentRun("LETTER.TXT", "Teh cat sat.\nA wrod here.\nThe cat and teh dog.\n");
  OrxRun run(options);

  ExpectRow(run, 24, "      (Q)uit     - Keep the decisions made so far and end the review");
  ExpectRow(run, 23, "      (P)revious - Back up to the previous word");
  ExpectRow(run, 16, "   Commands Available:");
  ExpectRow(run, 3, Counter("Word 1 of 2"));
  ExpectRow(run, 6, " Word: teh  (line 1, 3)");
  ExpectRow(run, 8, "Context", 60, 66);
  ExpectContext(run, "", "Teh cat sat.", "A wrod here.");
  // The word stands out in its line, in yellow.
  EXPECT_EQ(run.Screen().Foreground(10).substr(8, 12), "eee" + std::string(9, 'f'));
  EXPECT_EQ(run.Screen().Foreground(11).substr(8, 12), std::string(12, 'f'));
  ExpectRow(run, 9, "    0", 3, 7);
  ExpectRow(run, 10, "    1", 3, 7);
  ExpectRow(run, 11, "    2", 3, 7);
  ExpectRow(run, 14, "   Action?");

  run.Type("n");
  ExpectEcho(run, "   Action? Next context");
  ExpectRow(run, 6, " Word: teh  (line 3)");
  ExpectContext(run, "A wrod here.", "The cat and teh dog.", "");
  ExpectRow(run, 14, "   Action? Next context");

  run.Type("x");
  ExpectEcho(run, "   Action? X???");
  ExpectRow(run, 6, " Word: teh  (line 3)");
  // Long after the pause the answer can still be read.
  run.WaitForText(1, "\x01", 500);
  EXPECT_EQ(InnerRow(run, 14), "   Action? X???");
  EXPECT_EQ(run.Screen().cursor_col, 18);

  run.Type("c");
  ExpectRow(run, 14, "   Action? Correct.  New spelling:");
  run.Type("the\r");
  ExpectEcho(run, "   Action? Correct.  New spelling: the");
  ExpectRow(run, 14, "   Action?");
  ExpectRow(run, 3, Counter("Word 2 of 2"));
  ExpectRow(run, 6, " Word: wrod  (line 2)");
  ExpectContext(run, "Teh cat sat.", "A wrod here.", "The cat and teh dog.");

  run.Type("m");
  ExpectRow(run, 24, "");
  ExpectRow(run, 23, "");
  ExpectRow(run, 14, " End of word review.");
  ExpectRow(run, 15, "");
  ExpectRow(run, 16, " Do you want to go through the words again?");
  ExpectRow(run, 17, "");
  run.Type("q");
  run.Type("y");
  ExpectRow(run, 23, "      (P)revious - Back up to the previous word");
  ExpectRow(run, 16, "   Commands Available:");
  ExpectRow(run, 3, Counter("Word 1 of 2"));
  ExpectRow(run, 6, " Word: teh --> the  (line 1, 3)");
  ExpectRow(run, 14, "   Action?");

  run.Type("l");
  ExpectEcho(run, "   Action? Last word");
  ExpectRow(run, 3, Counter("Word 2 of 2"));
  ExpectRow(run, 6, " Word: wrod --> [wrod]  (line 2)");
  run.Type("i");
  ExpectRow(run, 16, " Do you want to go through the words again?");
  run.Type("n");
  EXPECT_EQ(run.WaitForExit(), 0);

  EXPECT_EQ(ReadFile(options.dir + "/LETTER.TXT"),
            "The cat sat.\nA wrod here.\nThe cat and the dog.\n");
  EXPECT_EQ(ReadFile(options.dir + "/LETTER.TX$"),
            "Teh cat sat.\nA wrod here.\nThe cat and teh dog.\n");
}

// A document as editors that wrap lines on the screen store it: one line a
// paragraph, hundreds of bytes long, blank lines between.
TEST(ReviewEndToEnd, ASoftWrappedDocumentIsReviewedAndCorrectedLineByLine) {
  const std::string p1 = Repeat("the quick brown fox jumps over the lazy dog ", 7) +
                         "and we recieve it " + Repeat("the lazy dog ", 10) + "end.";
  const std::string p2 = Repeat("over the lazy dog ", 16) + "Thier fox.";
  const std::string p3 = "We recieve " + Repeat("the fox ", 40);
  OrxOptions options =
      DocumentRun("LETTER.TXT", p1 + "\n\n" + p2 + "\n\n" + p3 + "\n",
                  "and\nbrown\ndog\nend\nfox\nit\njumps\nlazy\nover\nquick\nroot\nthe\nwe\n");
  OrxRun run(options);

  // The word stands in the middle of the part of its line that the box shows.
  ExpectRow(run, 3, Counter("Word 1 of 2"));
  ExpectRow(run, 6, " Word: recieve  (line 1, 5)");
  ExpectContext(run, "", "..." + p1.substr(p1.find("recieve") - 27, 62) + "...", "");
  ExpectRow(run, 10, "    1", 3, 7);
  run.Type("n");
  ExpectRow(run, 6, " Word: recieve  (line 5)");
  ExpectContext(run, "", p3.substr(0, 65) + "...", "");
  ExpectRow(run, 10, "    5", 3, 7);
  run.Type("c");
  ExpectRow(run, 14, "   Action? Correct.  New spelling:");
  run.Type("receive\r");
  ExpectRow(run, 3, Counter("Word 2 of 2"));
  ExpectRow(run, 6, " Word: thier  (line 3)");
  ExpectContext(run, "", "..." + p2.substr(p2.size() - 65), "");
  ExpectRow(run, 10, "    3", 3, 7);
  run.Type("c");
  ExpectRow(run, 14, "   Action? Correct.  New spelling:");
  run.Type("their\r");
  ExpectRow(run, 16, " Do you want to go through the words again?");
  run.Type("n");
  EXPECT_EQ(run.WaitForExit(), 0);

  auto corrected = [](std::string p, const std::string& from, const std::string& to) {
    return p.replace(p.find(from), from.size(), to);
  };
  EXPECT_EQ(ReadFile(options.dir + "/LETTER.TXT"), corrected(p1, "recieve", "receive") + "\n\n" +
                                                       corrected(p2, "Thier", "Their") + "\n\n" +
                                                       corrected(p3, "recieve", "receive") + "\n");
}

// Arrows, page keys and function keys arrive as a 0 and a scan code, and the
// scan codes of Right, Down, PgUp and F9 are those of M, P, I and C: each is
// one unknown key, and nothing is decided or written. So are the keys the PC
// keyboard lacks (F12, Ctrl-Right), a sequence the terminal's description
// does not name, whose last byte is a command letter, and Alt with a command
// letter.
TEST(ReviewEndToEnd, KeysWithoutACharacterDecideNothing) {
  const OrxOptions options = DocumentRun("LETTER.TXT", kThreeWords);
  OrxRun run(options);
  ExpectRow(run, 3, Counter("Word 1 of 3"));
  ExpectRow(run, 14, "   Action?");
  // An answer of its own between two keys shows that each was taken alone.
  const auto expect_unknown = [&] {
    ExpectRow(run, 14, "   Action? ???");
    run.Type("n");
    ExpectRow(run, 14, "   Action? NO MORE CONTEXT LINES **");
  };
  for (int key : {int{VTERM_KEY_RIGHT}, int{VTERM_KEY_DOWN}, int{VTERM_KEY_PAGEUP},
                  VTERM_KEY_FUNCTION(9), VTERM_KEY_FUNCTION(12)}) {
    SCOPED_TRACE(key);
    run.Press(key);
    expect_unknown();
  }
  // Alt and a command letter come as Esc and the letter at once.
  for (const char* sequence :
       {"\033[1;5C", "\033[1;5I", "\033[1;3M", "\033[99~", "\033m", "\033A", "\033q"}) {
    SCOPED_TRACE(sequence + 1);
    run.Type(sequence);
    expect_unknown();
  }
  ExpectRow(run, 3, Counter("Word 1 of 3"));
  ExpectRow(run, 6, " Word: hre  (line 1)");
  run.Type("q");
  EXPECT_EQ(run.WaitForExit(), 0);
  EXPECT_EQ(ReadFile(options.dir + "/LETTER.TXT"), kThreeWords);
  EXPECT_EQ(FilesIn(options.dir), (std::set<std::string>{"LETTER.TXT", "ORTHEX.DCT"}));
  EXPECT_EQ(run.Lines()[0], "LETTER.TXT: nothing to change; no file was written.");
}

// Q after two decisions ends the review there: the correction and the added
// word are written and reported, the word not reached is left as it was, and
// no second round is offered.
TEST(ReviewEndToEnd, QuitKeepsTheDecisionsMadeSoFar) {
  const OrxOptions options = DocumentRun("LETTER.TXT", kThreeWords);
  const std::string dictionary = ReadFile(options.dir + "/ORTHEX.DCT");
  OrxRun run(options);
  ExpectRow(run, 3, Counter("Word 1 of 3"));
  run.Type("c");
  ExpectRow(run, 14, "   Action? Correct.  New spelling:");
  run.Type("here\r");
  ExpectRow(run, 3, Counter("Word 2 of 3"));
  run.Type("a");
  ExpectRow(run, 3, Counter("Word 3 of 3"));
  run.Type("q");
  EXPECT_EQ(run.WaitForExit(), 0);
  EXPECT_FALSE(run.FirstShowing(0, "go through the words again").has_value());
  EXPECT_EQ(ReadFile(options.dir + "/LETTER.TXT"), "Teh wrod is here.\nThe end.\n");
  EXPECT_EQ(ReadFile(options.dir + "/LETTER.TX$"), kThreeWords);
  EXPECT_EQ(ReadFile(options.dir + "/ORTHEX.DC$"), dictionary);
  const std::string merged = ReadFile(options.dir + "/ORTHEX.DCT");
  EXPECT_EQ(merged.size(), dictionary.size() + 4);
  EXPECT_NE(merged.find("\nteh\n"), std::string::npos);
  const std::vector<std::string> report = run.Lines();
  ASSERT_GE(report.size(), 2u);
  EXPECT_EQ(report[0],
            "LETTER.TXT: 1 word corrected, 0 marked; the original is kept in LETTER.TX$.");
  EXPECT_EQ(report[1], "ORTHEX.DCT: 1 word added; the original is kept in ORTHEX.DC$.");
}

// The keypad's Enter, sent in the keypad mode as Esc O M, which the
// description of a terminal under tmux does not name, ends a correction as
// Enter does.
TEST(ReviewEndToEnd, TheKeypadEnterEndsACorrection) {
  OrxOptions options = DocumentRun("LETTER.TXT", kThreeWords);
  for (std::string& variable : options.env)
    if (variable.starts_with("TERM=")) variable = "TERM=tmux-256color";
  OrxRun run(options);
  ExpectRow(run, 3, Counter("Word 1 of 3"));
  run.Type("c");
  ExpectRow(run, 14, "   Action? Correct.  New spelling:");
  run.Type("here\033OM");
  ExpectRow(run, 3, Counter("Word 2 of 3"));
  run.Type("q");
  EXPECT_EQ(run.WaitForExit(), 0);
  EXPECT_EQ(ReadFile(options.dir + "/LETTER.TXT"), "Teh wrod is here.\nThe end.\n");
}

// C and Enter on an empty entry decide nothing: the same word is asked for
// again, and at the end nothing is written.
TEST(ReviewEndToEnd, AnEmptyCorrectionDecidesNothing) {
  const OrxOptions options = DocumentRun("LETTER.TXT", kThreeWords);
  OrxRun run(options);
  ExpectRow(run, 3, Counter("Word 1 of 3"));
  run.Type("c");
  ExpectRow(run, 14, "   Action? Correct.  New spelling:");
  run.Type("\r");
  ExpectRow(run, 14, "   Action?");
  ExpectRow(run, 15, "");
  ExpectRow(run, 3, Counter("Word 1 of 3"));
  ExpectRow(run, 6, " Word: hre  (line 1)");
  run.Type("iii");
  ExpectRow(run, 16, " Do you want to go through the words again?");
  run.Type("n");
  EXPECT_EQ(run.WaitForExit(), 0);
  EXPECT_EQ(FilesIn(options.dir), (std::set<std::string>{"LETTER.TXT", "ORTHEX.DCT"}));
  EXPECT_EQ(ReadFile(options.dir + "/LETTER.TXT"), kThreeWords);
  EXPECT_EQ(run.Lines()[0], "LETTER.TXT: nothing to change; no file was written.");
}

// A letter written as text is written today: UTF-8, with accents, curly
// quotes and typographic apostrophes, and characters of other scripts.
TEST(ReviewEndToEnd, AUtf8LetterIsReviewedAndCorrectedAsItsCharacters) {
  const std::string line1 =
      "\u201cDear Zo\u00eb,\u201d she wrote, \u201cthe caf\u00e9\u2019s na\u00efve "
      "fa\u00e7ade doesn\u2019t fit.\u201d";
  const std::string line2 = "Teh cr\u00e8me isn\u2019t d\u00e9licieux; Cr\u00e8me is.";
  const std::string line3 = "\u00c9te \u65e5\u672c ok \U0001F600";
  const std::string letter = line1 + "\n" + line2 + "\n" + line3 + "\n";
  const std::string dictionary =
      "caf\u00e9's\ndear\ndoesn't\nfa\u00e7ade\nfit\nis\nna\u00efve\nok\nroot\nshe\nthe\nwrote\n";
  OrxOptions options = DocumentRun("LETTER.TXT", letter, dictionary);
  OrxRun run(options);

  // The unknown words in the byte order of their UTF-8: cr\u00e8me, d\u00e9licieux,
  // isn't, teh, zo\u00eb, \u00e9te.
  ExpectRow(run, 3, Counter("Word 1 of 6"));
  ExpectRow(run, 6, " Word: cr\u00e8me  (line 2)");
  ExpectContext(run, line1, line2, line3);
  run.Type("c");
  ExpectRow(run, 14, "   Action? Correct.  New spelling:");
  run.Type("cr\u00e8me br\u00fbl\u00e9e\r");
  ExpectEcho(run, "   Action? Correct.  New spelling: cr\u00e8me br\u00fbl\u00e9e");
  ExpectRow(run, 6, " Word: d\u00e9licieux  (line 2)");
  run.Type("cd\u00e9licieuse\r");
  ExpectRow(run, 6, " Word: isn't  (line 2)");
  run.Type("m");
  ExpectRow(run, 6, " Word: teh  (line 2)");
  run.Type("cthe\r");
  ExpectRow(run, 6, " Word: zo\u00eb  (line 1)");
  ExpectContext(run, "", line1, line2);
  run.Type("a");
  ExpectRow(run, 6, " Word: \u00e9te  (line 3)");
  ExpectContext(run, line2, line3, "");
  run.Type("c\u00e9t\u00e9\r");
  ExpectRow(run, 16, " Do you want to go through the words again?");
  run.Type("y");
  ExpectRow(run, 6, " Word: cr\u00e8me --> cr\u00e8me br\u00fbl\u00e9e  (line 2)");
  run.Type("l");
  ExpectRow(run, 6, " Word: \u00e9te --> \u00e9t\u00e9  (line 3)");
  run.Type("c\u00e9t\u00e9\r");
  ExpectRow(run, 16, " Do you want to go through the words again?");
  run.Type("n");
  EXPECT_EQ(run.WaitForExit(), 0);

  const std::vector<std::string> report = run.Lines();
  ASSERT_GE(report.size(), 2u);
  EXPECT_EQ(report[0],
            "LETTER.TXT: 5 words corrected, 1 marked; the original is kept in LETTER.TX$.");
  EXPECT_EQ(report[1], "ORTHEX.DCT: 1 word added; the original is kept in ORTHEX.DC$.");
  EXPECT_EQ(ReadFile(options.dir + "/LETTER.TXT"),
            line1 +
                "\nThe cr\u00e8me br\u00fbl\u00e9e [isn\u2019t] d\u00e9licieuse; Cr\u00e8me "
                "br\u00fbl\u00e9e is.\n\u00c9t\u00e9 \u65e5\u672c ok \U0001F600\n");
  EXPECT_EQ(ReadFile(options.dir + "/LETTER.TX$"), letter);
  EXPECT_EQ(ReadFile(options.dir + "/ORTHEX.DCT"), dictionary + "zo\u00eb\n");
}

// A document that is not UTF-8 is read in the code page as it always was: a
// byte above 127 splits a word and shows as its glyph.
TEST(ReviewEndToEnd, ADocumentInTheCodePageKeepsItsOldReading) {
  const std::string letter = "Caf\x82 na\x8bve\r\nTeh end.\r\n";
  OrxOptions options = DocumentRun("LETTER.TXT", letter, "end\nroot\n");
  OrxRun run(options);

  ExpectRow(run, 3, Counter("Word 1 of 4"));
  ExpectRow(run, 6, " Word: caf  (line 1)");
  ExpectContext(run, "", "Caf\u00e9 na\u00efve", "Teh end.");
  run.Type("ccafe\r");
  ExpectRow(run, 6, " Word: na  (line 1)");
  run.Type("i");
  ExpectRow(run, 6, " Word: teh  (line 2)");
  run.Type("cthe\r");
  ExpectRow(run, 6, " Word: ve  (line 1)");
  run.Type("i");
  ExpectRow(run, 16, " Do you want to go through the words again?");
  run.Type("n");
  EXPECT_EQ(run.WaitForExit(), 0);
  EXPECT_EQ(ReadFile(options.dir + "/LETTER.TXT"), "Cafe\x82 na\x8bve\r\nThe end.\r\n");
  EXPECT_EQ(ReadFile(options.dir + "/LETTER.TX$"), letter);
}

}  // namespace
