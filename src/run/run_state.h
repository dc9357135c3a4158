// The state of a run as a whole.
#pragma once

// Puts every unit's state back to where a run starts: what the update, the
// correction, the suggestions, the review and the check did, the review's
// records, the scan and the word tree, the located names, the terminal, and
// the support layer (screen, files, heap, rewrites, signals, clean-up steps,
// command line). Files a run left open are closed. Tests, benchmarks and
// fuzzers call it before each case, then install their console.
void ResetRun();

// Lets the support layer's files and heap speak through the screen: the note
// of a rewrite that waits for another run, and savestr's warning.
void ConnectSupportToScreen();
