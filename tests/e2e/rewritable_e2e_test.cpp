// Files an ordinary user may not rewrite, found at start-up so that no decision
// of the review is lost at the end: a document is refused untouched, and the
// words added to a dictionary the user may not rewrite go into the user's own
// list, which the next run reads too, wherever it runs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "e2e/end_review.h"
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
  const std::string installed = NewFolderOf(options);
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

// A document the user may write but not read passes the start-up and cannot
// be scanned: the run says so in the scan's box and ends with the error
// number of the opening, never as a run that checked it.
TEST(RewritableEndToEnd, ADocumentThatCannotBeReadEndsTheRunWithItsErrorNumber) {
  OrxOptions options = LetterOfOrdinaryUser();
  CopyDictionary(options.dir);
  chmod((options.dir + "/LETTER.TXT").c_str(), 0200);
  OrxRun run(options);
  EXPECT_EQ(run.WaitForExit(), 5);  // access denied
  EXPECT_TRUE(run.FirstShowing(9, "Can't open input file.").has_value());
  chmod((options.dir + "/LETTER.TXT").c_str(), 0644);
  EXPECT_EQ(ReadFile(options.dir + "/LETTER.TXT"), kLetter);
}

// The user's own lists, in a folder of theirs that does not exist yet.
std::string GiveUserListFolder(OrxOptions& options) {
  const std::string data = NewFolderOf(options);
  GiveToOrdinaryUser(data);
  SetEnv(options, "XDG_DATA_HOME", data + "/data");
  return data + "/data/orthex/";
}

std::string Flattened(std::string name) {
  std::replace(name.begin(), name.end(), '/', '%');
  return name;
}

// Adds the one unknown word and ends the run.
void AddTheWord(OrxRun& run) {
  ASSERT_TRUE(run.WaitForText(3, "Word 1 of 1"));
  run.Type("a");
  EndTheReview(run);
}

// A dictionary on PATH that no one may write, and a read-only one in the
// user's own folder: the words go into the user's list, holding only them.
TEST(RewritableEndToEnd, WordsAddedToADictionaryTheUserMayNotWriteGoIntoTheirOwnList) {
  for (bool on_path : {true, false}) {
    SCOPED_TRACE(on_path ? "installed on PATH" : "read-only in the current folder");
    OrxOptions options = LetterOfOrdinaryUser();
    std::string dictionary;
    if (on_path) {
      dictionary = InstallDictionary(options) + "/ORTHEX.DCT";
    } else {
      dictionary = options.dir + "/ORTHEX.DCT";
      WriteFile(dictionary, kDictionary);
      chmod(dictionary.c_str(), 0444);
    }
    const std::string list = GiveUserListFolder(options) + Flattened(dictionary);
    // Wide enough for the report's long names on one row.
    options.cols = 250;
    {
      OrxRun run(options);
      AddTheWord(run);
      EXPECT_EQ(run.Lines()[0], list + ": a new list of your own words, with 1 word added; " +
                                    (on_path ? dictionary : "ORTHEX.DCT") + " is unchanged.");
    }
    EXPECT_EQ(ReadFile(list), "teh\n");
    EXPECT_EQ(ReadFile(dictionary), kDictionary);
    EXPECT_FALSE(FileExists(dictionary.substr(0, dictionary.size() - 1) + "$"));
    if (!on_path) continue;
    // The next run, in another folder, reads the list after the dictionary.
    OrxOptions elsewhere = options;
    elsewhere.dir = NewFolderOf(elsewhere);
    WriteFile(elsewhere.dir + "/LETTER.TXT", kLetter);
    GiveToOrdinaryUser(elsewhere.dir);
    GiveToOrdinaryUser(elsewhere.dir + "/LETTER.TXT");
    OrxRun next(elsewhere);
    EXPECT_EQ(next.WaitForExit(), 0);
    EXPECT_EQ(next.Lines()[0], "LETTER.TXT: no unknown words; nothing was written.");
  }
}

// Where the user's own list cannot be made either, the run says so before the
// review instead of losing the added words at its end.
TEST(RewritableEndToEnd, NoFolderToKeepAddedWordsIsSaidAtStartUp) {
  OrxOptions options = LetterOfOrdinaryUser();
  std::string installed = InstallDictionary(options);
  const std::string data = NewFolderOf(options);
  chmod(data.c_str(), 0555);
  SetEnv(options, "XDG_DATA_HOME", data);
  OrxRun run(options);
  EXPECT_EQ(run.WaitForExit(), 1);
  EXPECT_EQ(run.Lines()[0], "Can't keep added words: you may not rewrite " + installed +
                                "/ORTHEX.DCT, and you may not make your own list " + data +
                                "/orthex/" + Flattened(installed + "/ORTHEX.DCT") +
                                "; set XDG_DATA_HOME to a folder you may write.");
  EXPECT_FALSE(ScreenWasOpened(run));
  EXPECT_EQ(ReadFile(options.dir + "/LETTER.TXT"), kLetter);
}

}  // namespace
