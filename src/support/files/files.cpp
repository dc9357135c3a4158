#include "support/files/files.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>

#include "support/platform/end_of_run.h"
#include "support/platform/error_numbers.h"
#include "support/platform/signals.h"
#include "support/platform/syscalls.h"

TextFile InFile;
TextFile OutFile;
uint8_t IoBuffer[kIoBufferSize];

namespace {

constexpr const char* kNotRegular = "not a regular file";

// Set when the last open refused a file that is not a regular one.
bool RefusedNotRegular = false;

[[noreturn]] void FailOn(std::string_view what, const TextFile& f, bool read_side) {
  int code = LastErrorNumber(read_side);
  RunError(code, std::string(what) + " " + f.name + ": " + LastErrorText());
}

// 0 for a regular file, else the error number. A FIFO, a device or a folder
// under a document's name could make a read wait forever or deliver what no
// document holds.
int CheckRegularFile(int fd, uint64_t& size) {
  struct stat st;
  if (Sys.fstat(fd, &st) != 0) return LastErrorNumber(true);
  RefusedNotRegular = !S_ISREG(st.st_mode);
  size = static_cast<uint64_t>(st.st_size);
  return RefusedNotRegular ? kErrAccessDenied : 0;
}

void ExpectMode(const TextFile& f, FileMode mode, std::string_view what) {
  if (f.mode != mode)
    RunError(kErrFileNotOpen, std::string(what) + " " + f.name + ": file not open");
}

void StartBuffer(TextFile& f, FileMode mode) {
  f.mode = mode;
  f.buffer = f.own_buffer;
  f.buf_size = kOwnBufferSize;
  f.buf_pos = f.buf_end = 0;
}

// Sends the buffered output to the system.
void WriteOut(TextFile& f) {
  if (!WriteAll(f.handle, f.buffer, f.buf_pos)) FailOn("writing", f, false);
  f.buf_pos = 0;
}

[[noreturn]] void FailToRename(std::string_view from, std::string_view to) {
  int code = LastErrorNumber(false);
  RunError(code,
           "renaming " + std::string(from) + " to " + std::string(to) + ": " + LastErrorText());
}

// The errors of a link on a file system that has no hard links.
bool NoHardLinks() {
  return errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS || errno == EMLINK;
}

// The errors of an fsync of a folder that cannot be synced on its own.
bool SyncUnsupported() {
  return errno == EINVAL || errno == EOPNOTSUPP || errno == EROFS;
}

void CloseQuietly(TextFile& f) {
  if (f.mode != FileMode::kClosed) Sys.close(f.handle);
  f.mode = FileMode::kClosed;
  f.handle = -1;
}

}  // namespace

void ForgetFile(TextFile& f) {
  CloseQuietly(f);
  // Made anew: a new file assigned to it would leave its buffer pointing into
  // the new one's.
  std::destroy_at(&f);
  std::construct_at(&f);
}

void ResetFiles() {
  ForgetFile(InFile);
  ForgetFile(OutFile);
  RefusedNotRegular = false;
}

void Assign(TextFile& f, std::string_view name) {
  f.name = name;
}

int TryOpenForReading(TextFile& f) {
  CloseQuietly(f);
  RefusedNotRegular = false;
  // Opening never waits, whatever stands under the name.
  int fd = Sys.open(f.name.c_str(), O_RDONLY | O_NONBLOCK, 0);
  if (fd < 0) return LastErrorNumber(true);
  uint64_t size = 0;
  if (int error = CheckRegularFile(fd, size)) {
    Sys.close(fd);
    return error;
  }
  f.handle = fd;
  StartBuffer(f, FileMode::kInput);
  f.unread = size;
  f.shrinking_ends_data = f.cut_short = false;
  return 0;
}

int TryOpenWithIoBuffer(std::string_view name) {
  Assign(InFile, name);
  int error = TryOpenForReading(InFile);
  if (error == 0) SetTextBuf(InFile, IoBuffer, kIoBufferSize);
  return error;
}

