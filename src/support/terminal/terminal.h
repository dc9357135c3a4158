// The terminal: the console's virtual screen shown on the user's terminal
// through ncurses, and the terminal's keys turned into bytes and scan codes.
//
// Every cell is drawn as the Unicode glyph of its code-page-437 byte, so no
// byte of a document ever reaches the terminal as a control code. Keys come in
// raw mode, Ctrl-S, Ctrl-Q and Ctrl-Z included, except Ctrl-C, which the
// terminal sends as an interrupt at any moment.
#pragma once

#include <string>

// Makes the user's terminal the console's backend; done by the start-up before
// the screen is opened. Opening then ends the run with a one-line message and
// exit code 1 when standard input is no terminal to read keys from, or the
// terminal cannot show the screen (TERM unset or unknown, no cursor
// addressing, fewer than 80 x 24 cells; on 24 rows the screen's last row, the
// bottom border, is not shown); reading a key ends it through the I/O check
// when the input ends or fails.
void UseTerminal();

// Gives a terminal still open back as the end of a run does, clearing the
// screen away, and forgets it (between tests).
void ResetTerminal();

// Before the screen is opened: whether standard input is a terminal, and the
// line typed on it, without its line end ("" when the input ends first, after
// which a line end is written).
bool InputIsTerminal();
std::string ReadAnswer();
