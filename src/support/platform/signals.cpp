#include "support/platform/signals.h"

#include <signal.h>

#include <cerrno>

#include "support/platform/end_of_run.h"
#include "support/platform/syscalls.h"

namespace {

// The signals that end a run at a moment of its choosing: each ends it by that
// signal once the terminal and the screen are restored, so that a shell sees
// the run die by it (and a loop over documents stops at one Ctrl-C). The
// interrupt, the terminate and the hangup are the user's own ends of a run.
constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kOtherEnds[] = {
    SIGQUIT,   SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGIO,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
// The signals of a fault, which cannot wait: the program cannot go on past
// them. Sent by another process they are handled the same way.
constexpr int kFaults[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

// What the run has to do with the signals: the handlers read and write it.
struct SignalState {
  volatile sig_atomic_t pending = 0;    // the signal not yet acted on, or 0
  volatile sig_atomic_t continued = 0;  // stopped and continued since last asked
  bool held = false;
  void (*volatile fatal_step)() = nullptr;
  // While a wait holds the handled signals back: the mask from before.
  bool waiting = false;
  sigset_t mask_before_wait;
};
SignalState Signals;
// The actions the fault handlers replaced, put back as a fault takes its
// course: kept as long as the handlers stay installed, across resets.
struct sigaction PreviousFaultAction[NSIG];

void NoteContinued(int) {
  Signals.continued = 1;
}

// Restores the terminal, then lets the signal take its course: a signal sent
// by another process is sent again to meet its default action; a real fault,
// returned to, happens again and meets the action in place before the run
// (a sanitizer's report, say).
void OnFault(int signal_number, siginfo_t* info, void*) {
  void (*step)() = Signals.fatal_step;
  Signals.fatal_step = nullptr;
  if (step) step();
  if (info->si_code <= 0) {
    signal(signal_number, SIG_DFL);
    raise(signal_number);
    return;
  }
  sigaction(signal_number, &PreviousFaultAction[signal_number], nullptr);
}

void Catch(int signal_number, void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
}

void CatchFault(int signal_number) {
  struct sigaction action = {};
  action.sa_sigaction = OnFault;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  struct sigaction replaced = {};
  sigaction(signal_number, &action, &replaced);
  // Installed again (a second run in one process), the handler must not take
  // itself for the action from before the run: a fault would come back to it
  // for ever.
  if (!(replaced.sa_flags & SA_SIGINFO) || replaced.sa_sigaction != OnFault)
    PreviousFaultAction[signal_number] = replaced;
}

// Every signal a handler of the run sets a flag for, and the resize, whose
// flag is the terminal library's.
sigset_t HandledSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : kInterrupts) sigaddset(&set, s);
  for (int s : kOtherEnds) sigaddset(&set, s);
  for (int s = SIGRTMIN; s <= SIGRTMAX; s++) sigaddset(&set, s);
  sigaddset(&set, SIGCONT);
  sigaddset(&set, SIGWINCH);
  return set;
}

}  // namespace

void HoldSignalsForWait() {
  if (Signals.waiting) return;
  const sigset_t handled = HandledSignals();
  sigprocmask(SIG_BLOCK, &handled, &Signals.mask_before_wait);
  Signals.waiting = true;
}

void ReleaseSignalsAfterWait() {
  if (!Signals.waiting) return;
  Signals.waiting = false;
  sigprocmask(SIG_SETMASK, &Signals.mask_before_wait, nullptr);
}

bool WaitForInputOrSignal(int fd) {
  struct pollfd p = {fd, POLLIN, 0};
  const int ready =
      Sys.ppoll(&p, 1, nullptr, Signals.waiting ? &Signals.mask_before_wait : nullptr);
  // A wait that fails for another reason than a signal would fail again at
  // once: the read that follows reports the failure instead of the caller
  // waiting again without end.
  return ready > 0 || (ready < 0 && errno != EINTR);
}

void InstallSignalHandlers() {
  for (int s : kInterrupts) Catch(s, NoteInterrupt);
  for (int s : kOtherEnds) Catch(s, NoteInterrupt);
  for (int s = SIGRTMIN; s <= SIGRTMAX; s++) Catch(s, NoteInterrupt);
  for (int s : kFaults) CatchFault(s);
  signal(SIGPIPE, SIG_IGN);
  Catch(SIGCONT, NoteContinued);
  SetBeforeRetry(CheckInterrupt);
}

bool TakeContinued() {
  if (!Signals.continued) return false;
  Signals.continued = 0;
  return true;
}

void SetFatalSignalStep(void (*step)()) {
  Signals.fatal_step = step;
}

void CheckInterrupt() {
  if (Signals.pending == 0 || Signals.held) return;
  EndRunBySignal(Signals.pending);
}

void HoldInterrupts(bool hold) {
  Signals.held = hold;
  CheckInterrupt();
}

void NoteInterrupt(int signal_number) {
  Signals.pending = signal_number;
}

int PendingInterrupt() {
  return Signals.pending;
}

int TakeInterrupt() {
  const int signal_number = Signals.pending;
  Signals.pending = 0;
  return signal_number;
}

void ResetSignals() {
  ReleaseSignalsAfterWait();
  Signals = {};
}
