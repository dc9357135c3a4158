// Ends of the run in tests: the process exit is replaced by an exception, so a
// test can watch a run end and check its exit code and what it wrote.
#pragma once

#include <functional>
#include <string>

struct RunEnded {
  int code;
};

// Puts the real system calls back without faults, with exit throwing
// RunEnded, and death by a signal throwing RunEnded with 256 + the signal's
// number. The program is taken to be /nonexistent/bin/orx, so that no
// dictionary beside the test program, nor in its data folder, is ever found.
void UseTestSyscalls();
// The program's own name as the run sees it from now on.
void PlaceProgram(const std::string& path);
// Makes the ends of the run throw as UseTestSyscalls does, keeping every other
// entry of the call table in use.
void ThrowAtRunEnd();

// Runs fn, which must end the run; returns the exit code, or -1 when fn
// returned instead.
int ExitCodeOf(const std::function<void()>& fn);

// Standard output written while fn ran.
std::string StdoutOf(const std::function<void()>& fn);
