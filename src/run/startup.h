// The run: the argument check, locating the document and the dictionary and
// checking that the run can write what it will have to, the main screen, the
// five phases in order, the plain screen at the end and the report after it.
#pragma once

// The whole run; returns only by ending the process.
[[noreturn]] void RunOrthex(int argc, char** argv);

// The framed main screen with its title and notice, leaving the main window
// active and cleared to white on blue.
void PaintMainScreen();
