// A clock for tests: every reading is a fixed step after the one before, and
// sleeping returns at once, so that pauses cost nothing and every "at most
// every 30 ms" showing of the screen can be made to happen.
#pragma once

#include <cstdint>

// Installs the clock in the system-call table; it starts from the real time
// and never goes back, whichever test used it before.
void UseSteppingClock(int64_t step_ns);
