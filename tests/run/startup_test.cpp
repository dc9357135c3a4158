#include "run/startup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "run/run_state.h"
#include "support/console.h"
#include "testkit/fake_console.h"
#include "testkit/run_end.h"
#include "testkit/temp_dir.h"
#include "support/located_names.h"

namespace {

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseTestSyscalls();
    ResetRun();
    dir = MakeTempDir();
    ASSERT_EQ(chdir(dir.c_str()), 0);
    saved_path = getenv("PATH");
  }
  void TearDown() override { setenv("PATH", saved_path.c_str(), 1); }

  // Runs orx with the arguments; returns what it wrote, the exit code in code.
  std::string Run(std::vector<std::string> args, int& code) {
    args.insert(args.begin(), "orx");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    std::string out;
    out = StdoutOf([&] { code = ExitCodeOf([&] { RunOrthex(argv.size(), argv.data()); }); });
    return out;
  }

  std::string dir, saved_path;
};

TEST_F(StartupTest, StartUpFailuresWriteTheirMessageAndEndWithZero) {
  WriteFile(dir + "/Letter.txt", "x");
  setenv("PATH", dir.c_str(), 1);
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* out;
  } cases[] = {
      {"no argument", {}, "Usage:  ORX [drive:][\\path\\]infile\n"},
      {"two arguments", {"a", "b"}, "Usage:  ORX [drive:][\\path\\]infile\n"},
      {"document missing", {"NoSuch.Txt"}, "Can't locate input file file NoSuch.Txt.\n"},
      {"folder is no document", {"/tmp"}, "Can't locate input file file /tmp.\n"},
      {"dictionary missing",
       {"Letter.txt"},
       "Can't locate dictionary file ORTHEX.DCT.\nIt must be in a directory listed in your "
       "PATH.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetConsole();
    int code = -1;
    EXPECT_EQ(Run(c.args, code), c.out);
    EXPECT_EQ(code, 0);
  }
}

TEST_F(StartupTest, DocumentIsFoundAlongPath) {
  std::string docs = dir + "/docs";
  mkdir(docs.c_str(), 0755);
  WriteFile(docs + "/Letter.txt", "x");
  setenv("PATH", ("/nonexistent:" + docs).c_str(), 1);
  int code = -1;
  Run({"Letter.txt"}, code);
  EXPECT_EQ(DocFile, docs + "/Letter.txt");
}

TEST_F(StartupTest, MainScreenIsFramedWithTitleAndNotice) {
  UseFakeConsole();
  PaintMainScreen();
  EXPECT_EQ(ScreenText(2, 4, 1), "\xDA\xC4\xC4");
  EXPECT_EQ(ScreenText(5, 26, 1), "Orthex 1.41 (04-25-89)");
  EXPECT_EQ(ForegroundRow(1).substr(4, 22), std::string(22, 'a'));
  EXPECT_EQ(ScreenText(79, 80, 1), "\xBF ");
  EXPECT_EQ(ScreenText(78, 80, 25), "\xC4\xD9 ");
  std::string notice = ScreenRow(25).substr(40, 38);
  EXPECT_NE(notice.find_first_not_of("\xC4 "), std::string::npos);
  EXPECT_EQ(ForegroundRow(25)[40], 'a');
  for (int y = 2; y <= 24; ++y) {
    SCOPED_TRACE(y);
    EXPECT_EQ(BackgroundRow(y), "00" + std::string(76, '1') + "00");
    EXPECT_EQ(ScreenText(2, 2, y), "\xB3");
  }
  EXPECT_EQ(TextAttr, 0x1F);
  EXPECT_EQ(CursorColumn(), 3);
  EXPECT_EQ(CursorRow(), 2);
}

}  // namespace
