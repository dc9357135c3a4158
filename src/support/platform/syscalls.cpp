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

#include <algorithm>
#include <climits>
#include <string>
#include <string_view>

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

// A name the system refuses as longer than a path can be (PATH_MAX bytes with
// its end) is followed a piece at a time: each piece of its folders that fits
// is opened from the folder before it, and the call is made on the rest in
// the last one. A document in a folder deeper than a path can name is then
// reached by its relative name, and so are the names beside it.
struct PlacedName {
  int folder = AT_FDCWD;
  std::string rest;
};

// Closes a folder a name was placed in, keeping the call's errno.
void LeaveFolder(int folder) {
  if (folder == AT_FDCWD) return;
  const int saved = errno;
  ::close(folder);
  errno = saved;
}

bool Place(const char* path, PlacedName& placed) {
  std::string_view rest(path);
  int folder = AT_FDCWD;
  while (rest.size() >= PATH_MAX) {
    const size_t cut = rest.rfind('/', PATH_MAX - 1);
    if (cut == std::string_view::npos || cut == 0) {
      LeaveFolder(folder);
      errno = ENAMETOOLONG;
      return false;
    }
    const std::string piece(rest.substr(0, cut));
    const int next =
        Retrying([&] { return ::openat(folder, piece.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC); });
    LeaveFolder(folder);
    if (next < 0) return false;
    folder = next;
    rest.remove_prefix(cut + 1);
    // Slashes after the cut (a doubled one there) would make the rest a name
    // from the root, not from the folder just opened.
    rest.remove_prefix(std::min(rest.find_first_not_of('/'), rest.size()));
    if (rest.empty()) rest = ".";
  }
  placed = {folder, std::string(rest)};
  return true;
}

// Makes call(folder, name) on path, placed first where it is too long.
template <typename Call>
auto AtName(const char* path, Call call) -> decltype(call(AT_FDCWD, path)) {
  if (strlen(path) < PATH_MAX) return call(AT_FDCWD, path);
  PlacedName placed;
  if (!Place(path, placed)) return -1;
  auto result = call(placed.folder, placed.rest.c_str());
  LeaveFolder(placed.folder);
  return result;
}

// The same for a call on two names.
template <typename Call>
int AtNames(const char* from, const char* to, Call call) {
  return AtName(from, [&](int from_folder, const char* from_name) {
    return AtName(to, [&](int to_folder, const char* to_name) {
      return call(from_folder, from_name, to_folder, to_name);
    });
  });
}

int RealOpen(const char* path, int flags, mode_t mode) {
  return AtName(path, [&](int folder, const char* name) {
    return Retrying([&] { return ::openat(folder, name, flags | O_CLOEXEC, mode); });
  });
}
ssize_t RealRead(int fd, void* buf, size_t count) {
  return Retrying([&] { return ::read(fd, buf, count); });
}
ssize_t RealPread(int fd, void* buf, size_t count, off_t offset) {
  return Retrying([&] { return ::pread(fd, buf, count, offset); });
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
  return AtName(path, [&](int folder, const char* name) { return ::fstatat(folder, name, st, 0); });
}
ssize_t RealReadlink(const char* path, char* buf, size_t size) {
  return AtName(
      path, [&](int folder, const char* name) { return ::readlinkat(folder, name, buf, size); });
}
uid_t RealGeteuid() {
  return ::geteuid();
}

int RealAccess(const char* path, int mode) {
  return AtName(path,
                [&](int folder, const char* name) { return ::faccessat(folder, name, mode, 0); });
}
int RealUnlink(const char* path) {
  return AtName(path, [&](int folder, const char* name) { return ::unlinkat(folder, name, 0); });
}

// Renames without replacing. Where the file system cannot do that in one
// step, a hard link and an unlink do the same without a window in which the
// new name could be lost.
int RealRenameNoReplace(const char* from, const char* to) {
  return AtNames(
      from, to, [](int from_folder, const char* from_name, int to_folder, const char* to_name) {
        if (::renameat2(from_folder, from_name, to_folder, to_name, RENAME_NOREPLACE) == 0)
          return 0;
        if (errno != EINVAL && errno != ENOSYS) return -1;
        if (::linkat(from_folder, from_name, to_folder, to_name, 0) == -1) return -1;
        return ::unlinkat(from_folder, from_name, 0);
      });
}

int RealRename(const char* from, const char* to) {
  return AtNames(from, to,
                 [](int from_folder, const char* from_name, int to_folder, const char* to_name) {
                   return ::renameat(from_folder, from_name, to_folder, to_name);
                 });
}
int RealRenameExchange(const char* a, const char* b) {
  return AtNames(a, b, [](int a_folder, const char* a_name, int b_folder, const char* b_name) {
    return ::renameat2(a_folder, a_name, b_folder, b_name, RENAME_EXCHANGE);
  });
}
int RealLink(const char* from, const char* to) {
  return AtNames(from, to,
                 [](int from_folder, const char* from_name, int to_folder, const char* to_name) {
                   return ::linkat(from_folder, from_name, to_folder, to_name, 0);
                 });
}
int RealMkdir(const char* path, mode_t mode) {
  return AtName(path, [&](int folder, const char* name) { return ::mkdirat(folder, name, mode); });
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
int RealPpoll(struct pollfd* fds, nfds_t count, const struct timespec* timeout,
              const sigset_t* mask) {
  return ::ppoll(fds, count, timeout, mask);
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
    RealOpen,         RealRead,           RealPread,         RealWrite,
    RealClose,        RealFsync,          RealFtruncate,     RealFchmod,
    RealFchown,       RealFstat,          RealStat,          RealReadlink,
    RealAccess,       RealGeteuid,        RealUnlink,        RealRenameNoReplace,
    RealRename,       RealRenameExchange, RealLink,          RealMkdir,
    RealCopyAcl,      RealCopyAttributes, RealGetInodeFlags, RealFlock,
    RealClockGettime, RealNanosleep,      RealPpoll,         RealMapMemory,
    RealUnmapMemory,  RealExit,           RealDieOf,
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

bool WriteAll(int fd, const void* bytes, size_t count) {
  const auto* next = static_cast<const char*>(bytes);
  for (size_t done = 0; done < count;) {
    const ssize_t n = Sys.write(fd, next + done, count - done);
    if (n == 0) errno = ENOSPC;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool ReadAll(int fd, void* bytes, size_t count) {
  auto* into = static_cast<char*>(bytes);
  for (size_t done = 0; done < count;) {
    const ssize_t n = Sys.read(fd, into + done, count - done);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool ReadToEnd(int fd, std::string& data, size_t limit) {
  char chunk[4096];
  ssize_t got = 0;
  while (data.size() < limit && (got = Sys.read(fd, chunk, sizeof chunk)) > 0)
    data.append(chunk, static_cast<size_t>(got));
  return got >= 0;
}

const char* LastErrorText() {
  return strerror(errno);
}

void SetBeforeRetry(void (*step)()) {
  BeforeRetry = step;
}
