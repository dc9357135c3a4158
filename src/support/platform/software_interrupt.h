// Software interrupts: a call of interrupt n with a register set, through a
// replaceable service. The only calls the program makes are the multitaskers'
// (the idle wait's version, status and give-up calls).
#pragma once

#include <cstdint>

struct Registers {
  uint16_t ax, bx, cx, dx, bp, si, di, ds, es, flags;
};

// The interrupt service in use: HostIntr unless a test installs its own.
extern void (*IntrService)(uint8_t number, Registers& regs);

// Calls interrupt number through the service; the registers come back changed.
void Intr(uint8_t number, Registers& regs);

// The host answers both multitaskers' calls as a system running either would:
// the TopView version call reports a version in BX, the DoubleDOS status call
// reports AL = 1, and either give-up call sleeps briefly, so that no wait
// keeps a processor busy. Other calls leave the registers as they are.
void HostIntr(uint8_t number, Registers& regs);

// Puts the host's service back (between tests).
void ResetSoftwareInterrupts();
