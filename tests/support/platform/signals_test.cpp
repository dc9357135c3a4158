#include "support/platform/signals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/platform/end_of_run.h"
#include "support/platform/syscalls.h"
#include "testkit/run_end.h"
#include "testkit/syscall_faults.h"

namespace {

// The status of a child that installs the handlers and then does what, its
// standard output going to out when given.
int StatusOf(void (*what)(), int out = -1) {
  pid_t child = fork();
  if (child == 0) {
    if (out >= 0) dup2(out, 1);
    // A core dump would only slow the test.
    struct rlimit no_core = {0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    Sys = RealSyscalls;
    InstallSignalHandlers();
    what();
    _exit(99);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

template <int kSignal>
void ReceiveAndCheck() {
  raise(kSignal);
  CheckInterrupt();
}

// Ends the run at its next look at the flags, as every such signal does.
TEST(SignalsTest, EverySignalThatEndsAProcessEndsTheRunAsItsOwn) {
  struct Case {
    const char* name;
    void (*what)();
    int signal_number;
  } cases[] = {
      {"interrupt", ReceiveAndCheck<SIGINT>, SIGINT},
      {"terminate", ReceiveAndCheck<SIGTERM>, SIGTERM},
      {"hangup", ReceiveAndCheck<SIGHUP>, SIGHUP},
      {"quit", ReceiveAndCheck<SIGQUIT>, SIGQUIT},
      {"user signal", ReceiveAndCheck<SIGUSR1>, SIGUSR1},
      {"alarm", ReceiveAndCheck<SIGALRM>, SIGALRM},
      {"file too large", ReceiveAndCheck<SIGXFSZ>, SIGXFSZ},
      {"abort", [] { abort(); }, SIGABRT},
      {"illegal instruction", [] { raise(SIGILL); }, SIGILL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int status = StatusOf(c.what);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), c.signal_number);
  }
}

// A call that waits, interrupted by a signal that ends the run: the wrapper
// ends the run instead of waiting again (a pipe that nobody writes to).
void WaitOnAPipeUntilTheAlarm() {
  int ends[2];
  if (pipe(ends) != 0) _exit(98);
  alarm(1);
  char byte;
  Sys.read(ends[0], &byte, 1);
}

TEST(SignalsTest, ACallThatWaitsEndsAtASignalThatEndsTheRun) {
  const int status = StatusOf(WaitOnAPipeUntilTheAlarm);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGALRM);
}

std::string Steps;

std::string CloseScreenStep(bool keep_screen) {
  Steps += keep_screen ? "kept " : "closed ";
  return {};
}

// Held interrupts hold every such signal; each ends the run once they are
// released, after the clean-up steps with the screen cleared away.
// A wait for input with the handled signals held back from before its look
// at the flags: a signal that came before the wait ends it at once (and the
// run at the next look), input there ends it with true. Exit 0 for both
// right; 90 and up for a wrong answer.
void WaitForInputOrAHeldSignal() {
  int ends[2];
  if (pipe(ends) != 0) _exit(90);
  HoldSignalsForWait();
  if (write(ends[1], "k", 1) != 1) _exit(91);
  if (!WaitForInputOrSignal(ends[0])) _exit(92);
  char byte;
  if (read(ends[0], &byte, 1) != 1) _exit(93);
  raise(SIGCONT);
  raise(SIGTERM);
  CheckInterrupt();  // held back: no flag yet
  if (TakeContinued()) _exit(94);
  if (WaitForInputOrSignal(ends[0])) _exit(95);
  if (!TakeContinued()) _exit(96);
  ReleaseSignalsAfterWait();
  CheckInterrupt();
  _exit(97);
}

TEST(SignalsTest, AHeldSignalEndsTheWaitForInputAtOnce) {
  const int status = StatusOf(WaitForInputOrAHeldSignal);
  ASSERT_TRUE(WIFSIGNALED(status)) << status << " " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
}

// A wait that fails would fail again at once: it must hand over to the read,
// which reports why, instead of being waited again without end.
TEST(SignalsTest, AFailedWaitForInputEndsTheWaitButASignalDoesNot) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  for (const int error : {EBADF, ENOMEM, EINTR}) {
    SCOPED_TRACE(error);
    AddFault({.call = "ppoll", .error = error});
    EXPECT_EQ(WaitForInputOrSignal(ends[0]), error != EINTR);
    ClearFaults();
  }
  close(ends[0]);
  close(ends[1]);
}

TEST(SignalsTest, HeldSignalsEndTheRunWhenReleased) {
  struct Case {
    int signal_number;
    int code;
  } cases[] = {{SIGINT, 256 + SIGINT},
               {SIGTERM, 256 + SIGTERM},
               {SIGQUIT, 256 + SIGQUIT},
               {SIGUSR1, 256 + SIGUSR1}};
  UseTestSyscalls();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signal_number);
    ResetRunEnd();
    ResetSignals();
    Steps.clear();
    AtRunEnd(CloseScreenStep);
    HoldInterrupts(true);
    NoteInterrupt(c.signal_number);
    CheckInterrupt();
    EXPECT_EQ(Steps, "");
    EXPECT_EQ(ExitCodeOf([] { HoldInterrupts(false); }), c.code);
    EXPECT_EQ(Steps, "closed ");
  }
  ResetSignals();
  ResetRunEnd();
}

void WriteRestored() {
  Sys.write(1, "restored", 8);
}

void StepThenIllegalInstruction() {
  SetFatalSignalStep(WriteRestored);
  raise(SIGILL);
}

// A fault takes the fatal-signal step inside its handler, then ends the
// process as it would have.
TEST(SignalsTest, FaultTakesTheFatalSignalStepFirst) {
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  int status = StatusOf(StepThenIllegalInstruction, out[1]);
  close(out[1]);
  char got[16] = {};
  ssize_t n = read(out[0], got, sizeof got);
  close(out[0]);
  EXPECT_EQ(std::string(got, n > 0 ? n : 0), "restored");
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGILL);
}

// A real fault, which no sanitizer sees coming: a write to a page that may
// not be written.
void WriteToForbiddenPage() {
  void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  *static_cast<volatile char*>(page) = 1;
}

void InstallAgainThenFault() {
  InstallSignalHandlers();
  // A handler that takes itself for the action before it would fault for
  // ever; the processor's time limit then kills the child.
  struct rlimit one_second = {1, 2};
  setrlimit(RLIMIT_CPU, &one_second);
  WriteToForbiddenPage();
}

// Handlers installed twice in one process still let a fault take its course
// as before the run: the process ends by the fault, or through the action
// that stood before (a sanitizer's report).
TEST(SignalsTest, FaultEndsTheProcessWhenTheHandlersAreInstalledTwice) {
  const int quiet = open("/dev/null", O_WRONLY);
  const int status = StatusOf(InstallAgainThenFault, quiet);
  close(quiet);
  if (WIFSIGNALED(status))
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
  else
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 99) << status;
}

}  // namespace
