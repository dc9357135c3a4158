#include "support/platform/software_interrupt.h"

#include <time.h>

#include "support/platform/syscalls.h"

void (*IntrService)(uint8_t number, Registers& regs) = HostIntr;

void Intr(uint8_t number, Registers& regs) {
  IntrService(number, regs);
}

void HostIntr(uint8_t number, Registers& regs) {
  if (number == 0x15 && regs.ax == 0x1022) {
    regs.bx = 0x0100;
  } else if (number == 0x21 && regs.ax == 0xE400) {
    regs.ax = 0xE401;
  } else if ((number == 0x15 && regs.ax == 0x1000) || (number == 0xFE && regs.ax == 0x0001)) {
    struct timespec slice = {0, 2000000};
    Sys.nanosleep(&slice, nullptr);
  }
}

void ResetSoftwareInterrupts() {
  IntrService = HostIntr;
}
