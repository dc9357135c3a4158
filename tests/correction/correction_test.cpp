/*
 * Runs CorrectDocument on real files in a temporary directory and compares what it leaves there
 * and on a fake console with what each case expects. A test goes through the same steps: the
 * document is written, the change list is linked by hand in place of the review's, the correction
 * runs, and then the document, its backup and the rows of the inner window are read back. The
 * state passes through the program's globals, such as DocFile, ChangeList, ChangeCount and
 * DocumentCoding, so the set-up must come before the globals a test sets for itself. Later tests
 * make system calls fail or kill the run to show that the document's text survives.
 */
#include "correction/correction.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "review/review.h"
#include "run/run_state.h"
#include "run/startup.h"
#include "support/files/document_coding.h"
#include "support/files/files.h"
#include "support/files/located_names.h"
#include "support/files/rewrite.h"
#include "support/memory/heap.h"
#include "support/memory/heap_strings.h"
#include "support/platform/signals.h"
#include "support/platform/syscalls.h"
#include "support/screen/console.h"
#include "support/screen/screen_layout.h"
#include "testkit/fake_console.h"
#include "testkit/repeat.h"
#include "testkit/run_end.h"
#include "testkit/syscall_faults.h"
#include "testkit/temp_dir.h"
#include "words/checked_spans.h"
#include "words/review_records.h"
#include "words/scan.h"
#include "words/word_tree.h"

namespace {

// The permission bits with set-user-ID, set-group-ID and sticky, without the file type. A path
// that stat cannot read gives 0, so a missing file fails a comparison with 0600 instead of passing
// unnoticed. stat follows links, so a link gives its target's mode.
mode_t ModeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

using Changes = std::vector<std::pair<std::string, std::string>>;

class CorrectionTest : public ::testing::Test {
 protected:
  // ChangeCount is 1 for every list a test sets, even an empty one: CorrectDocument leaves the
  // document alone when the count is 0, and Correct expects a backup each time. DocFile and
  // DocName start out equal; a test that needs the name on disk to differ from the shown one sets
  // both itself.
  void SetUp() override {
    UseTestSyscalls();
    ResetRun();
    UseFakeConsole();
    // Where the review leaves the screen: the inner window cleared, the
    // cursor at the start of its second row.
    PaintMainScreen();
    GotoXY(1, 2);
    DocFile = File("LETTER.TXT");
    DocName = DocFile;
    ChangeCount = 1;
  }
  // A test may leave a fault in the system calls, as the one whose fsync fails from then on does,
  // so the real table goes back here and the fault does not outlast its test.
  void TearDown() override {
    Sys = RealSyscalls;
    ResetFiles();
    HoldInterrupts(false);
  }

  // Links the entries from the last change to the first, each put in front, so that the list runs
  // in the order given: for teh and then wrod, the entry of wrod is made first with no next, and
  // that of teh then points to it. Starting from null drops the entries of an earlier call from
  // the list, though they stay in memory. ChangeCount is not touched.
  void SetChanges(const Changes& changes) {
    ChangeList = nullptr;
    for (auto it = changes.rbegin(); it != changes.rend(); ++it) {
      WordNode& node = nodes.emplace_back();
      savestr(node.word, it->first);
      ReviewEntry& entry = entries.emplace_back();
      entry.word = &node;
      savestr(entry.replacement, it->second);
      entry.next = ChangeList;
      ChangeList = &entry;
    }
  }

  // Runs one whole correction and returns the document's new text. A result of -1 means that
  // CorrectDocument returned without ending the run. The backup must hold the old text byte for
  // byte, even where nothing was replaced. These checks do not stop the test, so the caller still
  // compares the text after one of them fails. Tests that expect a failure or no backup call
  // CorrectDocument themselves.
  std::string Correct(std::string_view text, const Changes& changes) {
    WriteFile(DocFile, text);
    SetChanges(changes);
    ResetRewrites();
    std::string backup = BackupName(DocFile);
    EXPECT_EQ(ExitCodeOf(CorrectDocument), -1);
    EXPECT_EQ(ReadFile(backup), std::string(text));
    return ReadFile(DocFile);
  }

