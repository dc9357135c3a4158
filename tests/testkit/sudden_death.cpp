/*
 * Counts a run's file calls through wrappers in the call table and throws Killed at a chosen one.
 * KillAtCall saves the table in Inner and installs the wrappers; BuryRun closes what the run left
 * open and puts the table back. KillAtEveryCall repeats this, killing one call later each time.
 */
#include "testkit/sudden_death.h"

#include <set>

#include "support/files/files.h"
#include "support/files/rewrite.h"
#include "support/platform/signals.h"
#include "support/platform/syscalls.h"

namespace {

SyscallTable Inner;
int KillAt = 0;
int Calls = 0;
// The files the run has open, which the system closes when it is killed.
std::set<int> OpenHandles;

void StepTowardsDeath() {
  // With KillAt 3, two calls go through and the third throws unmade; 0 never matches, as counting
  // starts at 1.
  if (++Calls == KillAt) throw Killed{};
}

template <typename Entry>
struct Killing;

// Each entry counts the call, then makes it through the table that was in use.
template <typename R, typename... Args>
struct Killing<R (*)(Args...)> {
  template <R (*SyscallTable::*entry)(Args...)>
  static R Call(Args... args) {
    StepTowardsDeath();
    return (Inner.*entry)(args...);
  }
};

#define KILLING(entry) Killing<decltype(SyscallTable::entry)>::Call<&SyscallTable::entry>

int KillingOpen(const char* path, int flags, mode_t mode) {
  int fd = KILLING(open)(path, flags, mode);
  if (fd >= 0) OpenHandles.insert(fd);
  return fd;
}

int KillingClose(int fd) {
  StepTowardsDeath();
  OpenHandles.erase(fd);
  return Inner.close(fd);
}

}  // namespace

void KillAtCall(int nth) {
  // Saving a table already wrapped would make the wrappers call themselves without end.
  if (Sys.open != KillingOpen) Inner = Sys;
  KillAt = nth;
  Calls = 0;
  Sys.open = KillingOpen;
  Sys.read = KILLING(read);
  Sys.write = KILLING(write);
  Sys.close = KillingClose;
  Sys.fsync = KILLING(fsync);
  Sys.fchmod = KILLING(fchmod);
  Sys.fchown = KILLING(fchown);
  Sys.fstat = KILLING(fstat);
  Sys.stat = KILLING(stat);
  Sys.readlink = KILLING(readlink);
  Sys.access = KILLING(access);
  Sys.unlink = KILLING(unlink);
  Sys.rename_noreplace = KILLING(rename_noreplace);
  Sys.rename = KILLING(rename);
  Sys.link = KILLING(link);
  Sys.mkdir = KILLING(mkdir);
  Sys.flock = KILLING(flock);
}

int CallsMade() {
  return Calls;
}

void BuryRun() {
  // Disarmed first, so that closing files through the wrappers during the resets cannot throw.
  KillAt = 0;
  ResetFiles();
  ResetRewrites();
  for (int fd : OpenHandles) Inner.close(fd);
  OpenHandles.clear();
  // Before the first KillAtCall, Inner holds no table to put back.
  if (Sys.open == KillingOpen) Sys = Inner;
  ResetSignals();
}

int KillAtEveryCall(const std::function<void()>& place, const std::function<void()>& run,
                    const std::function<bool(int nth)>& after_kill) {
  for (int nth = 1;; nth++) {
    BuryRun();
    place();
    KillAtCall(nth);
    try {
      run();
    } catch (const Killed&) {
      BuryRun();
      if (!after_kill(nth)) return nth;
      continue;
    }
    BuryRun();
    // A run of 5 calls is killed 5 times; the sixth finishes, giving 5.
    return nth - 1;
  }
}
