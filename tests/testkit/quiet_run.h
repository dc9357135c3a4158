// A run with nothing on a display and no pauses, for timing the phases and for
// fuzzing them: the console is the tests' one, which draws nothing and hands
// out scripted keys; the clock the idle wait reads moves on a second at every
// reading and the time slices it gives away take no time, so that a wait ends
// at once; and a file written out is not waited for on the disk.
#pragma once

#include <string>

// Installs the quiet console with its keys (one byte each, as the tests' fake
// console takes them; reading past them ends the run) and the quiet clock,
// puts every phase's state back to its start, names the document and the
// dictionary, and paints the main screen, as the run does before its first
// phase.
void StartQuietRun(const std::string& document, const std::string& dictionary,
                   const std::string& keys = "");
