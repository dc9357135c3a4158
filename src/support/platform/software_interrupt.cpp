/*
 * Routes each interrupt call through a replaceable function pointer, whose default answers the
 * multitaskers' calls and turns a give-up into one sleep of the shared slice length.
 */
#include "support/platform/software_interrupt.h"

#include <time.h>

#include "support/platform/syscalls.h"

void (*IntrService)(uint8_t number, Registers& regs) = HostIntr;

namespace {

// A give-up nobody timed sleeps briefly.
constexpr int64_t kDefaultSliceNs = 2'000'000;
int64_t HostSliceNs = kDefaultSliceNs;

void SleepForSlice() {
  if (HostSliceNs <= 0) return;
  // nanosleep rejects a nanosecond part of a second or more, so 2'500'000'000 splits into 2 s and
  // 500'000'000 ns.
  const struct timespec slice = {static_cast<time_t>(HostSliceNs / 1'000'000'000),
                                 static_cast<long>(HostSliceNs % 1'000'000'000)};
  Sys.nanosleep(&slice, nullptr);
}

}  // namespace

void Intr(uint8_t number, Registers& regs) {
  IntrService(number, regs);
}

void HostIntr(uint8_t number, Registers& regs) {
  if (IsCall(number, regs, kTopViewVersion)) {
    regs.bx = 0x0100;
  } else if (IsCall(number, regs, kDoubleDosStatus)) {
    // AL becomes 1 while AH keeps 0xE4.
    regs.ax = 0xE401;
  } else if (IsCall(number, regs, kTopViewGiveUp) || IsCall(number, regs, kDoubleDosGiveUp)) {
    SleepForSlice();
  }
}

void SetHostSlice(int64_t ns) {
  HostSliceNs = ns;
}

void ResetSoftwareInterrupts() {
  IntrService = HostIntr;
  HostSliceNs = kDefaultSliceNs;
}
