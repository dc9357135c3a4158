// Every call the program makes into the system goes through this one table, so
// that a test can replace an entry, for instance to fail its Nth call with a
// chosen error. Entries follow the system's conventions: -1 and errno on failure.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

#include <cstddef>
#include <string>
#include <type_traits>

struct SyscallTable {
  int (*open)(const char* path, int flags, mode_t mode);
  ssize_t (*read)(int fd, void* buf, size_t count);
  // A read at an offset, which leaves the file's own place where it is.
  ssize_t (*pread)(int fd, void* buf, size_t count, off_t offset);
  ssize_t (*write)(int fd, const void* buf, size_t count);
  int (*close)(int fd);
  int (*fsync)(int fd);
  int (*ftruncate)(int fd, off_t length);
  int (*fchmod)(int fd, mode_t mode);
  int (*fchown)(int fd, uid_t owner, gid_t group);
  int (*fstat)(int fd, struct stat* st);
  int (*stat)(const char* path, struct stat* st);
  ssize_t (*readlink)(const char* path, char* buf, size_t size);
  int (*access)(const char* path, int mode);
  // The user whose rights the process has.
  uid_t (*geteuid)();
  int (*unlink)(const char* path);
  // Renames without ever replacing: fails with EEXIST when to exists.
  int (*rename_noreplace)(const char* from, const char* to);
  // Renames, replacing whatever to names, in one step.
  int (*rename)(const char* from, const char* to);
  // Swaps the files under the two names in one step; fails with EINVAL where
  // the file system cannot.
  int (*rename_exchange)(const char* a, const char* b);
  // A second name for a file; fails with EEXIST when to exists.
  int (*link)(const char* from, const char* to);
  int (*mkdir)(const char* path, mode_t mode);
  // Gives the file to the permissions of from, its access list among them,
  // and its extended attributes, as cp --preserve=all does.
  int (*copy_acl)(int from, int to);
  int (*copy_attributes)(int from, int to);
  // The inode flags of an open file (ioctl FS_IOC_GETFLAGS): FS_APPEND_FL,
  // FS_IMMUTABLE_FL, ...
  int (*get_inode_flags)(int fd, int* flags);
  // flock: an exclusive lock of an open file, never waiting (LOCK_EX | LOCK_NB).
  int (*flock)(int fd, int operation);
  int (*clock_gettime)(clockid_t clock, struct timespec* ts);
  int (*nanosleep)(const struct timespec* req, struct timespec* rem);
  // Waits for the descriptors with the signal mask in place meanwhile (none
  // changed when mask is null); a signal ends it with EINTR, never retried,
  // since that is what the caller waits for as well.
  int (*ppoll)(struct pollfd* fds, nfds_t count, const struct timespec* timeout,
               const sigset_t* mask);
  // Zero-filled memory for the heap with its pages made at once, or null;
  // given back with unmap_memory.
  void* (*map_memory)(size_t length);
  int (*unmap_memory)(void* address, size_t length);
  void (*exit)(int code);  // must not return
  // Ends the process as the signal's default action does, with a core dump
  // where that makes one; must not return.
  void (*die_of)(int signal_number);
};

// One entry of the table as a type: SyscallEntry<&SyscallTable::open>::value
// is the member.
template <auto member>
using SyscallEntry = std::integral_constant<decltype(member), member>;

// Calls visit(name, entry) for every entry of the table, in its order, with
// the entry's name as the system knows the call and a SyscallEntry, so that a
// test can go over them all or take one by its name. An entry added to the
// table is named here too.
template <typename Visit>
constexpr void ForEachSyscall(Visit&& visit) {
  visit("open", SyscallEntry<&SyscallTable::open>{});
  visit("read", SyscallEntry<&SyscallTable::read>{});
  visit("pread", SyscallEntry<&SyscallTable::pread>{});
  visit("write", SyscallEntry<&SyscallTable::write>{});
  visit("close", SyscallEntry<&SyscallTable::close>{});
  visit("fsync", SyscallEntry<&SyscallTable::fsync>{});
  visit("ftruncate", SyscallEntry<&SyscallTable::ftruncate>{});
  visit("fchmod", SyscallEntry<&SyscallTable::fchmod>{});
  visit("fchown", SyscallEntry<&SyscallTable::fchown>{});
  visit("fstat", SyscallEntry<&SyscallTable::fstat>{});
  visit("stat", SyscallEntry<&SyscallTable::stat>{});
  visit("readlink", SyscallEntry<&SyscallTable::readlink>{});
  visit("access", SyscallEntry<&SyscallTable::access>{});
  visit("geteuid", SyscallEntry<&SyscallTable::geteuid>{});
  visit("unlink", SyscallEntry<&SyscallTable::unlink>{});
  visit("rename_noreplace", SyscallEntry<&SyscallTable::rename_noreplace>{});
  visit("rename", SyscallEntry<&SyscallTable::rename>{});
  visit("rename_exchange", SyscallEntry<&SyscallTable::rename_exchange>{});
  visit("link", SyscallEntry<&SyscallTable::link>{});
  visit("mkdir", SyscallEntry<&SyscallTable::mkdir>{});
  visit("copy_acl", SyscallEntry<&SyscallTable::copy_acl>{});
  visit("copy_attributes", SyscallEntry<&SyscallTable::copy_attributes>{});
  visit("get_inode_flags", SyscallEntry<&SyscallTable::get_inode_flags>{});
  visit("flock", SyscallEntry<&SyscallTable::flock>{});
  visit("clock_gettime", SyscallEntry<&SyscallTable::clock_gettime>{});
  visit("nanosleep", SyscallEntry<&SyscallTable::nanosleep>{});
  visit("ppoll", SyscallEntry<&SyscallTable::ppoll>{});
  visit("map_memory", SyscallEntry<&SyscallTable::map_memory>{});
  visit("unmap_memory", SyscallEntry<&SyscallTable::unmap_memory>{});
  visit("exit", SyscallEntry<&SyscallTable::exit>{});
  visit("die_of", SyscallEntry<&SyscallTable::die_of>{});
}

// The table in use; RealSyscalls holds the system's own calls.
extern SyscallTable Sys;
extern const SyscallTable RealSyscalls;

// The program's error number for the errno the last failing call left:
// 2 file not found, 3 path not found, 4 too many open files, 5 access denied,
// 100 disk read error, 101 disk write error; read_side picks 100 or 101 for
// errors without a number of their own.
int LastErrorNumber(bool read_side);

// Writes all the bytes to fd, as many writes as it takes; false, errno set,
// when a write fails. A write that takes no bytes means the disk is full.
bool WriteAll(int fd, const void* bytes, size_t count);

// Reads exactly count bytes from fd into bytes; false when a read fails or
// the file ends before them.
bool ReadAll(int fd, void* bytes, size_t count);

// Appends what fd holds from where it stands to its end, or up to limit
// bytes of data; false when a read fails.
bool ReadToEnd(int fd, std::string& data, size_t limit);

// A short description of the last failing call's error, for messages.
const char* LastErrorText();

// What a wrapper does before it retries a call that a signal interrupted: the
// signals' unit ends the run there when the signal is one that ends it.
void SetBeforeRetry(void (*step)());
