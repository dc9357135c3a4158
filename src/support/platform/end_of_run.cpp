#include "support/platform/end_of_run.h"

#include <stdlib.h>

#include <algorithm>
#include <vector>

#include "support/platform/syscalls.h"
#include "support/text/visible_text.h"

namespace {

std::vector<RunEndStep> Steps;
// Where an end through the I/O check or a refusal writes, and its exit code
// (0: the error number, or 1 for a refusal).
int ErrorOutput = 1;
int ErrorExitCode = 0;
int FailedConsoleWrite = 0;

// Each step is taken off the list before it runs, so that a step that itself
// ends the run does not run again.
std::string TakeSteps(bool keep_screen) {
  std::string notes;
  while (!Steps.empty()) {
    RunEndStep step = Steps.back();
    Steps.pop_back();
    std::string note = step(keep_screen);
    if (!note.empty()) notes += "; " + note;
  }
  return notes;
}

// When standard output cannot take the message (a full disk), standard error
// may.
void WriteError(std::string_view text) {
  if (!WriteAll(ErrorOutput, text.data(), text.size()) && ErrorOutput != 2)
    WriteAll(2, text.data(), text.size());
}

}  // namespace

void AtRunEnd(RunEndStep step) {
  if (std::find(Steps.begin(), Steps.end(), step) == Steps.end()) Steps.push_back(step);
}

void ResetRunEnd() {
  Steps = {};
  ErrorOutput = 1;
  ErrorExitCode = 0;
  FailedConsoleWrite = 0;
}

void ReportRunErrorsAs(int code) {
  ErrorOutput = 2;
  ErrorExitCode = code;
}

void RunError(int code, std::string_view location) {
  std::string notes = TakeSteps(true);
  // The location and the notes name files, whose names may hold any bytes.
  WriteError(VisibleText("Runtime error " + std::to_string(code) + " at " + std::string(location) +
                         notes + ".") +
             "\n");
  Sys.exit(ErrorExitCode ? ErrorExitCode : code);
  abort();
}

void NoteFailedConsoleWrite(int code) {
  if (!FailedConsoleWrite) FailedConsoleWrite = code;
}

void EndRun(int code, bool keep_screen) {
  if (code == 0 && FailedConsoleWrite) RunError(FailedConsoleWrite, "writing to the console");
  TakeSteps(keep_screen);
  Sys.exit(code);
  abort();
}

void EndRunBySignal(int signal_number) {
  TakeSteps(false);
  Sys.die_of(signal_number);
  abort();
}

void Halt(int code) {
  EndRun(code, true);
}

void Refuse(std::string_view message) {
  WriteError(VisibleText(message) + "\n");
  Halt(ErrorExitCode ? ErrorExitCode : kRefused);
}
