#include "support/files/cache_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "testkit/environment.h"
#include "testkit/run_end.h"
#include "testkit/syscall_faults.h"
#include "testkit/temp_dir.h"

namespace {

using namespace std::string_literals;

class CacheFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* before = getenv("XDG_CACHE_HOME");
    saved = before ? before : "";
    had = before != nullptr;
    setenv("XDG_CACHE_HOME", folder.path.c_str(), 1);
    WriteFile(source, "ant\nbee\n");
    ASSERT_TRUE(SourceIdentityOf(source, id));
  }
  void TearDown() override {
    ClearFaults();
    if (had)
      setenv("XDG_CACHE_HOME", saved.c_str(), 1);
    else
      unsetenv("XDG_CACHE_HOME");
  }

  ScopedTempDir folder;
  const std::string source = folder.File("ORTHEX.DCT");
  const std::string cache_folder = folder.path + "/orthex";
  SourceIdentity id;
  std::string saved;
  bool had = false;
};

TEST_F(CacheFileTest, WhatIsWrittenIsReadBackForTheSameFileOnly) {
  const std::string data = "offsets\0and more"s;
  ASSERT_TRUE(WriteCacheFile("line-index", id, data));
  EXPECT_EQ(FilesIn(cache_folder).size(), 1u) << "no temporary file is left";
  std::string read = "before";
  ASSERT_TRUE(ReadCacheFile("line-index", id, read));
  EXPECT_EQ(read, data);

  EXPECT_FALSE(ReadCacheFile("other-kind", id, read));
  SourceIdentity changed = id;
  changed.modified_ns += 1;
  EXPECT_FALSE(ReadCacheFile("line-index", changed, read));
  EXPECT_EQ(read, data);
}

TEST_F(CacheFileTest, AFifoUnderTheCachesNameIsNoCacheAndNoWait) {
  ASSERT_TRUE(WriteCacheFile("line-index", id, "data"));
  const std::string name = CacheFileName("line-index", id);
  ASSERT_EQ(unlink(name.c_str()), 0);
  ASSERT_EQ(mkfifo(name.c_str(), 0600), 0);
  std::string read;
  EXPECT_FALSE(ReadCacheFile("line-index", id, read));
  EXPECT_TRUE(WriteCacheFile("line-index", id, "data"));
  EXPECT_TRUE(ReadCacheFile("line-index", id, read));
}

TEST_F(CacheFileTest, AChangedFileHasNoCacheUntilOneIsMadeForIt) {
  ASSERT_TRUE(WriteCacheFile("line-index", id, "old"));
  WriteFile(source, "ant\nbee\ncat\n");
  SourceIdentity now;
  ASSERT_TRUE(SourceIdentityOf(source, now));
  std::string read;
  EXPECT_FALSE(ReadCacheFile("line-index", now, read));
  // The new version's cache takes the old one's place: one file a name.
  ASSERT_TRUE(WriteCacheFile("line-index", now, "new"));
  EXPECT_TRUE(ReadCacheFile("line-index", now, read));
  EXPECT_EQ(read, "new");
  EXPECT_FALSE(ReadCacheFile("line-index", id, read));
  EXPECT_EQ(FilesIn(cache_folder).size(), 1u);
}

// An edit in place that keeps the size and puts the old modification time
// back (touch -r, an archive unpacked over the file) still makes another
// version: the system's own time of the change tells it apart.
TEST_F(CacheFileTest, AnEditThatPutsBackSizeAndModificationTimeHasNoCache) {
  ASSERT_TRUE(WriteCacheFile("line-index", id, "index of ant and bee"));
  struct stat before;
  ASSERT_EQ(stat(source.c_str(), &before), 0);
  struct stat after = before;
  // The clock the system stamps changes with may not have moved yet.
  for (int tries = 0; tries < 1000 && after.st_ctim.tv_sec == before.st_ctim.tv_sec &&
                      after.st_ctim.tv_nsec == before.st_ctim.tv_nsec;
       ++tries) {
    usleep(1000);
    WriteFile(source, "ant\ncat\n");
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, source.c_str(), times, 0), 0);
    ASSERT_EQ(stat(source.c_str(), &after), 0);
  }
  ASSERT_EQ(after.st_ino, before.st_ino);
  ASSERT_EQ(after.st_size, before.st_size);
  SourceIdentity now;
  ASSERT_TRUE(SourceIdentityOf(source, now));
  std::string read;
  EXPECT_FALSE(ReadCacheFile("line-index", now, read));
}

