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

// A multitasker's call: the interrupt and the function number in AX.
struct MultitaskerCall {
  uint8_t number;
  uint16_t ax;
};
// TopView's version call (a version in BX when it runs) and its give-up call.
constexpr MultitaskerCall kTopViewVersion = {0x15, 0x1022};
constexpr MultitaskerCall kTopViewGiveUp = {0x15, 0x1000};
// DoubleDOS's status call (AL 1 or 2 when it runs) and its give-up call.
constexpr MultitaskerCall kDoubleDosStatus = {0x21, 0xE400};
constexpr MultitaskerCall kDoubleDosGiveUp = {0xFE, 0x0001};

// Whether interrupt number with regs is the call.
inline bool IsCall(uint8_t number, const Registers& regs, MultitaskerCall call) {
  return number == call.number && regs.ax == call.ax;
}

// The host answers both multitaskers' calls as a system running either would:
// the TopView version call reports a version in BX, the DoubleDOS status call
// reports AL = 1, and either give-up call sleeps for the host's slice, so that
// no wait keeps a processor busy. A signal cuts the sleep short. Other calls
// leave the registers as they are.
void HostIntr(uint8_t number, Registers& regs);

// How long the host's give-up calls sleep, in nanoseconds (0: not at all).
// A multitasker gives the processor back when the program has something to
// do; the idle wait says when that is, the time left until its clock can
// read past its end, so that a pause is one sleep rather than a slice after
// slice, each a wake-up that costs processor time.
void SetHostSlice(int64_t ns);

// Puts the host's service and its slice back (between tests).
void ResetSoftwareInterrupts();
