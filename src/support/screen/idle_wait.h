// Short pauses that give the processor away while they wait.
#pragma once

#include <cstdint>

// 0 and 1: a multitasker answered (its give-up call is used); 2: none;
// 3: not yet detected (the first wait detects it).
extern uint8_t MultitaskerKind;

// Forgets the multitasker found, so that the next wait detects it again
// (between tests).
void ResetIdleWait();

// Waits until the clock reads more than ms after the start, or reads less than
// at the start (midnight passed). The screen is shown first. A signal that
// ends the run ends it during the wait; any other signal leaves the wait as
// long as it was.
void IdleWait(int32_t ms);
int32_t MillisNow();
void GiveUpSlice();
void DetectMultitasker();
