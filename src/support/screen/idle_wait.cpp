#include "support/screen/idle_wait.h"

#include <algorithm>

#include "support/platform/clock.h"
#include "support/platform/signals.h"
#include "support/platform/software_interrupt.h"
#include "support/screen/console.h"

uint8_t MultitaskerKind = 3;

void ResetIdleWait() {
  MultitaskerKind = 3;
}

namespace {

// Makes the call with every other register zero; returns the registers as
// the call left them.
Registers Call(MultitaskerCall call) {
  Registers regs = {};
  regs.ax = call.ax;
  Intr(call.number, regs);
  return regs;
}

}  // namespace

void DetectMultitasker() {
  const Registers version = Call(kTopViewVersion);
  MultitaskerKind = 0;
  if (version.bx != 0) return;
  const uint8_t al = Call(kDoubleDosStatus).ax & 0xFF;
  MultitaskerKind = 1;
  if (al == 1 || al == 2) return;
  MultitaskerKind = 2;
}

void GiveUpSlice() {
  if (MultitaskerKind == 3) DetectMultitasker();
  if (MultitaskerKind == 0)
    Call(kTopViewGiveUp);
  else if (MultitaskerKind == 1)
    Call(kDoubleDosGiveUp);
}

namespace {

constexpr int32_t kMillisPerDay = 24 * 3600000;
constexpr int32_t kMillisPerReading = 10;

int32_t MillisOf(const TimeOfDay& t) {
  return t.hour * 3600000 + t.minute * 60000 + t.second * 1000 + t.hundredths * 10;
}

// The time from the reading t until the clock first reads more than stop, or
// reads 0 at midnight, whichever comes first: 0 when it already does.
int64_t NsUntilPast(int32_t stop, const TimeOfDay& t) {
  const int32_t now = MillisOf(t);
  if (now > stop) return 0;
  const int32_t past = std::min(stop - stop % kMillisPerReading + kMillisPerReading, kMillisPerDay);
  return static_cast<int64_t>(past - now) * 1'000'000 - t.past_hundredths_ns;
}

}  // namespace

int32_t MillisNow() {
  return MillisOf(GetTime());
}

// Each give-up sleeps until the clock can end the wait; a signal that cuts
// the sleep short ends the run there when it is one that ends it, and
// otherwise leaves the rest of the wait to the next give-up.
void IdleWait(int32_t ms) {
  ShowScreen();
  TimeOfDay reading = GetTime();
  const int32_t start = MillisOf(reading);
  const int32_t stop = start + ms;
  int32_t now;
  do {
    SetHostSlice(NsUntilPast(stop, reading));
    GiveUpSlice();
    CheckInterrupt();
    reading = GetTime();
    now = MillisOf(reading);
  } while (now <= stop && now >= start);
  RestartShowInterval();
}
