/*
 * Checks a path search against real files and folders in a temporary directory.
 */
#include "support/command_line.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "testkit/temp_dir.h"

namespace {

TEST(FSearchTest, FindsFilesNotFolders) {
  // The name itself is tried first: a fresh current directory holds no stray ORTHEX.DCT.
  std::string dir = MakeTempDir();
  ASSERT_EQ(chdir(dir.c_str()), 0);
  std::string bin = dir + "/bin", other = dir + "/other";
  mkdir(bin.c_str(), 0755);
  mkdir(other.c_str(), 0755);
  mkdir((other + "/ORTHEX.DCT").c_str(), 0755);
  WriteFile(bin + "/ORTHEX.DCT", "");
  WriteFile(dir + "/here", "");
  // The match comes last, after a missing folder, a folder named ORTHEX.DCT and an empty entry;
  // its trailing slash must not be doubled in the result.
  std::string list = "/nonexistent:" + other + "::" + bin + "/";
  EXPECT_EQ(FSearch("ORTHEX.DCT", list), bin + "/ORTHEX.DCT");
  EXPECT_EQ(FSearch(dir + "/here", list), dir + "/here");
  EXPECT_EQ(FSearch("missing", list), "");
  // Here the name exists as given, but is a folder.
  EXPECT_EQ(FSearch(other + "/ORTHEX.DCT", ""), "");
  EXPECT_EQ(FSearch("", list), "");
}

}  // namespace
