/*
 * Replaces the clock and sleep entries of the system-call table, so time moves by a fixed step at
 * each reading.
 */
#include "testkit/fake_clock.h"

#include <algorithm>

#include "support/platform/syscalls.h"

namespace {

int64_t ClockNs = 0;
int64_t StepNs = 0;

int SteppingClock(clockid_t, struct timespec* ts) {
  // The clock's id is ignored, so all clocks share one running time.
  ClockNs += StepNs;
  ts->tv_sec = ClockNs / 1'000'000'000;
  ts->tv_nsec = ClockNs % 1'000'000'000;
  return 0;
}

int NoSleep(const struct timespec*, struct timespec*) {
  return 0;
}

}  // namespace

void UseSteppingClock(int64_t step_ns) {
  struct timespec now = {};
  RealSyscalls.clock_gettime(CLOCK_REALTIME, &now);
  ClockNs = std::max<int64_t>(ClockNs, now.tv_sec * 1'000'000'000LL + now.tv_nsec);
  StepNs = step_ns;
  Sys.clock_gettime = SteppingClock;
  Sys.nanosleep = NoSleep;
}
