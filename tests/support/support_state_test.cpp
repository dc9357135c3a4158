/*
 * Changes the state that the support units keep between runs, calls ResetSupport once, then looks
 * at each piece, mostly through what it does. The order of the checks matters: a pending signal is
 * looked for before a new one is noted, and the signals are reset again before the console is
 * read.
 */
#include "support/support_state.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "support/memory/heap.h"
#include "support/platform/command_line.h"
#include "support/platform/end_of_run.h"
#include "support/platform/error_numbers.h"
#include "support/platform/signals.h"
#include "support/platform/software_interrupt.h"
#include "support/screen/console.h"
#include "support/screen/idle_wait.h"
#include "testkit/fake_console.h"
#include "testkit/run_end.h"

namespace {

bool StepRan = false;
std::string NoteStep(bool) {
  StepRan = true;
  return {};
}

void SilentIntr(uint8_t, Registers&) {}

// Every piece of state a run leaves behind, changed from its start-up value.
void LeaveRunState() {
  UseFakeConsole("k");
  char orx[] = "orx", letter[] = "LETTER.TXT";
  char* argv[] = {orx, letter};
  SetParams(2, argv);
  IntrService = SilentIntr;
  // Differs from the 3 expected after the reset, so a reset that skipped it would show.
  MultitaskerKind = 1;
  HoldInterrupts(true);
  NoteInterrupt(SIGINT);
  GetMem(64, 64);
  AtRunEnd(NoteStep);
}

TEST(ResetSupportTest, PutsEverySupportUnitBackToItsStartUpState) {
  UseTestSyscalls();
  LeaveRunState();
  ResetSupport();
  EXPECT_TRUE(ReadCommandLine({}).operands.empty());
  EXPECT_EQ(IntrService, HostIntr);
  EXPECT_EQ(MultitaskerKind, 3);
  EXPECT_EQ(MaxAvail(), kHeapBytes);
  EXPECT_EQ(ExitCodeOf([] { CheckInterrupt(); }), -1) << "signal still pending";
  NoteInterrupt(SIGTERM);
  // A run ended by a signal counts as 256 plus its number; SIGTERM, 15, gives 271.
  EXPECT_EQ(ExitCodeOf([] { CheckInterrupt(); }), 256 + SIGTERM) << "interrupts still held";
  EXPECT_FALSE(StepRan);
  ResetSignals();
  EXPECT_EQ(StdoutOf([] { EXPECT_EQ(ExitCodeOf([] { ReadKey(); }), kErrDiskRead); }),
            "Runtime error 100 at reading a key: the input ended.\n")
      << "the fake backend is still installed";
}

}  // namespace
