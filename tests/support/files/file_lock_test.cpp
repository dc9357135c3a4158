#include "support/files/file_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "support/platform/syscalls.h"
#include "testkit/syscall_faults.h"
#include "testkit/temp_dir.h"

namespace {

// A lock held by another process: TryLockFile finds it busy and LockHolder
// names that process, as the system's table of locks does; a file nobody
// locks, or a table that cannot be read, names none, and only the messages
// lose the number.
TEST(FileLockTest, TheHolderOfALockIsTheProcessThatTookIt) {
  ScopedTempDir folder;
  const std::string name = folder.File("LETTER.TXT"), other = folder.File("OTHER.TXT");
  WriteFile(name, "text\n");
  WriteFile(other, "text\n");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t holder = fork();
  if (holder == 0) {
    int fd = open(name.c_str(), O_RDONLY);
    _exit(flock(fd, LOCK_EX) == 0 && write(ready[1], "x", 1) == 1 && pause() ? 0 : 1);
  }
  char byte;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  EXPECT_EQ(TryLockFile(name), LockState::kBusy);
  EXPECT_EQ(LockHolder(name), holder);
  EXPECT_EQ(LockHolder(other), 0);
  struct Case {
    std::string_view call;
  } failing[] = {{"stat"}, {"open"}, {"read"}};
  for (const Case& c : failing) {
    SCOPED_TRACE(c.call);
    AddFault({.call = c.call, .error = EIO});
    EXPECT_EQ(LockHolder(name), 0);
    ClearFaults();
  }
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
  EXPECT_EQ(LockHolder(name), 0);
  EXPECT_EQ(TryLockFile(name), LockState::kTaken);
  ResetLocks();
}

}  // namespace
