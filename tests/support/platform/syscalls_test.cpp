#include "support/platform/syscalls.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>

#include "testkit/temp_dir.h"

namespace {

// Names longer than a path can be, for a chain of folders made by relative
// names one level at a time: every entry that takes a name reaches the file,
// and fails as the system would where a folder of the name is missing or one
// part is too long to be a name at all.
TEST(SyscallsTest, NamesLongerThanAPathReachTheirFiles) {
  ScopedTempDir top;
  top.Enter();
  const std::string level(200, 'd');
  std::string chain;
  for (int i = 0; i < 24; i++) {
    ASSERT_EQ(mkdir(level.c_str(), 0700), 0);
    ASSERT_EQ(chdir(level.c_str()), 0);
    chain += level + "/";
  }
  ASSERT_EQ(chdir(top.path.c_str()), 0);
  ASSERT_GT(chain.size(), size_t{PATH_MAX});
  const std::string a = chain + "a", b = chain + "b", c = chain + "c";
  const SyscallTable& sys = RealSyscalls;

  int fd = sys.open(a.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(fd, 0) << LastErrorText();
  ASSERT_EQ(sys.write(fd, "text", 4), 4);
  sys.close(fd);
  struct stat st;
  ASSERT_EQ(sys.stat(a.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 4);
  // A doubled slash just where the name is cut: what follows is still a name
  // from the folder before it, not from the root.
  std::string doubled;
  for (int i = 0; i < 38; i++) doubled += "./";
  const size_t twenty_levels = 20 * (level.size() + 1);
  doubled += chain.substr(0, twenty_levels - 1) + "//" + chain.substr(twenty_levels) + "a";
  ASSERT_EQ(doubled.find("//"), size_t{PATH_MAX - 1});
  EXPECT_EQ(sys.stat(doubled.c_str(), &st), 0) << LastErrorText();
  EXPECT_EQ(st.st_size, 4);
  EXPECT_EQ(sys.access(a.c_str(), R_OK | W_OK), 0);
  EXPECT_EQ(sys.link(a.c_str(), b.c_str()), 0);
  EXPECT_EQ(sys.rename_noreplace(b.c_str(), a.c_str()), -1);
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(sys.rename_noreplace(b.c_str(), c.c_str()), 0);
  EXPECT_EQ(sys.rename_exchange(a.c_str(), c.c_str()), 0);
  EXPECT_EQ(sys.rename(c.c_str(), b.c_str()), 0);
  EXPECT_EQ(sys.mkdir((chain + "folder").c_str(), 0700), 0);
  EXPECT_EQ(sys.stat((chain + "folder").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  char target[8] = {};
  EXPECT_EQ(sys.readlink(a.c_str(), target, sizeof target), -1);
  EXPECT_EQ(errno, EINVAL);  // a file, not a link: the name was reached
  EXPECT_EQ(sys.unlink(b.c_str()), 0);
  EXPECT_EQ(sys.unlink(a.c_str()), 0);
  EXPECT_EQ(sys.stat(a.c_str(), &st), -1);
  EXPECT_EQ(errno, ENOENT);

  const std::string missing = chain.substr(0, 3000) + "x/" + chain.substr(3000) + "a";
  EXPECT_EQ(sys.open(missing.c_str(), O_RDONLY, 0), -1);
  EXPECT_EQ(errno, ENOENT);
  const std::string one_part(PATH_MAX + 10, 'p');
  EXPECT_EQ(sys.stat(one_part.c_str(), &st), -1);
  EXPECT_EQ(errno, ENAMETOOLONG);
  EXPECT_EQ(sys.unlink((chain + std::string(300, 'n')).c_str()), -1);
  EXPECT_EQ(errno, ENAMETOOLONG);
}

}  // namespace
