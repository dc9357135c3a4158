/*
 * Checks how a pause measures its length and gives up the processor, using a scripted wall clock,
 * recorded interrupts and sleeps that return at once. A test fills Readings, sets NextReading to 0
 * and calls IdleWait; the number of readings used then shows when the wait stopped. The
 * multitasker found by the first wait is kept in a global, so tests of the detection set
 * MultitaskerKind back to 3. The later fixture puts the host's own interrupt service back in place
 * to see the sleeps it asks for.
 */
#include "support/screen/idle_wait.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <vector>

#include "support/platform/signals.h"
#include "support/platform/software_interrupt.h"
#include "support/platform/syscalls.h"
#include "testkit/fake_console.h"
#include "testkit/run_end.h"

namespace {

// A clock that reads from a script of times of day in milliseconds, one
// reading per call, and a record of the interrupts called.
std::vector<int64_t> Readings;
size_t NextReading = 0;
std::vector<std::pair<int, int>> Calls;
uint16_t VersionBx = 0;
uint8_t StatusAl = 0;

int ScriptedClock(clockid_t clock, struct timespec* ts) {
  if (clock != CLOCK_REALTIME) return RealSyscalls.clock_gettime(clock, ts);
  // The last reading repeats once the script runs out, but the index goes on counting, so a test
  // still sees a reading too many.
  int64_t ms = Readings[std::min(NextReading++, Readings.size() - 1)];
  struct tm midnight = {};
  // Years count from 1900, so this is 1 January 2026. mktime takes it as local time, which makes
  // the scripted values times of the local day.
  midnight.tm_year = 126;
  midnight.tm_mday = 1;
  midnight.tm_isdst = -1;
  time_t base = mktime(&midnight);
  ts->tv_sec = base + ms / 1000;
  ts->tv_nsec = (ms % 1000) * 1000000;
  return 0;
}

void RecordingIntr(uint8_t n, Registers& r) {
  // Recorded before the answers below change the registers.
  Calls.push_back({n, r.ax});
  if (n == 0x15 && r.ax == 0x1022) r.bx = VersionBx;
  if (n == 0x21 && r.ax == 0xE400) r.ax = 0xE400 | StatusAl;
}

int SlicesSlept = 0;

int CountingSleep(const struct timespec*, struct timespec*) {
  ++SlicesSlept;
  return 0;
}

// The host with TopView's version call unanswered, so that the detection goes
// on to the DoubleDOS status call.
void HostWithoutTopView(uint8_t n, Registers& r) {
  // Returning with the registers untouched is what leaves the call unanswered.
  if (n == 0x15 && r.ax == 0x1022) return;
  HostIntr(n, r);
}

class IdleWaitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseTestSyscalls();
    UseFakeConsole();
    Sys.clock_gettime = ScriptedClock;
    IntrService = RecordingIntr;
    // 3 means not yet detected: the next wait runs the detection.
    MultitaskerKind = 3;
    NextReading = 0;
    Calls.clear();
    VersionBx = 0;
    StatusAl = 0;
  }
  void TearDown() override {
    IntrService = HostIntr;
    UseTestSyscalls();
  }
};

TEST_F(IdleWaitTest, MillisNowCountsFromMidnight) {
  // The third reading is earlier than the second, and comes back as it is: a call does not depend
  // on the one before.
  Readings = {60000, 3600000, 1500, 86399990};
  EXPECT_EQ(MillisNow(), 60000);
  EXPECT_EQ(MillisNow(), 3600000);
  EXPECT_EQ(MillisNow(), 1500);
  EXPECT_EQ(MillisNow(), 86399990);
}

