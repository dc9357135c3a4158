// Files an ordinary user may not rewrite, found at start-up so that no decision
// of the review is lost at the end: a document is refused untouched, and the
// words added to a dictionary installed for all users go into a new
// ORTHEX.DCT in the current folder, which the next run there finds first.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "testkit/orx_run.h"

namespace {

constexpr const char* kLetter = "Teh cat sat.\n";
constexpr const char* kDictionary = "cat\nroot\nsat\n";

bool ScreenWasOpened(const OrxRun& run) {
  return run.Output().find('\033') != std::string::npos;
}

// A folder of the ordinary user's own with the letter in it, where the run works.
OrxOptions LetterOfOrdinaryUser() {
  OrxOptions options;
  options.dir = MakeTempDir();
  options.args = {"LETTER.TXT"};
  WriteFile(options.dir + "/LETTER.TXT", kLetter);
  GiveToOrdinaryUser(options.dir);
  GiveToOrdinaryUser(options.dir + "/LETTER.TXT");
  RunAsOrdinaryUser(options);
  return options;
}

// A dictionary installed for all users: a folder on PATH that only its owner
// may change, with a dictionary no one may write.
std::string InstallDictionary(OrxOptions& options) {
  std::string installed = MakeTempDir();
  WriteFile(installed + "/ORTHEX.DCT", kDictionary);
  chmod((installed + "/ORTHEX.DCT").c_str(), 0444);
  chmod(installed.c_str(), 0555);
  SetEnv(options, "PATH", "/usr/bin:/bin:" + installed);
  return installed;
}

TEST(RewritableEndToEnd, ADocumentTheUserMayNotRewriteIsRefusedUntouched) {
  struct Case {
    const char* name;
    mode_t file_mode, folder_mode;
    const char* why;
  } cases[] = {
      {"read-only document", 0444, 0755, "you may not write to it (Permission denied)"},
      {"document in a folder of no new files", 0644, 0555,
       "you may not make files in its folder (Permission denied)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OrxOptions options = LetterOfOrdinaryUser();
    CopyDictionary(options.dir);
    chmod((options.dir + "/LETTER.TXT").c_str(), c.file_mode);
    chmod(options.dir.c_str(), c.folder_mode);
    OrxRun run(options);
    EXPECT_EQ(run.WaitForExit(), 1);
    EXPECT_EQ(run.Lines()[0], std::string("Can't rewrite LETTER.TXT: ") + c.why + ".");
    EXPECT_FALSE(ScreenWasOpened(run));
    EXPECT_EQ(ReadFile(options.dir + "/LETTER.TXT"), kLetter);
    EXPECT_FALSE(FileExists(options.dir + "/LETTER.TX$"));
  }
}

TEST(RewritableEndToEnd, WordsAddedToAnInstalledDictionaryGoIntoANewOneHere) {
  OrxOptions options = LetterOfOrdinaryUser();
  std::string installed = InstallDictionary(options);
  {
    OrxRun run(options);
    ASSERT_TRUE(run.WaitForText(3, "Word 1 of 1"));
    run.Type("a");
    ASSERT_TRUE(run.WaitForText(0, "go through the words again?"));
    run.Type("n");
    EXPECT_EQ(run.WaitForExit(), 0);
    EXPECT_EQ(run.Lines()[0], "ORTHEX.DCT: new in the current folder, with 1 word added to " +
                                  installed + "/ORTHEX.DCT, which is unchanged.");
  }
  EXPECT_EQ(ReadFile(options.dir + "/ORTHEX.DCT"), "cat\r\nroot\r\nsat\r\nteh\r\n");
  EXPECT_EQ(ReadFile(installed + "/ORTHEX.DCT"), kDictionary);
  EXPECT_FALSE(FileExists(installed + "/ORTHEX.DC$"));
  EXPECT_FALSE(FileExists(options.dir + "/ORTHEX.DC$"));
  // The next run in the folder checks against the new dictionary: no word is unknown.
  OrxRun next(options);
  EXPECT_EQ(next.WaitForExit(), 0);
  EXPECT_TRUE(next.FirstShowing(17, "Checking dictionary ORTHEX.DCT:").has_value());
  EXPECT_EQ(next.Lines()[0], "LETTER.TXT: no unknown words; nothing was written.");
}

// Where even a new dictionary cannot be made, the run says so before the
// review instead of losing the added words at its end.
TEST(RewritableEndToEnd, NoFolderToKeepAddedWordsIsSaidAtStartUp) {
  OrxOptions options = LetterOfOrdinaryUser();
  std::string installed = InstallDictionary(options);
  std::string document = options.dir + "/LETTER.TXT";
  options.args.back() = document;
  options.dir = MakeTempDir();
  chmod(options.dir.c_str(), 0555);
  OrxRun run(options);
  EXPECT_EQ(run.WaitForExit(), 1);
  EXPECT_EQ(run.Lines()[0], "Can't keep added words: you may not rewrite " + installed +
                                "/ORTHEX.DCT, nor make a new ORTHEX.DCT in the current folder; "
                                "run orx in a folder you may write.");
  EXPECT_FALSE(ScreenWasOpened(run));
  EXPECT_EQ(ReadFile(document), kLetter);
}

}  // namespace
