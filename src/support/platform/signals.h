// The signals that end the run only set a flag; CheckInterrupt acts on it,
// unless interrupts are held, in which case it acts when they are released.
// The interrupt, terminate and hangup signals end the run at once with
// 128 + the signal's number and the screen cleared away; every other signal
// whose default is to end a process ends it as that signal does (its usual
// status, a core dump where it makes one), after the same clean-up. A fault
// (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS) cannot wait: it
// takes only the fatal-signal step, then its course as before the run.
#pragma once

void InstallSignalHandlers();
void CheckInterrupt();
void HoldInterrupts(bool hold);
// True once after the process was stopped, by any signal, and continued
// (SIGCONT): what another program did to the terminal meanwhile is to be
// painted over at once.
bool TakeContinued();
// Records an interrupt key as the signal would (the terminal reads Ctrl-C raw).
void NoteInterrupt(int signal_number);

// A wait for input that looks at the flags first must not miss a signal that
// comes between the look and the wait: HoldSignalsForWait holds back every
// signal the run handles (the resize's too) from before the look, and
// WaitForInputOrSignal lets them in only while it waits, so that one that
// came meanwhile ends the wait at once. WaitForInputOrSignal returns true
// when the descriptor has input (or its end) or the wait itself failed, so
// that the read after it reports why; false when a signal came. It waits
// without end. ReleaseSignalsAfterWait lets the signals in again.
void HoldSignalsForWait();
bool WaitForInputOrSignal(int fd);
void ReleaseSignalsAfterWait();
// The signal that is to end the run and has not yet, or 0; TakeInterrupt
// forgets it as well, for a caller that first saves the user's work and then
// ends the run by it (NoteInterrupt and CheckInterrupt).
int PendingInterrupt();
int TakeInterrupt();

// The one step a fault takes before it ends the process: it runs inside the
// signal handler, so it may make only calls that are safe there (write,
// tcsetattr). nullptr for none.
void SetFatalSignalStep(void (*step)());

// Forgets a signal not yet acted on, releases held interrupts and drops the
// fatal-signal step (between tests); the handlers stay installed.
void ResetSignals();