void OpenForReading(TextFile& f) {
  int error = TryOpenForReading(f);
  if (error == 0) return;
  if (RefusedNotRegular) RunError(error, "opening " + f.name + ": " + kNotRegular);
  FailOn("opening", f, true);
}

void CreateNew(TextFile& f, std::string_view path, const FileAccess& access) {
  CloseQuietly(f);
  int fd = Sys.open(std::string(path).c_str(), O_WRONLY | O_CREAT | O_EXCL, access.permissions);
  if (fd < 0) FailOn("creating", f, false);
  f.handle = fd;
  StartBuffer(f, FileMode::kOutput);
  // Only root may give a file away; anyone else keeps the new file as their own.
  Sys.fchown(fd, access.owner, access.group);
  // The permission bits are the original's, whatever the umask or the change
  // of owner took away. A file system that keeps no permissions (FAT) refuses;
  // the file then has what the umask left, never more than asked for.
  Sys.fchmod(fd, access.permissions);
}

void SetTextBuf(TextFile& f, uint8_t* buffer, uint16_t size) {
  f.buffer = buffer;
  f.buf_size = size;
  f.buf_pos = f.buf_end = 0;
}

uint16_t FillBuffer(TextFile& f) {
  ExpectMode(f, FileMode::kInput, "reading");
  // A long read, of a huge file, ends promptly at an interrupt.
  CheckInterrupt();
  const size_t wanted = static_cast<size_t>(std::min<uint64_t>(f.buf_size, f.unread));
  ssize_t n = wanted == 0 ? 0 : Sys.read(f.handle, f.buffer, wanted);
  if (n < 0) FailOn("reading", f, true);
  if (n == 0 && f.unread > 0) {
    if (!f.shrinking_ends_data)
      RunError(kErrDiskRead, "reading " + f.name + ": it shrank while it was read");
    f.cut_short = true;
    f.unread = 0;
  }
  f.unread -= static_cast<uint64_t>(n);
  f.buf_pos = 0;
  f.buf_end = static_cast<uint16_t>(n);
  return f.buf_end;
}

bool EofRefilling(TextFile& f) {
  ExpectMode(f, FileMode::kInput, "reading");
  if (f.buf_pos >= f.buf_end && FillBuffer(f) == 0) return true;
  return f.buffer[f.buf_pos] == kCtrlZ;
}

std::string_view BufferedRest(const TextFile& f) {
  return {reinterpret_cast<const char*>(f.buffer + f.buf_pos),
          static_cast<size_t>(f.buf_end - f.buf_pos)};
}

void ReadBufferedUpTo(TextFile& f, const char* at) {
  f.buf_pos = static_cast<uint16_t>(reinterpret_cast<const uint8_t*>(at) - f.buffer);
}

void Write(TextFile& f, std::string_view s) {
  ExpectMode(f, FileMode::kOutput, "writing");
  while (!s.empty()) {
    if (f.buf_pos == f.buf_size) WriteOut(f);
    size_t n = std::min<size_t>(s.size(), f.buf_size - f.buf_pos);
    std::memcpy(f.buffer + f.buf_pos, s.data(), n);
    f.buf_pos = static_cast<uint16_t>(f.buf_pos + n);
    s.remove_prefix(n);
  }
}

void CopyRest(TextFile& in, TextFile& out) {
  ExpectMode(in, FileMode::kInput, "reading");
  while (in.buf_pos < in.buf_end || FillBuffer(in) > 0) {
    Write(out, BufferedRest(in));
    in.buf_pos = in.buf_end;
  }
}

void ReadRest(TextFile& in, std::string& data) {
  ExpectMode(in, FileMode::kInput, "reading");
  while (in.buf_pos < in.buf_end || FillBuffer(in) > 0) {
    data.append(BufferedRest(in));
    in.buf_pos = in.buf_end;
  }
}

