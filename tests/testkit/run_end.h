// Ends of the run in tests: the process exit is replaced by an exception, so a
// test can watch a run end and check its exit code and what it wrote.
#pragma once

#include <functional>
#include <string>

struct RunEnded {
  int code;
};

// Puts the real system calls back, with exit throwing RunEnded, and death by a
// signal throwing RunEnded with 256 + the signal's number.
void UseTestSyscalls();
// Makes the ends of the run throw as UseTestSyscalls does, keeping every other
// entry of the call table in use.
void ThrowAtRunEnd();

// Runs fn, which must end the run; returns the exit code, or -1 when fn
// returned instead.
int ExitCodeOf(const std::function<void()>& fn);

// Standard output written while fn ran.
std::string StdoutOf(const std::function<void()>& fn);
