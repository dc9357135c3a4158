/*
 * Checks that each way of ending a run takes the steps registered with AtRunEnd, last first, and
 * gives the right code and message. The steps write their marks to the shared Taken, and a text
 * that a step returns is added to a run error's message. ExitCodeOf catches the end so that the
 * test can go on.
 */
#include "support/platform/end_of_run.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <functional>
#include <string>

#include "testkit/run_end.h"

namespace {

// The steps in the order they ran, each with "+" when asked to keep the screen.
std::string Taken;

std::string StepA(bool keep_screen) {
  Taken += keep_screen ? "A+" : "A-";
  return {};
}
std::string StepB(bool keep_screen) {
  Taken += keep_screen ? "B+" : "B-";
  return "B could not";
}
std::string StepEndingTheRun(bool) {
  Taken += "E";
  RunError(101, "inside a step");
}

class EndOfRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseTestSyscalls();
    ResetRunEnd();
    Taken.clear();
  }
  void TearDown() override { ResetRunEnd(); }
};

TEST_F(EndOfRunTest, EveryEndTakesTheStepsLastFirstOnceEach) {
  // Control bytes in a message are printed as visible escapes, ESC as \e and BEL as \a, so a file
  // name can't steer the terminal. An end by signal gives 256 plus its number.
  struct Case {
    const char* name;
    std::function<void()> end;
    int code;
    const char* taken;
    const char* out;
  } cases[] = {
      {"run error", [] { RunError(5, "renaming x"); }, 5, "B+A+",
       "Runtime error 5 at renaming x; B could not.\n"},
      {"run error naming a crafted file", [] { RunError(2, "opening \x1b[2Jx"); }, 2, "B+A+",
       "Runtime error 2 at opening \\e[2Jx; B could not.\n"},
      {"halt", [] { Halt(0); }, 0, "B+A+", ""},
      {"refusal", [] { Refuse("TERM=\x1b]0;x\a is unknown."); }, 1, "B+A+",
       "TERM=\\e]0;x\\a is unknown.\n"},
      {"interrupt", [] { EndRun(130, false); }, 130, "B-A-", ""},
      {"signal", [] { EndRunBySignal(SIGUSR1); }, 256 + SIGUSR1, "B-A-", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Taken.clear();
    AtRunEnd(StepA);
    AtRunEnd(StepB);
    // Registering StepA again neither runs it twice nor moves it: the order stays B, then A.
    AtRunEnd(StepA);
    int code = -1;
    EXPECT_EQ(StdoutOf([&] { code = ExitCodeOf(c.end); }), c.out);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(Taken, c.taken);
    Taken.clear();
    // A second end without new registrations must find no steps left.
    ExitCodeOf([] { Halt(0); });
    EXPECT_EQ(Taken, "") << "steps taken again";
  }
}

TEST_F(EndOfRunTest, StepThatEndsTheRunDoesNotRunAgain) {
  AtRunEnd(StepA);
  AtRunEnd(StepEndingTheRun);
  int code = -1;
  // StepEndingTheRun runs first and starts a second end with 101. That end goes on with StepA, and
  // its message is the only one printed; the 100 is dropped.
  EXPECT_EQ(StdoutOf([&] { code = ExitCodeOf([] { RunError(100, "reading"); }); }),
            "Runtime error 101 at inside a step.\n");
  EXPECT_EQ(code, 101);
  EXPECT_EQ(Taken, "EA+");
}

}  // namespace