void FlushToDisk(TextFile& f) {
  ExpectMode(f, FileMode::kOutput, "writing");
  WriteOut(f);
  if (Sys.fsync(f.handle) != 0) FailOn("writing to the disk", f, false);
}

void Close(TextFile& f) {
  if (f.mode == FileMode::kClosed) return;
  bool output = f.mode == FileMode::kOutput;
  if (output) WriteOut(f);
  int fd = f.handle;
  f.mode = FileMode::kClosed;
  f.handle = -1;
  if (Sys.close(fd) != 0) FailOn("closing", f, !output);
}

int TryErase(std::string_view name) {
  return Sys.unlink(std::string(name).c_str()) == 0 ? 0 : LastErrorNumber(false);
}

void Rename(std::string_view from, std::string_view to) {
  if (Sys.rename_noreplace(std::string(from).c_str(), std::string(to).c_str()) != 0)
    FailToRename(from, to);
}

void Replace(std::string_view from, std::string_view to) {
  if (Sys.rename(std::string(from).c_str(), std::string(to).c_str()) != 0) FailToRename(from, to);
}

bool Link(std::string_view from, std::string_view to) {
  if (Sys.link(std::string(from).c_str(), std::string(to).c_str()) == 0) return true;
  if (!NoHardLinks()) FailToRename(from, to);
  return false;
}

std::string_view FolderPart(std::string_view name) {
  const size_t slash = name.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : name.substr(0, slash + 1);
}

std::string FolderOf(std::string_view name) {
  const std::string_view part = FolderPart(name);
  if (part.empty()) return ".";
  return std::string(part.size() == 1 ? part : part.substr(0, part.size() - 1));
}

void MakeFoldersFor(std::string_view name) {
  const std::string folder = FolderOf(name);
  struct stat st;
  if (Sys.stat(folder.c_str(), &st) == 0) return;
  MakeFoldersFor(folder);
  // Another run may make it meanwhile.
  if (Sys.mkdir(folder.c_str(), S_IRWXU) != 0 && errno != EEXIST)
    RunError(LastErrorNumber(false), "making the folder " + folder + ": " + LastErrorText());
}

void SyncFolderOf(std::string_view name) {
  std::string folder = FolderOf(name);
  int fd = Sys.open(folder.c_str(), O_RDONLY | O_DIRECTORY, 0);
  if (fd < 0) return;
  if (Sys.fsync(fd) == 0 || SyncUnsupported()) {
    Sys.close(fd);
    return;
  }
  // The error is the fsync's: the close after it may leave errno another.
  const int error = LastErrorNumber(false);
  const std::string why = LastErrorText();
  Sys.close(fd);
  RunError(error, "writing to the disk " + std::string(name) + ": " + why);
}

FileAccess AccessOf(TextFile& f) {
  struct stat st;
  if (Sys.fstat(f.handle, &st) != 0) FailOn("reading the permissions of", f, true);
  return {st.st_mode & 07777u, st.st_uid, st.st_gid};
}

uint64_t FileSize(TextFile& f) {
  struct stat st;
  if (Sys.fstat(f.handle, &st) != 0) FailOn("reading the size of", f, true);
  return static_cast<uint64_t>(st.st_size);
}

bool IdentityOf(std::string_view name, FileId& id) {
  struct stat st;
  if (Sys.stat(std::string(name).c_str(), &st) != 0) return false;
  id = {st.st_dev, st.st_ino};
  return true;
}