  // Row y of the inner window, without its trailing blanks.
  static std::string Row(int y) {
    // Row 1 of the window is screen row y1, hence the 1 taken off. In a row of blanks
    // find_last_not_of gives npos, and adding 1 wraps it to 0, so the row reads as an empty
    // string.
    std::string text = ScreenText(kMainWindow.x1, kMainWindow.x2, kMainWindow.y1 - 1 + y);
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }

  std::string File(std::string_view name) const { return dir.File(name); }

  ScopedTempDir dir;
  // Deques, since adding at the end of one leaves its elements where they are: the entries point
  // to the nodes and to one another, and ChangeList points into them. A vector would move them as
  // it grows and leave those pointers dangling.
  std::deque<WordNode> nodes;
  std::deque<ReviewEntry> entries;
};

// The capitals follow the word in the text: TEH in capitals throughout gives THE, while TEh and
// tEH follow their first letter alone and give The and the. One trailing apostrophe lies outside
// the word, so dogs' becomes cats', but dogs'' is the word dogs' and finds no entry. A replacement
// in brackets is a mark: it keeps the lowered word, so TEH gives [teh]. A Ctrl-Z ends the
// corrected text only at the start of a line; inside a line it merely parts two words.
TEST_F(CorrectionTest, ReplacesTheWordsOfTheChangeList) {
  struct Case {
    const char* name;
    std::string in;
    Changes changes;
    std::string out;
  } cases[] = {
      {"case rule", "Teh teh TEH tEH TEh\n", {{"teh", "the"}}, "The the THE the The\n"},
      {"capitals throughout, apostrophes aside",
       "DON'T ALOT'\n",
       {{"don't", "do not"}, {"alot", "a lot"}},
       "DO NOT A LOT'\n"},
      {"replacement typed with a capital", "teh Teh\n", {{"teh", "The"}}, "The The\n"},
      {"marked word", "Teh and teh TEH\n", {{"teh", "[teh]"}}, "[teh] and [teh] [teh]\n"},
      {"apostrophes",
       "the dogs' bone, dogs'' and don't 'teh'\n",
       {{"dogs", "cats"}, {"don't", "do not"}, {"teh", "the"}},
       "the cats' bone, dogs'' and do not 'the'\n"},
      {"letters next to digits", "abc123def\n", {{"abc", "x"}, {"def", "yz"}}, "x123yz\n"},
      {"one-letter words", "a b x' y\n", {{"a", "an"}, {"x", "z"}}, "a b x' y\n"},
      {"replacement not looked up again",
       "teh the\n",
       {{"teh", "the"}, {"the", "thee"}},
       "the thee\n"},
      {"replacement with blanks and punctuation",
       "alot of it\n",
       {{"alot", "a lot,"}},
       "a lot, of it\n"},
      {"only whole words", "tehx xteh teh\n", {{"teh", "the"}}, "tehx xteh the\n"},
      {"other bytes copied", "\t\x01\xe9teh\x7f\f.\n", {{"teh", "the"}}, "\t\x01\xe9the\x7f\f.\n"},
      {"empty lines", "\n\nteh\n\n", {{"teh", "the"}}, "\n\nthe\n\n"},
      {"LF ends, last line without end", "teh\nteh", {{"teh", "the"}}, "the\nthe"},
      {"lone CRs kept where they stand",
       "a\rb teh\rteh\r\r\n",
       {{"teh", "the"}},
       "a\rb the\rthe\r\r\n"},
      {"CR-only file", "teh\rTeh\r", {{"teh", "the"}}, "the\rThe\r"},
      {"each line keeps its own end",
       "teh\r\nteh\nTeh\r\n\nteh",
       {{"teh", "the"}},
       "the\r\nthe\nThe\r\n\nthe"},
      {"empty document", "", {{"teh", "the"}}, ""},
      {"the bytes from a Ctrl-Z at a line start are kept",
       "teh\r\n\x1a"
       "teh\r\n\x1a\rteh",
       {{"teh", "the"}},
       "the\r\n\x1a"
       "teh\r\n\x1a\rteh"},
      {"a Ctrl-Z inside a line is content between words",
       "teh\x1a"
       "teh\nteh\x1a",
       {{"teh", "the"}},
       "the\x1a"
       "the\nthe\x1a"},
      {"empty change list", "Teh x\n", {}, "Teh x\n"},
      {"word at the 255th byte",
       std::string(251, '.') + " Teh\n",
       {{"teh", "the"}},
       std::string(251, '.') + " The\n"},
      {"long line stays one line",
       Repeat("teh ", 75) + "\n",
       {{"teh", "the"}},
       Repeat("the ", 75) + "\n"},
      {"very long line without end",
       Repeat("ab teh ", 100),
       {{"teh", "the"}},
       Repeat("ab the ", 100)},
      {"a word across byte 255 is not changed by another's change",
       std::string(245, '.') + "It was wonderfully good\nit was wonderfull\n",
       {{"wonderfull", "wonderful"}},
       std::string(245, '.') + "It was wonderfully good\nit was wonderful\n"},
      {"a 100 KB line",
       Repeat("teh ", 25000) + "\n",
       {{"teh", "the"}},
       Repeat("the ", 25000) + "\n"},
      // A word is recorded by its first 255 letters, and replaced whole.
      {"a word of 300 letters",
       std::string(300, 'x') + " x\n",
       {{std::string(255, 'x'), "long"}},
       "long x\n"},
      {"mark of a 300-letter word",
       "X" + std::string(299, 'x') + "\n",
       {{std::string(255, 'x'), "[" + std::string(255, 'x') + "]"}},
       "[" + std::string(300, 'x') + "]\n"},
      {"mark of a 254-letter word",
       std::string(254, 'x') + "\n",
       {{std::string(254, 'x'), "[" + std::string(254, 'x') + "]"}},
       "[" + std::string(254, 'x') + "]\n"},
      {"mark of a 255-letter word",
       std::string(255, 'x') + "\n",
       {{std::string(255, 'x'), "[" + std::string(255, 'x') + "]"}},
       "[" + std::string(255, 'x') + "]\n"},
      {"line made longer than 255 bytes",
       Repeat("teh ", 60) + "\nteh\n",
       {{"teh", "thethethe"}},
       Repeat("thethethe ", 60) + "\nthethethe\n"},
  };
  // The cases share one document name, so each finds the backup of the case before it. Correct
  // compares the backup with its own text, which fails if the old one is not replaced.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Correct(c.in, c.changes), c.out);
  }
}

