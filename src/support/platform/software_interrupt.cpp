#include "support/platform/software_interrupt.h"

#include <time.h>

#include "support/platform/syscalls.h"

void (*IntrService)(uint8_t number, Registers& regs) = HostIntr;

void Intr(uint8_t number, Registers& regs) {
  IntrService(number, regs);
}

void HostIntr(uint8_t number, Registers& regs) {
  if (IsCall(number, regs, kTopViewVersion)) {
    regs.bx = 0x0100;
  } else if (IsCall(number, regs, kDoubleDosStatus)) {
    regs.ax = 0xE401;
  } else if (IsCall(number, regs, kTopViewGiveUp) || IsCall(number, regs, kDoubleDosGiveUp)) {
    struct timespec slice = {0, 2000000};
    Sys.nanosleep(&slice, nullptr);
  }
}

void ResetSoftwareInterrupts() {
  IntrService = HostIntr;
}