// A cache that another user made (in a cache folder that others may write
// to) may say anything of the file: it is not taken, and the user's own
// takes its place.
TEST_F(CacheFileTest, ACacheOfAnotherUserIsNotTaken) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may give a file away";
  ASSERT_TRUE(WriteCacheFile("line-index", id, "planted"));
  const std::string name = CacheFileName("line-index", id);
  ASSERT_EQ(chown(name.c_str(), 65534, 65534), 0);
  std::string read;
  EXPECT_FALSE(ReadCacheFile("line-index", id, read));
  ASSERT_TRUE(WriteCacheFile("line-index", id, "own"));
  EXPECT_TRUE(ReadCacheFile("line-index", id, read));
  EXPECT_EQ(read, "own");
}

// Every name of one file finds its cache; another file under a name of its
// own has another.
TEST_F(CacheFileTest, TheCacheIsNamedByTheFilesRealName) {
  std::filesystem::create_symlink(source, source + ".link");
  SourceIdentity through_link, other;
  ASSERT_TRUE(SourceIdentityOf(source + ".link", through_link));
  EXPECT_EQ(through_link, id);
  WriteFile(source + ".other", "ant\nbee\n");
  ASSERT_TRUE(SourceIdentityOf(source + ".other", other));
  EXPECT_NE(CacheFileName("line-index", other), CacheFileName("line-index", id));
}

// A cache cut short at any length, or with any one byte changed, is not taken.
TEST_F(CacheFileTest, ACacheCutShortOrDamagedIsNotTaken) {
  const std::string data = "0123456789abcdefghij";
  ASSERT_TRUE(WriteCacheFile("line-index", id, data));
  const std::string name = CacheFileName("line-index", id);
  const std::string whole = ReadFile(name);
  std::string read;
  for (size_t length = 0; length < whole.size(); ++length) {
    WriteFile(name, whole.substr(0, length));
    EXPECT_FALSE(ReadCacheFile("line-index", id, read)) << length;
  }
  for (size_t at = 0; at < whole.size(); ++at) {
    std::string damaged = whole;
    damaged[at] ^= 0x10;
    WriteFile(name, damaged);
    EXPECT_FALSE(ReadCacheFile("line-index", id, read)) << at;
  }
  WriteFile(name, whole + "x");
  EXPECT_FALSE(ReadCacheFile("line-index", id, read));
  EXPECT_TRUE(read.empty());
}

// Whichever call fails, the write says so and leaves no file of its own; the
// read after it finds nothing, or the whole cache when only the last steps
// failed after the rename.
TEST_F(CacheFileTest, AWriteThatFailsAtAnyCallLeavesNothingBehind) {
  for (int nth = 1;; ++nth) {
    SCOPED_TRACE(nth);
    std::filesystem::remove_all(cache_folder);
    AddFault({.call = kAnyFileCall, .nth = nth});
    const bool written = WriteCacheFile("line-index", id, "data");
    const int calls = CallsOf(kAnyFileCall);
    ClearFaults();
    std::string read;
    EXPECT_EQ(ReadCacheFile("line-index", id, read), written);
    if (!written) {
      EXPECT_TRUE(!FileExists(cache_folder) || FilesIn(cache_folder).empty());
    }
    if (calls < nth) break;
  }
}

TEST_F(CacheFileTest, TheFolderIsTheUsersCacheOrNone) {
  const char* home = getenv("HOME");
  const std::string saved_home = home ? home : "";
  struct Case {
    const char* name;
    const char* xdg_cache_home;
    const char* home;
    std::string folder;
  } cases[] = {
      {"XDG_CACHE_HOME", "/var/c", "/home/u", "/var/c/orthex/"},
      {"a relative XDG_CACHE_HOME is ignored", "rel", "/home/u", "/home/u/.cache/orthex/"},
      {"else HOME", nullptr, "/home/u", "/home/u/.cache/orthex/"},
      {"a relative HOME is ignored", nullptr, "home/u", ""},
      {"neither", nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetOrUnsetEnv("XDG_CACHE_HOME", c.xdg_cache_home);
    SetOrUnsetEnv("HOME", c.home);
    const std::string name = CacheFileName("line-index", {1, 2, 3, 4, 0xabc});
    EXPECT_EQ(name.substr(0, c.folder.size()), c.folder);
    if (!c.folder.empty()) {
      EXPECT_EQ(name.substr(c.folder.size()), "line-index-abc");
    }
    EXPECT_EQ(name.empty(), c.folder.empty());
  }
  if (home)
    setenv("HOME", saved_home.c_str(), 1);
  else
    unsetenv("HOME");
}

}  // namespace
