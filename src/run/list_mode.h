// The list mode, for scripts and CI: the document's unknown words, one a line
// in the review's order, on standard output, with no screen and no file
// written. The exit code says what the list holds: 0 no word, 1 some words,
// 2 an error (its message on standard error).
#pragma once

constexpr int kListNoWords = 0;
constexpr int kListSomeWords = 1;
constexpr int kListError = 2;

// Sends the run's messages and errors to standard error with the exit code
// kListError, for a list run from its start.
void StartListRun();

// Scans DocFile, checks its words against DictName and writes the unknown
// words; ends the run with the exit code of the list.
[[noreturn]] void ListUnknownWords();
