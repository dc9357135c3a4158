/*
 * Starts a run whose waits cost no time, by replacing three entries of the call table, resetting
 * the state and painting the main screen on a scripted console.
 */
#include "testkit/quiet_run.h"

#include "run/run_state.h"
#include "run/startup.h"
#include "support/files/files.h"
#include "support/files/located_names.h"
#include "support/files/rewrite.h"
#include "support/memory/heap.h"
#include "support/platform/syscalls.h"
#include "testkit/fake_console.h"
#include "words/word_tree.h"

namespace {

// The wall clock jumps a second at every reading; the other clocks are real.
int JumpingClock(clockid_t clock, struct timespec* ts) {
  // Kept between runs in one process, so time never goes back; the first reading gives 3601.
  static time_t seconds = 3600;
  if (clock != CLOCK_REALTIME) return RealSyscalls.clock_gettime(clock, ts);
  ts->tv_sec = ++seconds;
  ts->tv_nsec = 0;
  return 0;
}

int NoWaitForDisk(int) {
  return 0;
}

int NoSleep(const struct timespec*, struct timespec*) {
  return 0;
}

}  // namespace

void StartQuietRun(const std::string& document, const std::string& dictionary,
                   const std::string& keys) {
  // Assigned first, since it overwrites the whole table and would undo the replacements.
  Sys = RealSyscalls;
  Sys.clock_gettime = JumpingClock;
  Sys.fsync = NoWaitForDisk;
  Sys.nanosleep = NoSleep;
  ResetRun();
  DocName = DocFile = document;
  DictName = dictionary;
  UseFakeConsole(keys);
  PaintMainScreen();
}
