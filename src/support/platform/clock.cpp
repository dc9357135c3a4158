/*
 * Splits a single wall-clock reading into local time, hundredths and leftover nanoseconds.
 */
#include "support/platform/clock.h"

#include <time.h>

#include "support/platform/syscalls.h"

TimeOfDay GetTime() {
  constexpr long kNsPerHundredth = 10'000'000;
  struct timespec now = {};
  Sys.clock_gettime(CLOCK_REALTIME, &now);
  struct tm local;
  localtime_r(&now.tv_sec, &local);
  // A tv_nsec of 123456789 gives 12 hundredths and 3456789 ns over.
  return {local.tm_hour, local.tm_min, local.tm_sec,
          static_cast<int>(now.tv_nsec / kNsPerHundredth),
          static_cast<int>(now.tv_nsec % kNsPerHundredth)};
}
