// File names on the screens end to end: UTF-8 names as their characters, and
// a long name cut at its beginning so that the file's own name stays.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "e2e/end_review.h"
#include "testkit/orx_run.h"

namespace {

TEST(NamesEndToEnd, NamesShowAsTypedAndKeepTheirEnd) {
  struct Case {
    const char* name;
    std::string folders, file;
    // In the scan's box and the review's heading, upper-cased as the scan makes it.
    std::string scan_shown, review_shown;
  } cases[] = {
      {"UTF-8", "", "caf\xc3\xa9.txt", "CAF\xc3\x89.TXT", "CAF\xc3\x89.TXT"},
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
    EndTheReview(run);
  }
}

// A chain of folders made and entered one level at a time by relative names,
// so that the deepest one's path may be longer than a path can be (4096
// bytes), and removed the same way, after which the test's process is back
// where it was.
struct FolderChain {
  ScopedTempDir top;
  std::vector<std::string> levels;
  const int home = open(".", O_RDONLY | O_DIRECTORY);
  FolderChain(int count, size_t length) {
    for (int i = 0; i < count; i++) levels.push_back(std::string(length, 'd'));
  }
  // The chain's relative name from the top, "ddd/ddd/.../ddd".
  std::string Path() const {
    std::string path;
    for (const std::string& level : levels) path += (path.empty() ? "" : "/") + level;
    return path;
  }
  void EnterDeepest() {
    EXPECT_EQ(chdir(top.path.c_str()), 0);
    for (const std::string& level : levels) {
      mkdir(level.c_str(), 0700);
      EXPECT_EQ(chdir(level.c_str()), 0);
    }
  }
  void LeaveToTop() {
    for (size_t i = 0; i < levels.size(); i++) EXPECT_EQ(chdir(".."), 0);
  }
  ~FolderChain() {
    EnterDeepest();
    for (const auto& entry : std::filesystem::directory_iterator("."))
      unlink(entry.path().filename().c_str());
    for (auto level = levels.rbegin(); level != levels.rend(); ++level) {
      EXPECT_EQ(chdir(".."), 0);
      rmdir(level->c_str());
    }
    EXPECT_EQ(fchdir(home), 0);
    close(home);
  }
};

// A document in a folder whose path is longer than a path can be, reached
// from a working folder just as deep, or by a relative name longer than a
// path can be, or by one so near that length that no name beside it would
// fit: checked, corrected and rewritten with its backup, and so is its
// dictionary, with nothing left beside them.
TEST(NamesEndToEnd, DocumentsDeeperThanAPathCanNameAreRewritten) {
  struct Case {
    const char* name;
    int levels;
    size_t level_length;
    bool work_in_deepest;
  } cases[] = {
      {"a working folder deeper than a path", 24, 200, true},
      {"a relative name longer than a path", 24, 200, false},
      {"a relative name near the longest path", 20, 203, false},
  };
  const std::string letter = "A note about zorbly, the quaxle.\n";
  const std::string dictionary = "about\nnote\nroot\nthe\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FolderChain chain(c.levels, c.level_length);
    chain.EnterDeepest();
    WriteFile("LETTER.TXT", letter);
    WriteFile("ORTHEX.DCT", dictionary);
    if (!c.work_in_deepest) chain.LeaveToTop();
    OrxOptions options;
    options.dir = ".";
    const std::string folder = c.work_in_deepest ? "" : chain.Path() + "/";
    options.args = {"-d", folder + "ORTHEX.DCT", folder + "LETTER.TXT"};
    {
      OrxRun run(options);
      ASSERT_TRUE(run.WaitForText(0, "Word: quaxle"));
      run.Type("a");
      ASSERT_TRUE(run.WaitForText(0, "Word: zorbly"));
      run.Type("czorba\r");
      EndTheReview(run);
    }
    if (!c.work_in_deepest) chain.EnterDeepest();
    EXPECT_EQ(ReadFile("LETTER.TXT"), "A note about zorba, the quaxle.\n");
    EXPECT_EQ(ReadFile("LETTER.TX$"), letter);
    EXPECT_EQ(ReadFile("ORTHEX.DCT"), "about\nnote\nquaxle\nroot\nthe\n");
    EXPECT_EQ(ReadFile("ORTHEX.DC$"), dictionary);
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("."))
      names.insert(entry.path().filename().string());
    EXPECT_EQ(names,
              (std::set<std::string>{"LETTER.TXT", "LETTER.TX$", "ORTHEX.DCT", "ORTHEX.DC$"}));
  }
}

}  // namespace
