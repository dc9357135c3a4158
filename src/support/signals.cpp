/*
 * Splits a signal's arrival from its effect: the handler only stores the number, and the run ends
 * later, when ordinary code reaches CheckInterrupt with no hold in force.
 */
#include "support/signals.h"

#include <signal.h>

#include "support/end_of_run.h"

namespace {

// Keeps one number only: a second signal before the check replaces the first.
volatile sig_atomic_t PendingSignal = 0;
bool InterruptsHeld = false;

void NoteSignal(int signal_number) {
  PendingSignal = signal_number;
}

}  // namespace

void InstallSignalHandlers() {
  struct sigaction action = {};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &action, nullptr);
  signal(SIGPIPE, SIG_IGN);
}

void CheckInterrupt() {
  if (PendingSignal == 0 || InterruptsHeld) return;
  // SIGINT is 2, so it ends the run with 130.
  EndRun(128 + PendingSignal, false);
}

void HoldInterrupts(bool hold) {
  InterruptsHeld = hold;
  CheckInterrupt();
}

void NoteInterrupt(int signal_number) {
  PendingSignal = signal_number;
}

void ResetSignals() {
  PendingSignal = 0;
  InterruptsHeld = false;
}
