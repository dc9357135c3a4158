#include "support/files/cache_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "support/platform/command_line.h"
#include "support/platform/syscalls.h"

namespace {

constexpr char kMagic[8] = {'O', 'R', 'X', 'C', 'A', 'C', 'H', 'E'};
constexpr size_t kKindBytes = 16;

struct CacheHeader {
  char magic[8];
  char kind[kKindBytes];
  SourceIdentity id;
  uint64_t length;
  uint64_t checksum;
};

// A checksum of eight bytes at a time, each step mixing every bit of the sum
// into the next: a flipped bit, a lost piece or bytes of another cache change it.
uint64_t ChecksumOf(std::string_view data) {
  uint64_t sum = 0x9e3779b97f4a7c15u ^ data.size();
  const auto mix = [&sum](uint64_t eight) {
    sum = (sum ^ eight) * 0xff51afd7ed558ccdu;
    sum ^= sum >> 32;
  };
  size_t at = 0;
  for (; at + 8 <= data.size(); at += 8) {
    uint64_t eight;
    std::memcpy(&eight, data.data() + at, 8);
    mix(eight);
  }
  for (; at < data.size(); ++at) mix(static_cast<uint8_t>(data[at]));
  return sum;
}

CacheHeader HeaderOf(std::string_view kind, const SourceIdentity& id, std::string_view data) {
  CacheHeader header = {};
  std::memcpy(header.magic, kMagic, sizeof kMagic);
  std::memcpy(header.kind, kind.data(), std::min(kind.size(), kKindBytes));
  header.id = id;
  header.length = data.size();
  header.checksum = ChecksumOf(data);
  return header;
}

std::string CacheFolder() {
  const std::string folder = UserFolder("XDG_CACHE_HOME", ".cache");
  return folder.empty() ? "" : folder + "orthex/";
}

uint64_t Nanoseconds(const struct timespec& time) {
  return static_cast<uint64_t>(time.tv_sec) * 1'000'000'000u + static_cast<uint64_t>(time.tv_nsec);
}

std::string Hex(uint64_t n) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  do {
    text.insert(text.begin(), kDigits[n & 15]);
    n >>= 4;
  } while (n);
  return text;
}

// Reads the cache open on fd into data when it is the one expected. Only the
// user's own is taken: one that another user put in a folder others may
// write to could say anything of the file, and its checksum would still check
// out.
bool ReadChecked(int fd, const CacheHeader& expected_start, std::string& data) {
  struct stat st;
  CacheHeader header;
  if (Sys.fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != Sys.geteuid() ||
      static_cast<uint64_t>(st.st_size) < sizeof header || !ReadAll(fd, &header, sizeof header))
    return false;
  if (std::memcmp(&header, &expected_start, offsetof(CacheHeader, length)) != 0 ||
      header.length != static_cast<uint64_t>(st.st_size) - sizeof header)
    return false;
  std::string read(header.length, '\0');
  if (!ReadAll(fd, read.data(), read.size()) || ChecksumOf(read) != header.checksum) return false;
  data = std::move(read);
  return true;
}

// Makes the folders of name that are missing, each for the user alone.
bool MakeFolders(const std::string& name) {
  const size_t slash = name.rfind('/');
  if (slash == 0 || slash == std::string::npos) return true;
  const std::string folder = name.substr(0, slash);
  struct stat st;
  if (Sys.stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  if (!MakeFolders(folder)) return false;
  // Another run may make it meanwhile.
  return Sys.mkdir(folder.c_str(), S_IRWXU) == 0 || errno == EEXIST;
}

// A name beside the cache that no other run takes at the same time: the
// clock's nanoseconds, and the file made only where there is none.
std::string TemporaryNameFor(const std::string& name) {
  struct timespec now = {};
  Sys.clock_gettime(CLOCK_REALTIME, &now);
  return name + "." + Hex(Nanoseconds(now)) + ".new";
}

}  // namespace

std::string KeyOfText(std::string_view text) {
  return Hex(ChecksumOf(text));
}

bool SourceIdentityOf(std::string_view name, SourceIdentity& id) {
  struct stat st;
  const std::string named(name);
  if (Sys.stat(named.c_str(), &st) != 0) return false;
  id = IdentityFromStat(st, RealName(named));
  return true;
}

bool StillTheVersion(std::string_view name, const SourceIdentity& id) {
  struct stat st;
  if (Sys.stat(std::string(name).c_str(), &st) != 0) return false;
  SourceIdentity now = IdentityFromStat(st, "");
  now.name_key = id.name_key;
  return now == id;
}

SourceIdentity IdentityFromStat(const struct stat& st, std::string_view real_name) {
  return {st.st_dev,
          st.st_ino,
          static_cast<uint64_t>(st.st_size),
          Nanoseconds(st.st_mtim),
          ChecksumOf(real_name),
          Nanoseconds(st.st_ctim)};
}

std::string CacheFileName(std::string_view kind, const SourceIdentity& id) {
  const std::string folder = CacheFolder();
  if (folder.empty()) return "";
  return folder + std::string(kind.substr(0, kKindBytes)) + "-" + Hex(id.name_key);
}

bool ReadCacheFile(std::string_view kind, const SourceIdentity& id, std::string& data) {
  const std::string name = CacheFileName(kind, id);
  if (name.empty()) return false;
  // Opening never waits: a FIFO under the name is no cache, and is refused
  // at once.
  const int fd = Sys.open(name.c_str(), O_RDONLY | O_NONBLOCK, 0);
  if (fd < 0) return false;
  const bool read = ReadChecked(fd, HeaderOf(kind, id, {}), data);
  Sys.close(fd);
  return read;
}

bool WriteCacheFile(std::string_view kind, const SourceIdentity& id, std::string_view data) {
  const std::string name = CacheFileName(kind, id);
  if (name.empty() || !MakeFolders(name)) return false;
  const std::string temporary = TemporaryNameFor(name);
  const int fd = Sys.open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR);
  if (fd < 0) return false;
  const CacheHeader header = HeaderOf(kind, id, data);
  const bool written = WriteAll(fd, reinterpret_cast<const char*>(&header), sizeof header) &&
                       WriteAll(fd, data.data(), data.size());
  if (Sys.close(fd) == 0 && written && Sys.rename(temporary.c_str(), name.c_str()) == 0)
    return true;
  Sys.unlink(temporary.c_str());
  return false;
}
