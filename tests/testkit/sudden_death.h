// A run stopped dead, as SIGKILL stops it: at its nth call into the system the
// call is not made, Killed is thrown, and nothing of the run cleans up. The
// test then buries the run as the system would and starts the next one.
#pragma once

#include <functional>

struct Killed {};

// Wraps every file entry of the call table in use: from now on, the nth call
// throws Killed (0: none does). Calls are counted either way.
void KillAtCall(int nth);
// The calls made since KillAtCall.
int CallsMade();

// What the system does for a killed process, and the state a new one starts
// with: its files closed, its locks let go, nothing of its rewrite
// remembered, no signal pending and interrupts no longer held. The call table is put back.
void BuryRun();

// Kills run at each of its calls in turn, from the first on, until it runs to
// its end or after_kill returns false: each time a new run starts with
// place(), is killed at call nth and buried, and after_kill(nth) looks at what
// it left. Returns the number of kills.
int KillAtEveryCall(const std::function<void()>& place, const std::function<void()>& run,
                    const std::function<bool(int nth)>& after_kill);
