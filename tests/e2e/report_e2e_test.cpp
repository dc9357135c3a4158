// The report a run leaves in the shell once the terminal is restored: what was
// written where, and where the originals are kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/case_name.h"
#include "testkit/orx_run.h"

namespace {

// Leaves out teh, wrod and orthex, so those words come up for review, in alphabetical order.
constexpr const char* kDictionary = "cat\nit\nmat\nof\non\nroot\nsat\nthe\nwas\n";

struct ReportCase {
  const char* name;
  const char* document_name;
  const char* letter;
  // Keys for the review, one command each, and whether a second round is declined.
  std::vector<std::string> commands;
  // The expected rows from the top of the shell's screen, complete and in order: the test wants an
  // empty row right after the last.
  std::vector<std::string> report;
};

class ReportEndToEnd : public ::testing::TestWithParam<ReportCase> {};

TEST_P(ReportEndToEnd, StaysInTheShellAfterTheRun) {
  const ReportCase& c = GetParam();
  OrxOptions options;
  options.args = {c.document_name};
  WriteFile(options.dir + "/" + c.document_name, c.letter);
  WriteFile(options.dir + "/ORTHEX.DCT", kDictionary);
  OrxRun run(options);
  // Each key waits for its own word's counter, so a command can't land on the word before. The
  // total is left out because it differs from case to case.
  for (size_t i = 0; i < c.commands.size(); ++i) {
    ASSERT_TRUE(run.WaitForText(3, "Word " + std::to_string(i + 1) + " of ")) << i;
    run.Type(c.commands[i]);
  }
  // A letter without unknown words gets no review and so no closing question; waiting for one
  // would fail.
  if (!c.commands.empty()) {
    ASSERT_TRUE(run.WaitForText(0, "go through the words again?"));
    run.Type("n");
  }
  EXPECT_EQ(run.WaitForExit(), 0);
  std::vector<std::string> lines = run.Lines();
  // Strictly more rows than the report has, since the check for the empty row reads one past it.
  ASSERT_GT(lines.size(), c.report.size());
  for (size_t i = 0; i < c.report.size(); ++i) EXPECT_EQ(lines[i], c.report[i]);
  EXPECT_EQ(lines[c.report.size()], "");
}

// In the first case "a" adds orthex, "cthe" corrects teh and "m" marks wrod. Three decisions
// report 2 words corrected because Teh and teh are both replaced.
const ReportCase kReportCases[] = {
    {"corrections a mark and an addition",
     "letter.txt",
     "Teh cat sat on teh mat.\nIt was a wrod of Orthex.\n",
     {"a", "cthe\r", "m"},
     {"letter.txt: 2 words corrected, 1 marked; the original is kept in letter.tx$.",
      "ORTHEX.DCT: 1 word added; the original is kept in ORTHEX.DC$."}},
    {"nothing to change",
     "letter.txt",
     "Teh cat sat.\n",
     {"i"},
     {"letter.txt: nothing to change; no file was written."}},
    {"no unknown words",
     "letter.txt",
     "The cat sat.\n",
     {},
     {"letter.txt: no unknown words; nothing was written."}},
    {"a name with escape codes",
     "a\x1b]0;owned\a\x1b[2J.txt",
     "Teh cat.\n",
     {"cthe\r"},
     {"a\\e]0;owned\\a\\e[2J.txt: 1 word corrected, 0 marked; the original is kept in "
      "a\\e]0;owned\\a\\e[2J.tx$."}},
};

INSTANTIATE_TEST_SUITE_P(Table, ReportEndToEnd, testing::ValuesIn(kReportCases),
                         CaseName<ReportCase>);

}  // namespace
