// The end of the run. Units that must undo something before the process ends
// (a half-made rewrite, the terminal's display) register a clean-up step, the
// way atexit works; every end of the run takes the steps, the last registered
// first, each once.
#pragma once

#include <string>
#include <string_view>

// A clean-up step. keep_screen asks for the last screen to be left readable;
// the result is a note for the error message (what the step could not put
// right), or "".
using RunEndStep = std::string (*)(bool keep_screen);

// Registers a step; one already registered stays where it is.
void AtRunEnd(RunEndStep step);

// Makes every end through the I/O check, and every refusal, write on standard
// error and exit with code instead of the error number or 1: a run whose
// standard output is data and whose exit codes say what the data holds.
void ReportRunErrorsAs(int code);

// Forgets every registered step and the reporting of errors (between tests).
void ResetRunEnd();

// Ends the run through the I/O check: takes the clean-up steps with the last
// screen left readable, writes "Runtime error <code> at <location>." (with the
// steps' notes before the full stop) and ends with code as the exit code.
[[noreturn]] void RunError(int code, std::string_view location);

// Records that a write to the console failed. The run goes on, since what it
// is doing may be the saving of the user's work before a signal ends it; but
// an end that would report success ends through the I/O check instead.
void NoteFailedConsoleWrite(int code);

// Ends the run with the exit code, after the clean-up steps; keep_screen as for
// a step.
[[noreturn]] void EndRun(int code, bool keep_screen);

// Ends the run as the signal would have ended it (its usual status for the
// shell, a core dump where it makes one), after the clean-up steps with the
// screen cleared away.
[[noreturn]] void EndRunBySignal(int signal_number);

// Ends the run with the exit code, leaving the last screen readable.
[[noreturn]] void Halt(int code);

// The exit code of a start-up that refuses to go on.
constexpr int kRefused = 1;

// Ends a start-up that cannot go on (a document that is no text, a terminal
// that cannot show the screen) with exit code 1: the message goes on a line of
// its own to standard output, as every start-up message, its control bytes
// shown as escapes.
[[noreturn]] void Refuse(std::string_view message);
