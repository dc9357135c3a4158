// Loaded with LD_PRELOAD into a program that valgrind runs (bench/prompt-
// callgrind): the monotonic clock runs ORX_SLOW_CLOCK times slower (60 unless
// told), about as much slower as valgrind runs the program, so that what the
// program does by that clock, such as showing its screen at most every 30 ms,
// happens as often as at full speed. The wall clock is left as it is.
#include <dlfcn.h>
#include <stdlib.h>
#include <time.h>

#include <cstdint>

namespace {

using ClockGettime = int (*)(clockid_t, struct timespec*);
ClockGettime RealClock = nullptr;
int64_t StartNs = -1;

int64_t Slowness() {
  const char* factor = getenv("ORX_SLOW_CLOCK");
  const int64_t value = factor ? atoll(factor) : 0;
  return value > 0 ? value : 60;
}

}  // namespace

extern "C" int clock_gettime(clockid_t clock, struct timespec* ts) {
  // Found at the first call, without a guarded static: the library must need
  // no C++ runtime.
  if (!RealClock) RealClock = reinterpret_cast<ClockGettime>(dlsym(RTLD_NEXT, "clock_gettime"));
  const int result = RealClock(clock, ts);
  if (result != 0 || clock != CLOCK_MONOTONIC) return result;
  int64_t ns = ts->tv_sec * 1'000'000'000LL + ts->tv_nsec;
  if (StartNs < 0) StartNs = ns;
  ns = StartNs + (ns - StartNs) / Slowness();
  ts->tv_sec = static_cast<time_t>(ns / 1'000'000'000);
  ts->tv_nsec = static_cast<long>(ns % 1'000'000'000);
  return result;
}