TEST_F(IdleWaitTest, WaitEndsAtTheFirstReadingPastItsLength) {
  struct Case {
    const char* name;
    int32_t ms;
    std::vector<int64_t> readings;
    // Includes the reading that starts the wait. For 100 ms from 1000, the reading 1100 is only
    // level with the end, so the fourth, 1110, stops it. A reading below the start also stops it,
    // as at midnight or when the clock is set back.
    size_t readings_used;
  } cases[] = {
      {"zero waits for a later reading", 0, {1000, 1000, 1000, 1010}, 4},
      {"negative returns after one give-up", -5, {1000, 1000}, 2},
      {"full length", 100, {1000, 1050, 1100, 1110}, 4},
      {"midnight passes", 200, {86399900, 86399990, 0}, 3},
      {"clock set back", 200, {50000, 40000}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Readings = c.readings;
    NextReading = 0;
    IdleWait(c.ms);
    EXPECT_EQ(NextReading, c.readings_used);
  }
}

TEST_F(IdleWaitTest, DetectionRunsOnTheFirstWaitOnly) {
  struct Case {
    const char* name;
    uint16_t bx;
    uint8_t al;
    uint8_t kind;
    // The calls of two waits together: detection appears once, then one give-up call a wait. With
    // neither multitasker found, no give-up call is made at all.
    std::vector<std::pair<int, int>> calls;
  } cases[] = {
      {"version call answered", 1, 1, 0, {{0x15, 0x1022}, {0x15, 0x1000}, {0x15, 0x1000}}},
      {"status call answered", 0, 2, 1, {{0x15, 0x1022}, {0x21, 0xE400}, {0xFE, 1}, {0xFE, 1}}},
      {"neither", 0, 3, 2, {{0x15, 0x1022}, {0x21, 0xE400}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MultitaskerKind = 3;
    Calls.clear();
    VersionBx = c.bx;
    StatusAl = c.al;
    Readings = {0, 10};
    NextReading = 0;
    IdleWait(0);
    // Rewinding the script lets the second wait run like the first, now with the kind known.
    NextReading = 0;
    IdleWait(0);
    EXPECT_EQ(MultitaskerKind, c.kind);
    EXPECT_EQ(Calls, c.calls);
  }
}

TEST_F(IdleWaitTest, HostAnswersEitherMultitaskerAndSleepsAtItsGiveUpCall) {
  struct Case {
    const char* name;
    void (*service)(uint8_t, Registers&);
    uint8_t kind;
  } cases[] = {
      {"TopView", HostIntr, 0},
      {"DoubleDOS", HostWithoutTopView, 1},
  };
  Sys.nanosleep = CountingSleep;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    IntrService = c.service;
    MultitaskerKind = 3;
    SlicesSlept = 0;
    Readings = {0, 10};
    NextReading = 0;
    IdleWait(0);
    EXPECT_EQ(MultitaskerKind, c.kind);
    // The reading 10 is already past a wait of zero that began at 0, so one give-up call, and with
    // it one sleep, is enough.
    EXPECT_EQ(SlicesSlept, 1);
  }
}

// The host's sleeps as asked for, in milliseconds; each one that is in
// Interrupted is cut short by a signal, and the signal noted first when it is
// in SignalOf.
std::vector<double> SleptMs;
std::vector<size_t> Interrupted;
int SignalOf = 0;

int RecordingSleep(const struct timespec* req, struct timespec*) {
  SleptMs.push_back(req->tv_sec * 1e3 + req->tv_nsec / 1e6);
  // The sleep is added to the list first, so the numbers in Interrupted count from 1.
  if (std::find(Interrupted.begin(), Interrupted.end(), SleptMs.size()) == Interrupted.end())
    return 0;
  if (SignalOf != 0) NoteInterrupt(SignalOf);
  errno = EINTR;
  return -1;
}

class HostSleepTest : public IdleWaitTest {
 protected:
  void SetUp() override {
    // Must come first: it installs the recording interrupt service, which the next line replaces
    // with the host's.
    IdleWaitTest::SetUp();
    IntrService = HostIntr;
    Sys.nanosleep = RecordingSleep;
    SleptMs.clear();
    Interrupted.clear();
    SignalOf = 0;
  }
  void TearDown() override {
    ResetSignals();
    ResetSoftwareInterrupts();
    IdleWaitTest::TearDown();
  }
};

// A wait is one sleep, to the moment the clock first reads past its end (the
// readings come in hundredths), unless a signal cuts it short; then the next
// sleep is the rest of it. Only the end of the wait is timed, never a slice.
TEST_F(HostSleepTest, SleepsOnceUntilTheClockCanReadPastTheEnd) {
  struct Case {
    const char* name;
    int32_t ms;
    std::vector<int64_t> readings;
    std::vector<size_t> interrupted;
    // From 1000, a wait of 200 ends at 1200 and the first reading past it is 1210, so 210 ms;
    // begun at 1003, 207 remain. Cut short at 1057, the next sleep is 1210 - 1057 = 153. Near
    // midnight the sleep stops at the day's end, 100 ms away, where the reading falls below the
    // start.
    std::vector<double> slept;
  } cases[] = {
      {"on a whole hundredth", 200, {1000, 1210}, {}, {210}},
      {"between two hundredths", 200, {1003, 1210}, {}, {207}},
      {"a length between two hundredths", 205, {1000, 1210}, {}, {210}},
      {"zero", 0, {1000, 1010}, {}, {10}},
      {"negative", -5, {1000, 1000}, {}, {}},
      {"cut short by a signal", 200, {1000, 1057, 1210}, {1}, {210, 153}},
      {"cut short twice", 200, {1000, 1057, 1100, 1210}, {1, 2}, {210, 153, 110}},
      {"up to midnight", 200, {86399900, 0}, {}, {100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Readings = c.readings;
    NextReading = 0;
    Interrupted = c.interrupted;
    SleptMs.clear();
    IdleWait(c.ms);
    EXPECT_EQ(SleptMs, c.slept);
    // The script is used up exactly: a reading at the start and one after each sleep, or after the
    // give-up of a negative wait.
    EXPECT_EQ(NextReading, c.readings.size());
  }
}

TEST_F(HostSleepTest, ASignalThatEndsTheRunEndsItDuringTheWait) {
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    // Clears the signal noted in the previous pass, which would otherwise still stand when this
    // wait begins.
    ResetSignals();
    Readings = {1000, 1057, 1210};
    NextReading = 0;
    Interrupted = {1};
    SignalOf = signal_number;
    SleptMs.clear();
    // The signal's number is added to 256, so SIGINT, 2, gives 258, a value no ordinary exit
    // status of 0 to 255 can equal.
    EXPECT_EQ(ExitCodeOf([] { IdleWait(200); }), 256 + signal_number);
    EXPECT_EQ(SleptMs, std::vector<double>{210});
    EXPECT_EQ(NextReading, 1u) << "the clock read again after the signal";
  }
}

}  // namespace
