// The program as installed by cmake --install into a prefix: it finds its
// dictionary in the prefix's data folder, keeps the words added in the
// user's own list, and a new install loses none of them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "e2e/end_review.h"
#include "testkit/orx_run.h"

namespace {

constexpr const char* kLetter = "Teh cat sat.\n";

// Installs the build, then puts the tests' copy of the dictionary in place of
// the build's: a run of orx in the build folder may have added words to that
// one.
void Install(const std::string& prefix) {
  const std::string command = std::string("'") + ORX_CMAKE + "' --install '" + ORX_BUILD_DIR +
                              "' --prefix '" + prefix + "' >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  CopyDictionary(prefix + "/share/orthex");
}

OrxOptions RunInstalled(const std::string& prefix, const std::string& data) {
  OrxOptions options;
  options.program = prefix + "/bin/orx";
  options.args = {"LETTER.TXT"};
  WriteFile(options.dir + "/LETTER.TXT", kLetter);
  SetEnv(options, "XDG_DATA_HOME", data);
  return options;
}

TEST(InstallEndToEnd, WordsAddedToAnInstalledDictionarySurviveANewInstall) {
  const ScopedTempDir prefix_folder, data_folder;
  const std::string &prefix = prefix_folder.path, &data = data_folder.path;
  Install(prefix);
  const std::string installed = ReadFile(prefix + "/share/orthex/ORTHEX.DCT");
  {
    OrxRun run(RunInstalled(prefix, data));
    ASSERT_TRUE(run.WaitForText(3, "Word 1 of 1"));
    run.Type("a");
    EndTheReview(run);
  }
  EXPECT_EQ(ReadFile(data + "/orthex/en.DCT"), "teh\n");
  EXPECT_EQ(ReadFile(prefix + "/share/orthex/ORTHEX.DCT"), installed);
  Install(prefix);
  OrxRun next(RunInstalled(prefix, data));
  EXPECT_EQ(next.WaitForExit(), 0);
  EXPECT_EQ(next.Lines()[0], "LETTER.TXT: no unknown words; nothing was written.");
}

}  // namespace
