#include "support/files/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstdio>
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

// The system's table of locks, one a line: "1: FLOCK  ADVISORY  WRITE 4711
// fe:00:10952717 0 EOF", the holder's process and the file as major and minor
// device numbers in hex and the inode; a line of a waiter has "->" after the
// number.
constexpr const char* kLockTable = "/proc/locks";
constexpr size_t kLockTableMax = 1 << 20;

std::string ReadLockTable() {
  std::string table;
  int fd = Sys.open(kLockTable, O_RDONLY | O_NONBLOCK, 0);
  if (fd < 0) return table;
  ReadToEnd(fd, table, kLockTableMax);
  Sys.close(fd);
  return table;
}

// The holder named by one line of the table for the file "major:minor:inode",
// or 0.
int HolderOnLine(std::string_view line, std::string_view file) {
  const std::string text(line);
  if (text.find("->") != std::string::npos) return 0;
  char kind[16], mode[16], access[16], where[64];
  int holder = 0;
  const char* rest = text.c_str() + text.find(':') + 1;
  if (std::sscanf(rest, " %15s %15s %15s %d %63s", kind, mode, access, &holder, where) != 5)
    return 0;
  // An open file's own lock names no process (-1).
  return std::string_view(where) == file && holder > 0 ? holder : 0;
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

std::string HolderNote(int holder) {
  return holder > 0 ? " (process " + std::to_string(holder) + ")" : "";
}

int LockHolder(std::string_view name) {
  struct stat st;
  if (Sys.stat(std::string(name).c_str(), &st) != 0) return 0;
  char file[64];
  std::snprintf(file, sizeof file, "%02x:%02x:%llu", major(st.st_dev), minor(st.st_dev),
                static_cast<unsigned long long>(st.st_ino));
  const std::string table = ReadLockTable();
  for (size_t start = 0; start < table.size();) {
    size_t end = table.find('\n', start);
    if (end == std::string::npos) end = table.size();
    if (int holder = HolderOnLine(std::string_view(table).substr(start, end - start), file))
      return holder;
    start = end + 1;
  }
  return 0;
}
