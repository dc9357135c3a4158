// Process services: run-time errors, the end of the run, the command line, the
// environment, the search along PATH, the clock and the software interrupts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Error numbers of the run-time errors.
constexpr int kErrFileNotFound = 2;
constexpr int kErrPathNotFound = 3;
constexpr int kErrTooManyFiles = 4;
constexpr int kErrAccessDenied = 5;
constexpr int kErrDiskRead = 100;
constexpr int kErrDiskWrite = 101;
constexpr int kErrFileNotOpen = 103;
constexpr int kErrInvalidPointer = 200;
constexpr int kErrHeapOverflow = 203;

// Ends the run through the I/O check: gives the screen back with the last
// screen left readable, writes "Runtime error <code> at <location>." and ends
// with code as the exit code. A file rewrite in progress is undone first.
[[noreturn]] void RunError(int code, std::string_view location);

// Ends the run with the exit code, giving the display back.
[[noreturn]] void Halt(int code);

// Signals that end the run (interrupt, terminate, hangup) only set a flag;
// this acts on it: the run ends at once with 128 + the signal's number, unless
// interrupts are held, in which case it ends when they are released.
void InstallSignalHandlers();
void CheckInterrupt();
void HoldInterrupts(bool hold);
// Records an interrupt key as the signal would (the terminal reads Ctrl-C raw).
void NoteInterrupt(int signal_number);

void SetParams(int argc, char** argv);
int ParamCount();
std::string ParamStr(int n);

// The value of the environment variable, its name upper-cased; "" when unset.
std::string GetEnv(std::string_view name);

// name itself when it is a regular file; otherwise the first directory of the
// ":"-separated list joined with "/" to name that holds such a file; else "".
std::string FSearch(std::string_view name, std::string_view list);

struct TimeOfDay {
  int hour, minute, second, hundredths;
};
TimeOfDay GetTime();

// A software interrupt with its register set.
struct Registers {
  uint16_t ax, bx, cx, dx, bp, si, di, ds, es, flags;
};
// The interrupt service in use; the host's answers the multitasker calls.
extern void (*IntrService)(uint8_t number, Registers& regs);
void Intr(uint8_t number, Registers& regs);
void HostIntr(uint8_t number, Registers& regs);
