/*
 * Checks the closing report of a run, word for word, and the exit code that goes with it. The
 * report takes no arguments: WriteRunReport reads the global results of the run, so each test
 * resets them with ResetRun, sets those its outcome needs and compares the captured standard
 * output. The cases cover files written with a backup, nothing written, a new list of the user's
 * words, the markup modes, and text kept beside a file that another program changed.
 */
#include "run/report.h"

#include <gtest/gtest.h>

#include "correction/correction.h"
#include "dictionary/update.h"
#include "run/run_state.h"
#include "support/files/located_names.h"
#include "testkit/case_name.h"
#include "testkit/run_end.h"
#include "words/checked_spans.h"
#include "words/review_records.h"

namespace {

// The results as the phases of a run would leave them, and the report they must give. An empty
// file name means that no such file was written or kept.
struct Outcome {
  const char* name;
  int32_t unknown;
  const char* doc_backup;
  // replaced includes the marked words: 3 replaced with 1 marked is reported as 2 corrected and 1
  // marked.
  int32_t replaced, marked;
  const char* dict_written;
  // Empty while dict_written is set means there was no earlier file to keep, which the report
  // words as a new list.
  const char* dict_backup;
  int32_t added;
  const char* report;
};

class ReportTest : public ::testing::TestWithParam<Outcome> {};

TEST_P(ReportTest, SaysWhatWasWrittenAndWhereTheOriginalsAre) {
  const Outcome& c = GetParam();
  UseTestSyscalls();
  // The globals outlive each test, so the reset must come before the assignments: left out,
  // results of the case before would show in this report, and placed later it would wipe the
  // values set here.
  ResetRun();
  DocFile = "letter.txt";
  // Only the case of a new list shows this name, as the dictionary left unchanged; the other lines
  // about added words name DictWritten.
  DictName = "/usr/local/bin/ORTHEX.DCT";
  UnknownCount = c.unknown;
  DocBackup = c.doc_backup;
  ReplacedWords = c.replaced;
  MarkedWords = c.marked;
  DictWritten = c.dict_written;
  DictBackup = c.dict_backup;
  WordsAdded = c.added;
  EXPECT_EQ(StdoutOf(WriteRunReport), c.report);
}

// A file that was not written gets no line of its own once another was: "words added" doesn't
// mention letter.txt. Counts of 0, 1 and 2 cover the singular and the plural.
const Outcome kOutcomes[] = {
    {"no unknown words", 0, "", 0, 0, "", "", 0,
     "letter.txt: no unknown words; nothing was written.\n"},
    {"nothing to write", 3, "", 0, 0, "", "", 0,
     "letter.txt: nothing to change; no file was written.\n"},
    {"corrections and a mark", 3, "letter.tx$", 3, 1, "", "", 0,
     "letter.txt: 2 words corrected, 1 marked; the original is kept in letter.tx$.\n"},
    {"one correction", 1, "letter.tx$", 1, 0, "", "", 0,
     "letter.txt: 1 word corrected, 0 marked; the original is kept in letter.tx$.\n"},
    {"words added", 2, "", 0, 0, "/usr/local/bin/ORTHEX.DCT", "/usr/local/bin/ORTHEX.DC$", 2,
     "/usr/local/bin/ORTHEX.DCT: 2 words added; the original is kept in "
     "/usr/local/bin/ORTHEX.DC$.\n"},
    {"both", 2, "letter.tx$", 1, 1, "ORTHEX.DCT", "ORTHEX.DC$", 1,
     "letter.txt: 0 words corrected, 1 marked; the original is kept in letter.tx$.\n"
     "ORTHEX.DCT: 1 word added; the original is kept in ORTHEX.DC$.\n"},
    {"a new list of the user's own words", 1, "", 0, 0, "/home/ann/.local/share/orthex/en.DCT", "",
     1,
     "/home/ann/.local/share/orthex/en.DCT: a new list of your own words, with 1 word added; "
     "/usr/local/bin/ORTHEX.DCT is unchanged.\n"},
};

INSTANTIATE_TEST_SUITE_P(Table, ReportTest, testing::ValuesIn(kOutcomes), CaseName<Outcome>);

}  // namespace

namespace {

TEST(ReportModeTest, NamesTheModeWhenItWasNotPlain) {
  struct Case {
    MarkupMode mode;
    int32_t unknown;
    const char* doc_backup;
    const char* report;
  } cases[] = {
      {MarkupMode::kMarkdown, 0, "",
       "README.md (read as markdown): no unknown words; nothing was written.\n"},
      {MarkupMode::kHtml, 2, "",
       "README.md (read as html): nothing to change; no file was written.\n"},
      {MarkupMode::kTex, 1, "README.m$",
       "README.md (read as tex): 1 word corrected, 0 marked; the original is kept in README.m$.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    UseTestSyscalls();
    ResetRun();
    DocFile = "README.md";
    DocumentMode = c.mode;
    UnknownCount = c.unknown;
    DocBackup = c.doc_backup;
    // Set for every mode, yet only the case with a backup reports it: without DocBackup the
    // document counts as not written, whatever the count says.
    ReplacedWords = 1;
    EXPECT_EQ(StdoutOf(WriteRunReport), c.report);
  }
}

}  // namespace

namespace {

// A file another program changed during its rewrite stays as that program
// left it; the report says where orx's text is kept, and the run ends with 6.
TEST(ReportKeptTest, SaysWhereTheTextKeptBesideIsAndEndsWithSix) {
  UseTestSyscalls();
  ResetRun();
  DocFile = "letter.txt";
  UnknownCount = 2;
  // Unknown words alone don't change the exit code; the names of kept files set below do.
  EXPECT_EQ(RunExitCode(), 0);
  DocKept = "letter.txt.orx";
  ReplacedWords = 2;
  MarkedWords = 1;
  DictWritten = "ORTHEX.DCT";
  DictKept = "ORTHEX.DCT.orx";
  WordsAdded = 1;
  EXPECT_EQ(
      StdoutOf(WriteRunReport),
      "letter.txt was changed by another program while orx rewrote it: that version stays "
      "under its name, and orx's text, with 1 word corrected and 1 marked, is kept in "
      "letter.txt.orx.\n"
      "ORTHEX.DCT kept changing while orx added 1 word to it: it stays as the other "
      "program left it, and the dictionary with the words added is kept in ORTHEX.DCT.orx.\n");
  EXPECT_EQ(RunExitCode(), 6);
}

}  // namespace

namespace {

// The text kept beside a document that another program cut short while it
// was read says that it holds only the part read.
TEST(ReportKeptTest, SaysWhenTheTextKeptIsOfAPartOnly) {
  UseTestSyscalls();
  ResetRun();
  DocFile = "letter.txt";
  UnknownCount = 1;
  DocKept = "letter.txt.orx";
  DocKeptCutShort = true;
  // MarkedWords keeps the zero left by ResetRun, which gives "0 marked", and the empty dictionary
  // names leave the report without a second line.
  ReplacedWords = 1;
  EXPECT_EQ(StdoutOf(WriteRunReport),
            "letter.txt was changed by another program while orx rewrote it: that version stays "
            "under its name, and orx's text, with 1 word corrected and 0 marked, is kept in "
            "letter.txt.orx (only the part read before that program cut the file short).\n");
}

}  // namespace
