// A Markdown document reviewed and corrected end to end: only the prose's
// words are reviewed and replaced, the code and the links stay as they are,
// the context box shows the lines as they stand, and the report names the mode.
#include <gtest/gtest.h>

#include <string>

#include "e2e/end_review.h"
#include "testkit/orx_run.h"

namespace {

constexpr const char* kReadme =
    "# Teh tool\n"
    "\n"
    "See [instal notes](https://exmpl.org/teh) or write to teh@exmpl.org.\n"
    "Run `teh --list` and then:\n"
    "\n"
    "```sh\n"
    "teh README.md\n"
    "```\n";
constexpr const char* kDictionary =
    "and\nmd\nnotes\nor\nreadme\nroot\nrun\nsee\nthen\nto\ntool\nwrite\n";

TEST(MarkdownEndToEnd, AReadmeIsReviewedAndCorrectedInItsProse) {
  OrxOptions options = DocumentRun("README.md", kReadme, kDictionary);
  {
    OrxRun run(options);
    // Two unknown words, of the prose only: instal, teh.
    ASSERT_TRUE(run.WaitForText(3, "Word 1 of 2"));
    EXPECT_TRUE(run.WaitForText(10, "See [instal notes](https://exmpl.org/teh) or write to"));
    run.Type("c");
    ASSERT_TRUE(run.WaitForText(0, "New spelling:"));
    run.Type("install\r");
    ASSERT_TRUE(run.WaitForText(3, "Word 2 of 2"));
    EXPECT_TRUE(run.WaitForText(10, "# Teh tool"));
    run.Type("c");
    ASSERT_TRUE(run.WaitForText(0, "New spelling:"));
    run.Type("the\r");
    EndTheReview(run);
    EXPECT_EQ(run.Lines()[0],
              "README.md (read as markdown): 2 words corrected, 0 marked; the original is kept");
  }
  EXPECT_EQ(ReadFile(options.dir + "/README.md"),
            "# The tool\n"
            "\n"
            "See [install notes](https://exmpl.org/teh) or write to teh@exmpl.org.\n"
            "Run `teh --list` and then:\n"
            "\n"
            "```sh\n"
            "teh README.md\n"
            "```\n");
  EXPECT_EQ(ReadFile(options.dir + "/README.m$"), kReadme);
}

}  // namespace
