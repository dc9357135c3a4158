#include "support/files/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <string>
#include <vector>

#include "support/files/files.h"
#include "support/platform/syscalls.h"

namespace {

struct HeldLock {
  FileId id;
  int handle;
};

std::vector<HeldLock> Held;

bool IdentityOfHandle(int fd, FileId& id) {
  struct stat st;
  if (Sys.fstat(fd, &st) != 0) return false;
  id = {st.st_dev, st.st_ino};
  return true;
}

HeldLock* HeldFor(const FileId& id) {
  for (HeldLock& held : Held)
    if (held.id == id) return &held;
  return nullptr;
}

// A rewrite by the run that held the lock may have put a new file under the
// name meanwhile: that one is not covered by the lock just taken.
bool StillUnderName(std::string_view name, const FileId& id) {
  FileId now;
  return IdentityOf(name, now) && now == id;
}

}  // namespace

LockState TryLockFile(std::string_view name) {
  // Opening never waits, whatever kind of file stands under the name.
  int fd = Sys.open(std::string(name).c_str(), O_RDONLY | O_NONBLOCK, 0);
  if (fd < 0) return LockState::kNoFile;
  FileId id;
  if (!IdentityOfHandle(fd, id)) {
    Sys.close(fd);
    return LockState::kNoFile;
  }
  if (HeldFor(id)) {
    Sys.close(fd);
    return LockState::kAlreadyHeld;
  }
  // Another error than a lock held elsewhere means the file system has no
  // locks (as some network file systems for a file open for reading).
  bool busy = Sys.flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  if (busy || !StillUnderName(name, id)) {
    Sys.close(fd);
    return LockState::kBusy;
  }
  Held.push_back({id, fd});
  return LockState::kTaken;
}

void ReleaseLock(std::string_view name) {
  FileId id;
  if (!IdentityOf(name, id)) return;
  for (auto it = Held.begin(); it != Held.end(); ++it) {
    if (!(it->id == id)) continue;
    Sys.close(it->handle);
    Held.erase(it);
    return;
  }
}

void ResetLocks() {
  for (const HeldLock& held : Held) Sys.close(held.handle);
  Held = {};
}
