/*
 * Turns the end of a run into an exception and collects what is written to descriptor 1, by
 * swapping entries of the call table. The entries are plain function pointers, so what they need
 * is kept in globals.
 */
#include "testkit/run_end.h"

#include <algorithm>
#include <string_view>

#include "support/platform/syscalls.h"
#include "testkit/syscall_faults.h"

namespace {

std::string* Captured = nullptr;
ssize_t (*UncapturedWrite)(int, const void*, size_t) = nullptr;

void ThrowRunEnded(int code) {
  throw RunEnded{code};
}

void ThrowRunKilled(int signal_number) {
  // Signal 15 gives 271, clear of the exit codes 0 to 255.
  throw RunEnded{256 + signal_number};
}

ssize_t CapturingWrite(int fd, const void* buf, size_t count) {
  if (fd == 1 && Captured) {
    Captured->append(static_cast<const char*>(buf), count);
    return static_cast<ssize_t>(count);
  }
  return UncapturedWrite(fd, buf, count);
}

std::string ProgramPath;

ssize_t PlacedReadlink(const char* path, char* buf, size_t size) {
  if (std::string_view(path) != "/proc/self/exe") return RealSyscalls.readlink(path, buf, size);
  const size_t n = std::min(size, ProgramPath.size());
  // As with the system's readlink, a long path is cut to size and no terminating null is added.
  std::copy_n(ProgramPath.data(), n, buf);
  return static_cast<ssize_t>(n);
}

}  // namespace

void PlaceProgram(const std::string& path) {
  ProgramPath = path;
  Sys.readlink = PlacedReadlink;
}

void UseTestSyscalls() {
  ClearFaults();
  Sys = RealSyscalls;
  ThrowAtRunEnd();
  PlaceProgram("/nonexistent/bin/orx");
}

void ThrowAtRunEnd() {
  Sys.exit = ThrowRunEnded;
  Sys.die_of = ThrowRunKilled;
}

int ExitCodeOf(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const RunEnded& end) {
    return end.code;
  }
  return -1;
}

// When fn throws, its output is lost; to keep it, fn must catch RunEnded itself, as ExitCodeOf
// does.
std::string StdoutOf(const std::function<void()>& fn) {
  std::string out;
  Captured = &out;
  auto saved = Sys.write;
  UncapturedWrite = saved;
  Sys.write = CapturingWrite;
  try {
    fn();
  } catch (...) {
    Sys.write = saved;
    Captured = nullptr;
    throw;
  }
  Sys.write = saved;
  Captured = nullptr;
  return out;
}
