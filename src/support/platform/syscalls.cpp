#include "support/platform/syscalls.h"

#include <acl/libacl.h>
#include <attr/libattr.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "support/platform/error_numbers.h"

namespace {

void (*BeforeRetry)() = nullptr;

// Each wrapper retries a call the system interrupted, so no caller has to;
// but a signal that ends the run ends it first, so that no call waits on
// through it.
template <typename Call>
auto Retrying(Call call) {
  for (;;) {
    auto result = call();
    if (result != -1 || errno != EINTR) return result;
    if (BeforeRetry) BeforeRetry();
  }
}

int RealOpen(const char* path, int flags, mode_t mode) {
  return Retrying([&] { return ::open(path, flags | O_CLOEXEC, mode); });
}
ssize_t RealRead(int fd, void* buf, size_t count) {
  return Retrying([&] { return ::read(fd, buf, count); });
}
ssize_t RealWrite(int fd, const void* buf, size_t count) {
  return Retrying([&] { return ::write(fd, buf, count); });
}
// A close the system interrupted has still closed the file: never retried.
int RealClose(int fd) {
  return (::close(fd) == -1 && errno != EINTR) ? -1 : 0;
}
int RealFsync(int fd) {
  return Retrying([&] { return ::fsync(fd); });
}
int RealFtruncate(int fd, off_t length) {
  return Retrying([&] { return ::ftruncate(fd, length); });
}
int RealFchmod(int fd, mode_t mode) {
  return ::fchmod(fd, mode);
}
int RealFchown(int fd, uid_t owner, gid_t group) {
  return ::fchown(fd, owner, group);
}
int RealFstat(int fd, struct stat* st) {
  return ::fstat(fd, st);
}
int RealStat(const char* path, struct stat* st) {
  return ::stat(path, st);
}
ssize_t RealReadlink(const char* path, char* buf, size_t size) {
  return ::readlink(path, buf, size);
}
int RealAccess(const char* path, int mode) {
  return ::access(path, mode);
}
int RealUnlink(const char* path) {
  return ::unlink(path);
}

// Renames without replacing. Where the file system cannot do that in one
// step, a hard link and an unlink do the same without a window in which the
// new name could be lost.
int RealRenameNoReplace(const char* from, const char* to) {
  if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  if (::link(from, to) == -1) return -1;
  return ::unlink(from);
}

int RealRename(const char* from, const char* to) {
  return ::rename(from, to);
}
int RealRenameExchange(const char* a, const char* b) {
  return ::renameat2(AT_FDCWD, a, AT_FDCWD, b, RENAME_EXCHANGE);
}
int RealLink(const char* from, const char* to) {
  return ::link(from, to);
}
int RealMkdir(const char* path, mode_t mode) {
  return ::mkdir(path, mode);
}
// The libraries' own copies, which know the access lists and the
// attributes no copy should carry over; the names only go into their
// messages, which the context left out keeps quiet.
int RealCopyAcl(int from, int to) {
  return ::perm_copy_fd(nullptr, from, nullptr, to, nullptr);
}
int RealCopyAttributes(int from, int to) {
  return ::attr_copy_fd(nullptr, from, nullptr, to, nullptr, nullptr);
}
int RealGetInodeFlags(int fd, int* flags) {
  return Retrying([&] { return ::ioctl(fd, FS_IOC_GETFLAGS, flags); });
}
int RealFlock(int fd, int operation) {
  return Retrying([&] { return ::flock(fd, operation); });
}
int RealClockGettime(clockid_t clock, struct timespec* ts) {
  return ::clock_gettime(clock, ts);
}
int RealNanosleep(const struct timespec* req, struct timespec* rem) {
  return ::nanosleep(req, rem);
}
// The heap's chunks are filled at once: a chunk's pages taken one fault at a
// time cost more than making them all in one call.
void* RealMapMemory(size_t length) {
  void* p = ::mmap(nullptr, length, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
  return p == MAP_FAILED ? nullptr : p;
}
int RealUnmapMemory(void* address, size_t length) {
  return ::munmap(address, length);
}
void RealExit(int code) {
  fflush(stdout);
  ::_exit(code);
}
void RealDieOf(int signal_number) {
  fflush(stdout);
  ::signal(signal_number, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal_number);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal_number);
  // Only a signal whose default is not to end the process comes back here.
  ::_exit(128 + signal_number);
}

}  // namespace

const SyscallTable RealSyscalls = {
    RealOpen,           RealRead,   RealWrite,        RealClose,           RealFsync,
    RealFtruncate,      RealFchmod, RealFchown,       RealFstat,           RealStat,
    RealReadlink,       RealAccess, RealUnlink,       RealRenameNoReplace, RealRename,
    RealRenameExchange, RealLink,   RealMkdir,        RealCopyAcl,         RealCopyAttributes,
    RealGetInodeFlags,  RealFlock,  RealClockGettime, RealNanosleep,       RealMapMemory,
    RealUnmapMemory,    RealExit,   RealDieOf,
};

SyscallTable Sys = RealSyscalls;

namespace {

constexpr size_t NamedEntries() {
  size_t count = 0;
  ForEachSyscall([&count](const char*, auto) { ++count; });
  return count;
}
static_assert(NamedEntries() * sizeof(&RealOpen) == sizeof(SyscallTable),
              "every entry of the table is named in ForEachSyscall");

}  // namespace

int LastErrorNumber(bool read_side) {
  switch (errno) {
    case ENOENT:
      return kErrFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kErrPathNotFound;
    case EMFILE:
    case ENFILE:
      return kErrTooManyFiles;
    case EACCES:
    case EPERM:
    case EEXIST:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EBUSY:
      return kErrAccessDenied;
    case EBADF:
      return kErrFileNotOpen;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kErrDiskWrite;
    default:
      return read_side ? kErrDiskRead : kErrDiskWrite;
  }
}

const char* LastErrorText() {
  return strerror(errno);
}

void SetBeforeRetry(void (*step)()) {
  BeforeRetry = step;
}