namespace {

// The owner and group where this user may give them, else at least the group
// where this user belongs to it, and then the permissions with the access
// list and the attributes. Where the access list cannot be copied the file is
// left to its owner alone, never to more people than the original.
void GiveAccessOf(int from, int to) {
  struct stat st;
  if (Sys.fstat(from, &st) != 0) return;
  if (Sys.fchown(to, st.st_uid, st.st_gid) != 0) Sys.fchown(to, static_cast<uid_t>(-1), st.st_gid);
  if (Sys.copy_acl(from, to) != 0) Sys.fchmod(to, st.st_mode & S_IRWXU);
  Sys.copy_attributes(from, to);
}

// Cuts a file written over in place after its new length, and checks that
// it is cut: some file systems (FAT through FUSE) keep the old length of a
// file opened to be emptied, which would keep the old tail after the new
// text, and refuse a cut to the length a file has already.
int CutAfter(int fd, off_t length) {
  for (bool cut = false;; cut = true) {
    struct stat st;
    if (Sys.fstat(fd, &st) != 0) return LastErrorNumber(true);
    if (st.st_size == length) return 0;
    if (cut) {
      errno = EIO;
      return kErrDiskWrite;
    }
    if (Sys.ftruncate(fd, length) != 0) return LastErrorNumber(false);
  }
}

// Copies every byte of from to to and makes it safe on the disk; returns the
// error number (0 = success), errno left as the failing call set it.
int CopyBytes(int from, int to, bool in_place) {
  uint8_t buffer[kIoBufferSize];
  off_t copied = 0;
  for (;;) {
    ssize_t n = Sys.read(from, buffer, sizeof buffer);
    if (n < 0) return LastErrorNumber(true);
    if (n == 0) break;
    if (!WriteAll(to, buffer, static_cast<size_t>(n))) return LastErrorNumber(false);
    copied += n;
  }
  if (in_place)
    if (int error = CutAfter(to, copied)) return error;
  return Sys.fsync(to) == 0 ? 0 : LastErrorNumber(false);
}

}  // namespace

int TryCopyFile(std::string_view from, std::string_view to, bool in_place) {
  int in = Sys.open(std::string(from).c_str(), O_RDONLY | O_NONBLOCK, 0);
  if (in < 0) return LastErrorNumber(true);
  // Opening never waits: a FIFO put under the name meanwhile fails at once.
  const int flags = O_NONBLOCK | (in_place ? O_WRONLY : O_WRONLY | O_CREAT | O_EXCL);
  int out = Sys.open(std::string(to).c_str(), flags, S_IRUSR | S_IWUSR);
  int error = out < 0 ? LastErrorNumber(false) : CopyBytes(in, out, in_place);
  if (error == 0 && !in_place) GiveAccessOf(in, out);
  // The error is the failing call's, whatever the closes leave.
  const int saved = errno;
  Sys.close(in);
  if (out >= 0 && Sys.close(out) != 0 && error == 0) return LastErrorNumber(false);
  errno = saved;
  return error;
}

namespace {

bool ReadWhole(std::string_view name, std::string& data) {
  int fd = Sys.open(std::string(name).c_str(), O_RDONLY | O_NONBLOCK, 0);
  if (fd < 0) return false;
  uint64_t size = 0;
  const bool read = CheckRegularFile(fd, size) == 0 && ReadToEnd(fd, data, SIZE_MAX);
  Sys.close(fd);
  return read;
}

}  // namespace

bool IsPartialCopyOver(std::string_view name, std::string_view text, std::string_view original) {
  std::string now, copied, before;
  if (!ReadWhole(name, now) || !ReadWhole(text, copied) || !ReadWhole(original, before))
    return false;
  if (now == copied) return true;
  // Where the copy stopped, the first differing byte is at or after it, and
  // from there on the file holds the original's bytes.
  size_t done = 0;
  while (done < now.size() && done < copied.size() && now[done] == copied[done]) done++;
  return std::string_view(now).substr(done) ==
         std::string_view(before).substr(std::min(done, before.size()));
}

bool BeginsTheFile(std::string_view part, std::string_view whole) {
  std::string start, all;
  return ReadWhole(part, start) && ReadWhole(whole, all) && all.starts_with(start);
}

void CopyFile(std::string_view from, std::string_view to, bool in_place) {
  if (int error = TryCopyFile(from, to, in_place))
    RunError(error,
             "copying " + std::string(from) + " to " + std::string(to) + ": " + LastErrorText());
}
