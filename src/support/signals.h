// The signals that end the run (interrupt, terminate, hangup) only set a flag;
// CheckInterrupt acts on it: the run ends at once with 128 + the signal's
// number and the screen cleared away, unless interrupts are held, in which
// case it ends when they are released.
#pragma once

void InstallSignalHandlers();
void CheckInterrupt();
void HoldInterrupts(bool hold);
// Records an interrupt key as the signal would (the terminal reads Ctrl-C raw).
void NoteInterrupt(int signal_number);

// Forgets a signal not yet acted on and releases held interrupts (between
// tests); the handlers stay installed.
void ResetSignals();
