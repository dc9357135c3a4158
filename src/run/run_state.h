// The state of a run as a whole.
#pragma once

// Puts every unit's state back to where a run starts: the support layer
// (screen, files, heap, rewrites, signals, clean-up steps, command line), the
// located names, the word tree, the review's records and the review's place,
// and what the correction and the update did. Tests, benchmarks and fuzzers
// call it before each case, then install their console.
void ResetRun();

// Lets the support layer's files and heap speak through the screen: the note
// of a rewrite that waits for another run, and savestr's warning.
void ConnectSupportToScreen();