// The correction of a document the scan found to be UTF-8.
class Utf8CorrectionTest : public CorrectionTest {
 protected:
  // The base set-up goes first, so that the coding is laid over the reset run and the fresh
  // console.
  void SetUp() override {
    CorrectionTest::SetUp();
    DocumentCoding = TextCoding::kUtf8;
    SetConsoleCoding(DocumentCoding);
  }
};

TEST_F(Utf8CorrectionTest, ReplacesWholeUtf8Words) {
  const std::string e200 = Repeat("\u00e9", 200);
  struct Case {
    const char* name;
    std::string in;
    Changes changes;
    std::string out;
  } cases[] = {
      {"accented word replaced whole",
       "Caf\u00e9 caf\u00e9s caf\u00e9\n",
       {{"caf\u00e9", "coffee"}},
       "Coffee caf\u00e9s coffee\n"},
      {"accented capital carried over",
       "\u00c9te \u00e9te \u00c9tE\n",
       {{"\u00e9te", "\u00e9t\u00e9"}},
       "\u00c9t\u00e9 \u00e9t\u00e9 \u00c9t\u00e9\n"},
      {"capitals throughout, in any script",
       "\u00c9TE \u0416\u0423\u041a \u0110\u017d\n",
       {{"\u00e9te", "\u00e9t\u00e9"},
        {"\u0436\u0443\u043a", "\u0436\u0443\u043a\u0438"},
        {"\u0111\u017e", "\u01c6em"}},
       "\u00c9T\u00c9 \u0416\u0423\u041a\u0418 \u01c4EM\n"},
      {"capital of another script",
       "\u0416\u0443\u043a \u0436\u0443\u043a\n",
       {{"\u0436\u0443\u043a", "\u0436\u0443\u043a\u0438"}},
       "\u0416\u0443\u043a\u0438 \u0436\u0443\u043a\u0438\n"},
      {"typographic apostrophe looked up as '",
       "Doesn\u2019t doesn't\n",
       {{"doesn't", "does not"}},
       "Does not does not\n"},
      {"word ending in a typographic apostrophe",
       "the dogs\u2019 bone\n",
       {{"dogs", "cats"}},
       "the cats\u2019 bone\n"},
      {"a replacement takes the typographic apostrophe of the word",
       "Nous l\u2019etudierons. Dosen\u2019t dosen't\n",
       {{"l'etudierons", "l'\u00e9tudierons"}, {"dosen't", "doesn't"}},
       "Nous l\u2019\u00e9tudierons. Doesn\u2019t doesn't\n"},
      {"mark keeps the apostrophes as written",
       "Isn\u2019t isn't\n",
       {{"isn't", "[isn't]"}},
       "[isn\u2019t] [isn't]\n"},
      {"mark lowers accented capitals",
       "CAF\u00c9\n",
       {{"caf\u00e9", "[caf\u00e9]"}},
       "[caf\u00e9]\n"},
      {"combining mark stays with its letter",
       "cafe\u0301 cafe\n",
       {{"caf\u00e9", "caf\u00e9"}},
       "caf\u00e9 cafe\n"},
      {"characters outside words copied",
       "\u201cteh\u201d \u65e5\u672cteh\U0001F600\n",
       {{"teh", "the"}},
       "\u201cthe\u201d \u65e5\u672cthe\U0001F600\n"},
      {"one-letter words never replaced",
       "\u00e9 e\u0301 \u00e9\u2019\n",
       {{"\u00e9", "x"}, {"e\u0301", "x"}},
       "\u00e9 e\u0301 \u00e9\u2019\n"},
      {"replacement that does not start with a letter",
       "Teh\n",
       {{"teh", "\u201cthe\u201d"}},
       "\u201cthe\u201d\n"},
      // 200 letters of two bytes: recorded by the 127 that fit in 255 bytes.
      {"long word recorded by its first whole letters",
       e200 + "\n",
       {{Repeat("\u00e9", 127), "long"}},
       "long\n"},
      {"mark of a long word made whole",
       e200 + "\n",
       {{Repeat("\u00e9", 127), "[" + Repeat("\u00e9", 127) + "]"}},
       "[" + e200 + "]\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Correct(c.in, c.changes), c.out);
  }
}

// An ASCII document takes what a UTF-8 terminal types as UTF-8, so a typed
// capital is made in UTF-8 too: the document's own words are ASCII.
TEST_F(CorrectionTest, TypedUtf8ReplacementOfAnAsciiDocumentGetsItsCapitals) {
  DocumentCoding = TextCoding::kCodePage;
  SetConsoleCoding(DocumentCoding, true);
  SetKeyboardCoding(TextCoding::kUtf8);
  EXPECT_EQ(Correct("Ecole ECOLE ecole\n", {{"ecole", "\u00e9cole"}}),
            "\u00c9cole \u00c9COLE \u00e9cole\n");
}

// The report shows the document's characters, the line's start cut by
// characters: 57 letters of two bytes each.
TEST_F(Utf8CorrectionTest, ReportShowsTheCharactersOfTheLine) {
  // The line has 64 characters in 124 bytes. The report shows 57 of them: the four of the first
  // word and its blank, then 53 accented letters. A cut at 57 bytes would show 26 of those letters
  // and half of the next. The corrected line starts with four characters in five bytes and is cut
  // at the same letter.
  const std::string line = "Teh " + Repeat("\u00e9", 60);
  Correct(line + "\n", {{"teh", "th\u00e9"}});
  EXPECT_EQ(Row(6), "   Line: 1  Word: Teh  Changed to: Th\u00e9");
  EXPECT_EQ(Row(7), "   Before: Teh " + Repeat("\u00e9", 53));
  EXPECT_EQ(Row(8), "   After:  Th\u00e9 " + Repeat("\u00e9", 53));
}

// Only the checked occurrences are replaced: in a markup mode those of the
// prose, and in every mode none inside a link or an address.
TEST_F(CorrectionTest, ReplacesOnlyTheCheckedOccurrences) {
  struct Case {
    const char* name;
    MarkupMode mode;
    std::string in, out;
  } cases[] = {
      {"markdown: prose, code span and fence", MarkupMode::kMarkdown,
       "# Teh title\n\nteh `teh` teh\n\n```\nteh\n```\n",
       "# The title\n\nthe `teh` the\n\n```\nteh\n```\n"},
      {"markdown: an unclosed fence", MarkupMode::kMarkdown, "teh\n~~~\nteh\n", "the\n~~~\nteh\n"},
      {"markdown: link text and destination", MarkupMode::kMarkdown,
       "[teh](https://teh.org/teh) <https://teh.org>\n",
       "[the](https://teh.org/teh) <https://teh.org>\n"},
      {"markdown: next to markup", MarkupMode::kMarkdown, "**teh**teh\n", "**the**the\n"},
      {"html", MarkupMode::kHtml, "<p class=\"teh\" title=\"teh\">teh<!-- teh --></p>\n",
       "<p class=\"teh\" title=\"the\">the<!-- teh --></p>\n"},
      {"tex", MarkupMode::kTex, "\\emph{teh}teh \\label{teh} $teh$ % teh\n",
       "\\emph{the}the \\label{teh} $teh$ % teh\n"},
      {"plain: links and addresses", MarkupMode::kPlain,
       "teh https://teh.org/teh teh@teh.org www.teh.com teh.\n",
       "the https://teh.org/teh teh@teh.org www.teh.com the.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(DocFile, c.in);
    DocumentMode = c.mode;
    // The mode takes effect through the scan, which must therefore run before the correction.
    // Correct then writes the same bytes again, so what the scan found still fits the document.
    ASSERT_TRUE(ScanDocumentUnseen());
    EXPECT_EQ(Correct(c.in, {{"teh", "the"}}), c.out);
  }
}

TEST_F(CorrectionTest, AWordAcrossAnyByteOfALongLineIsReplacedWhole) {
  // The word starts anywhere from byte 240 to byte 520: across 255, 256 and 511.
  for (size_t start = 240; start <= 520; ++start) {
    SCOPED_TRACE(start);
    const std::string dots(start, '.');
    ASSERT_EQ(Correct(dots + "Wonderfull wonderfully\n", {{"wonderfull", "wonderful"}}),
              dots + "Wonderful wonderfully\n");
  }
}

TEST_F(CorrectionTest, NothingToChangeTouchesNothing) {
  // The list still holds an entry that matches the document, so it is the count alone that keeps
  // the correction from starting. CorrectDocument is called directly because Correct would expect
  // a backup.
  ChangeCount = 0;
  WriteFile(DocFile, "teh\n");
  SetChanges({{"teh", "the"}});
  CorrectDocument();
  EXPECT_EQ(ReadFile(DocFile), "teh\n");
  EXPECT_FALSE(FileExists(BackupName(DocFile)));
  EXPECT_EQ(Row(3), "");
}

TEST_F(CorrectionTest, ReportsEachChangeInPlace) {
  Correct("Teh cat sat.\nThe end of teh letter\n", {{"teh", "the"}});
  EXPECT_EQ(Row(3), " Your original document is saved in " + File("LETTER.TX$"));
  EXPECT_EQ(Row(4), " Making corrections in your document:");
  EXPECT_EQ(Row(5), "   2 lines, 2 changes made.");
  EXPECT_EQ(Row(6), "   Line: 2  Word: teh  Changed to: the");
  EXPECT_EQ(Row(7), "   Before: The end of teh letter");
  EXPECT_EQ(Row(8), "   After:  The end of the letter");
  EXPECT_EQ(Row(9), "");
  EXPECT_EQ(WhereY(), 10);
  EXPECT_EQ(ForegroundRow(4).substr(2, 20), std::string(20, 'f'));
  EXPECT_EQ(ForegroundRow(6).substr(2, 20), std::string(20, '7'));
}

TEST_F(CorrectionTest, ReportCountsTheFilesLinesAfterLongOnes) {
  Correct(std::string(1000, '.') + "\n" + std::string(600, '-') + "\r\nteh\n", {{"teh", "the"}});
  EXPECT_EQ(Row(5), "   3 lines, 1 changes made.");
  EXPECT_EQ(Row(6), "   Line: 3  Word: teh  Changed to: the");
}

TEST_F(CorrectionTest, ReportShowsALoneCrAsItsGlyph) {
  // A lone CR is no line end, so both words belong to one reported line. It must reach the screen
  // as a character: taken as a cursor movement, it would send the second word back over the start
  // of the row.
  Correct("one\rteh\n", {{"teh", "the"}});
  EXPECT_EQ(Row(7), "   Before: one\rteh");
  EXPECT_EQ(Row(8), "   After:  one\rthe");
}

TEST_F(CorrectionTest, ReportShowsTheStartOfLongLines) {
  // Each row is cut at 57 characters of its own text. The longer replacement pushes the rest along
  // by three, so the first row ends in "teh cat s" and the second in "thesis ca".
  std::string line = "The quick brown fox jumps over the lazy dog and teh cat sleeps on the mat.";
  Correct(line + "\n", {{"teh", "thesis"}});
  std::string corrected =
      "The quick brown fox jumps over the lazy dog and thesis cat sleeps on the mat.";
  EXPECT_EQ(Row(7), "   Before: " + line.substr(0, 57));
  EXPECT_EQ(Row(8), "   After:  " + corrected.substr(0, 57));
}

// Text written over the start of a row that is not cleared first.
std::string Over(const std::string& written, const std::string& row) {
  // Over("abc", "12345") is "abc45". The length is tested first because substr throws when it is
  // asked to start past the end of the row.
  return written + (row.size() > written.size() ? row.substr(written.size()) : "");
}

// The window is 76 columns wide. The report of the long word takes 18 + 60 + 14 + 5 = 97
// characters, so 21 run on into row 7, and that of the long replacement takes 105, so 29 do. The
// extra row leaves the closing summary one row lower than usual: it lands on the report's first
// row and covers 26 characters of it, while the progress line stays whole in row 5.
TEST_F(CorrectionTest, LongReportRowsRunOnIntoTheRowsBelow) {
  const std::string word(60, 'w');
  const std::string replacement(70, 'r');
  const std::string changed_word = "   Line: 1  Word: " + word + "  Changed to: short";
  const std::string changed_replacement = "   Line: 1  Word: teh  Changed to: " + replacement;
  struct Case {
    const char* name;
    std::string text;
    Changes changes;
    std::vector<std::string> rows;  // rows 5 to 10 of the window
  } cases[] = {
      {"a long word",
       word + " end\n",
       {{word, "short"}},
       {"   1 lines, 1 changes made.",
        Over("   1 lines, 1 changes made", changed_word.substr(0, 76)), changed_word.substr(76),
        "   Before: " + word.substr(0, 57), "   After:  short end", ""}},
      {"a long replacement",
       "teh end\n",
       {{"teh", replacement}},
       {"   1 lines, 1 changes made.",
        Over("   1 lines, 1 changes made", changed_replacement.substr(0, 76)),
        changed_replacement.substr(76), "   Before: teh end",
        "   After:  " + replacement.substr(0, 57), ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a blank window and the cursor back where the review leaves it, since the
    // rows expected are counted from there.
    UseFakeConsole();
    PaintMainScreen();
    GotoXY(1, 2);
    Correct(c.text, c.changes);
    for (int y = 5; y <= 10; ++y) EXPECT_EQ(Row(y), c.rows[y - 5]) << y;
    EXPECT_EQ(WhereY(), 11);
  }
}

TEST_F(CorrectionTest, LongReportsScrollTheWindowAtItsBottom) {
  const std::string word(60, 'w');
  const std::string replacement(30, 'r');
  Correct(Repeat(word + " end\n", 20), {{word, replacement}});
  // Each report goes one row further down than the one before, until the
  // last ones scroll the window; the summary's line ends scroll it twice more.
  const std::string changed_19 = "   Line: 19  Word: " + word;
  const std::string changed_20 = "   Line: 20  Word: " + word + "  Changed to: " + replacement;
  const std::string counts = "   20 lines, 20 changes made";
  EXPECT_EQ(Row(17), Over(counts + ".", changed_19.substr(0, 76)));
  EXPECT_EQ(Row(18), Over(counts, changed_20.substr(0, 76)));
  EXPECT_EQ(Row(19), changed_20.substr(76));
  EXPECT_EQ(Row(20), "   Before: " + word.substr(0, 57));
  EXPECT_EQ(Row(21), "   After:  " + replacement + " end");
  EXPECT_EQ(Row(22), "");
  EXPECT_EQ(Row(23), "");
  EXPECT_EQ(WhereY(), 23);
  // The message about the backup, written in row 3 at the start, has scrolled out at the top.
  for (int y = 1; y <= 23; ++y) EXPECT_EQ(Row(y).find("Your original"), std::string::npos) << y;
}

TEST_F(CorrectionTest, SummaryCountsEveryLine) {
  struct Case {
    const char* name;
    std::string text;
    const char* summary;
  } cases[] = {
      // No progress line before the summary: no full stop left behind.
      {"empty document", "", "   0 lines, 0 changes made"},
      {"250 lines", Repeat("line\n", 250), "   250 lines, 0 changes made."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseFakeConsole();
    PaintMainScreen();
    GotoXY(1, 2);
    // With an empty list nothing can match, but ChangeCount is still 1 from the set-up, so the
    // document is read through and its lines are counted.
    Correct(c.text, {});
    EXPECT_EQ(Row(5), c.summary);
  }
}

TEST_F(CorrectionTest, MessageNamesTheBackupAsOnDisk) {
  // The two names differ only in case. The document and its backup go by DocFile, so a message
  // made from DocName would name LETTER.TX$, which is not the file that was written.
  DocFile = File("letter.txt");
  DocName = File("LETTER.TXT");
  Correct("teh\n", {{"teh", "the"}});
  EXPECT_EQ(Row(3), " Your original document is saved in " + File("letter.tx$"));
  EXPECT_TRUE(FileExists(File("letter.tx$")));
}

// What the report after the run tells: the replacements, the marks among
// them, and the backup.
TEST_F(CorrectionTest, KeepsTheCountsAndTheBackupForTheReport) {
  Correct("Teh cat, teh wrod.\n", {{"teh", "the"}, {"wrod", "[wrod]"}});
  // Two words replaced by "the" and one marked make 3; the mark counts in both totals.
  EXPECT_EQ(ReplacedWords, 3);
  EXPECT_EQ(MarkedWords, 1);
  EXPECT_EQ(DocBackup, File("LETTER.TX$"));
}

TEST_F(CorrectionTest, ARewriteThatCannotStartClaimsNoBackup) {
  WriteFile(DocFile, "teh\n");
  SetChanges({{"teh", "the"}});
  // The new text cannot be made.
  FailCallsBy<&SyscallTable::open>(
      [](const char*, int flags, mode_t) { return flags & O_CREAT ? EACCES : 0; });
  // Only an open that may create a file is refused, so the document can still be read and the run
  // ends at making the new text. The rows must stay empty because the message would name a backup
  // that does not exist.
  int code = -1;
  StdoutOf([&] { code = ExitCodeOf(CorrectDocument); });
  EXPECT_EQ(code, 5);
  for (int y = 2; y <= 23; ++y) EXPECT_EQ(Row(y), "") << y;
  EXPECT_EQ(DocBackup, "");
  EXPECT_EQ(ReadFile(DocFile), "teh\n");
}

TEST_F(CorrectionTest, LinkedDocumentIsRewrittenWhereItLeads) {
  std::string real_dir = File("real");
  mkdir(real_dir.c_str(), 0755);
  WriteFile(real_dir + "/LETTER.TXT", "teh\n");
  chmod((real_dir + "/LETTER.TXT").c_str(), 0600);
  ASSERT_EQ(symlink("real/LETTER.TXT", File("LINK.TXT").c_str()), 0);
  // The temporary directory may itself be reached through a link, and the message names the
  // resolved path, so the expected name is resolved as well. Given a null buffer, realpath
  // allocates its result, which must be freed.
  char* resolved = realpath(real_dir.c_str(), nullptr);
  std::string backup = std::string(resolved) + "/LETTER.TX$";
  free(resolved);
  DocFile = DocName = File("LINK.TXT");
  SetChanges({{"teh", "the"}});
  EXPECT_EQ(ExitCodeOf(CorrectDocument), -1);

  struct stat st;
  // lstat looks at the link itself. New text renamed onto the link's own name would leave a plain
  // file there and the linked document unchanged. The mode 0600, set before the run, must carry
  // over to the rewritten document.
  ASSERT_EQ(lstat(DocFile.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ReadFile(DocFile), "the\n");
  EXPECT_EQ(ReadFile(backup), "teh\n");
  EXPECT_EQ(ModeOf(real_dir + "/LETTER.TXT"), 0600u);
  EXPECT_EQ(Row(3), " Your original document is saved in " + backup);
}

TEST_F(CorrectionTest, FailedWriteEndsTheRunWithTheDocumentAsItWas) {
  WriteFile(DocFile, "teh\n");
  SetChanges({{"teh", "the"}});
  // The calls that write the bytes succeed, and the error comes only when they are flushed to the
  // disk. The document must still hold its old text then, so the new text may not take its name
  // before the flush.
  AddFault({.call = "fsync", .error = EIO, .from_then_on = true});
  std::string out;
  int code = -1;
  out = StdoutOf([&] { code = ExitCodeOf(CorrectDocument); });
  EXPECT_EQ(code, 101);
  // rfind with position 0 can match only at the very start, so this asks whether the output begins
  // with the message.
  EXPECT_EQ(out.rfind("Runtime error 101 at writing to the disk " + DocFile, 0), 0u) << out;
  EXPECT_EQ(ReadFile(DocFile), "teh\n");
}

// Killed at any call of the correction, the document's name holds the whole
// old or the whole new text; the next run takes the document, leaving nothing
// of the killed run beside it, and keeps that text whole as its backup.
TEST_F(CorrectionTest, KilledAtAnyCallTheNextRunLosesNothing) {
  // Long enough for more than one read and one write of a 20000-byte buffer.
  const std::string old_text = Repeat("Teh letter, line after line of it.\n", 600);
  // Old and new text are both 600 lines of 35 bytes, 21000 in all, so they differ only in content
  // and a size alone could not tell them apart.
  const std::string new_text = Repeat("The letter, line after line of it.\n", 600);
  const std::string backup = File("LETTER.TX$");
  // Sets up the state before each killed run afresh, with an older backup in place, and claims the
  // document last, once its text is there.
  auto place = [&] {
    WriteFile(DocFile, old_text);
    WriteFile(backup, "an old backup\n");
    SetChanges({{"teh", "the"}});
    ClaimDocument(DocFile);
  };
  auto next_run = [&](int nth) {
    SCOPED_TRACE("killed at call " + std::to_string(nth));
    std::string held = ReadFile(DocFile);
    // Compared inside EXPECT_TRUE, so that a failure prints the size and not two texts of 21000
    // bytes.
    EXPECT_TRUE(held == old_text || held == new_text) << held.size() << " bytes";
    ClaimDocument(DocFile);
    EXPECT_FALSE(FileExists(NewTextName(DocFile)));
    EXPECT_EQ(ExitCodeOf(CorrectDocument), -1);
    // The backup holds whatever text the kill left under the document's name. If the new text was
    // already there, the second correction finds no word to replace, and backup and document both
    // end as the new text.
    EXPECT_EQ(ReadFile(backup), held);
    EXPECT_EQ(ReadFile(DocFile), new_text);
    return !HasFailure();
  };
  // Every call of the rewrite, two reads and two writes of the buffers among
  // them.
  EXPECT_GT(KillAtEveryCall(place, CorrectDocument, next_run), 25);
}

}  // namespace
