#include "support/screen/idle_wait.h"

#include "support/platform/clock.h"
#include "support/platform/software_interrupt.h"
#include "support/screen/console.h"

uint8_t MultitaskerKind = 3;

void ResetIdleWait() {
  MultitaskerKind = 3;
}

void DetectMultitasker() {
  Registers regs = {};
  regs.ax = 0x1022;
  regs.bx = 0;
  Intr(0x15, regs);
  MultitaskerKind = 0;
  if (regs.bx != 0) return;
  regs = {};
  regs.ax = 0xE400;
  Intr(0x21, regs);
  MultitaskerKind = 1;
  const uint8_t al = regs.ax & 0xFF;
  if (al == 1 || al == 2) return;
  MultitaskerKind = 2;
}

void GiveUpSlice() {
  if (MultitaskerKind == 3) DetectMultitasker();
  Registers regs = {};
  if (MultitaskerKind == 0) {
    regs.ax = 0x1000;
    Intr(0x15, regs);
  } else if (MultitaskerKind == 1) {
    regs.ax = 0x0001;
    Intr(0xFE, regs);
  }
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
