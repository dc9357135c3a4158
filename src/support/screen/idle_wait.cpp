#include "support/screen/idle_wait.h"

#include "support/platform/clock.h"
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

int32_t MillisNow() {
  TimeOfDay t = GetTime();
  return t.hour * 3600000 + t.minute * 60000 + t.second * 1000 + t.hundredths * 10;
}

void IdleWait(int32_t ms) {
  ShowScreen();
  const int32_t start = MillisNow();
  const int32_t stop = start + ms;
  int32_t now;
  do {
    GiveUpSlice();
    now = MillisNow();
  } while (now <= stop && now >= start);
}
