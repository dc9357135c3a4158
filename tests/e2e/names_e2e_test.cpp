// File names on the screens end to end: UTF-8 names as their characters, and
// a long name cut at its beginning so that the file's own name stays.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testkit/orx_run.h"

namespace {

TEST(NamesEndToEnd, NamesShowAsTypedAndKeepTheirEnd) {
  struct Case {
    const char* name;
    std::string folders, file;
    // In the scan's box and the review's heading, upper-cased as the scan makes it.
    std::string scan_shown, review_shown;
  } cases[] = {
      {"UTF-8", "", "caf\xc3\xa9.txt", "CAF\xc3\xa9.TXT", "CAF\xc3\xa9.TXT"},
      {"long", "letters/to/the/bank/Documents/", "LETTER.TXT", "...O/THE/BANK/DOCUMENTS/LETTER.TXT",
       "...E/BANK/DOCUMENTS/LETTER.TXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OrxOptions options;
    std::filesystem::create_directories(options.dir + "/" + c.folders);
    WriteFile(options.dir + "/" + c.folders + c.file, "Dear Sirr,\n");
    CopyDictionary(options.dir);
    options.args = {c.folders + c.file};
    OrxRun run(options);
    ASSERT_TRUE(run.WaitForText(3, "Reviewing unknown words in " + c.review_shown + ":"));
    EXPECT_TRUE(run.FirstShowing(6, "Scanning for words in " + c.scan_shown + ":").has_value());
    run.Type("i");
    ASSERT_TRUE(run.WaitForText(0, "go through the words again?"));
    run.Type("n");
    EXPECT_EQ(run.WaitForExit(), 0);
  }
}

}  // namespace
