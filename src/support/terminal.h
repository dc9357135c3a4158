// The terminal: the console's virtual screen shown on the user's terminal
// through ncurses, and the terminal's keys turned into bytes and scan codes.
//
// Every cell is drawn as the Unicode glyph of its code-page-437 byte, so no
// byte of a document ever reaches the terminal as a control code. Keys come in
// raw mode, Ctrl-S, Ctrl-Q and Ctrl-Z included, except Ctrl-C, which the
// terminal sends as an interrupt at any moment; when standard input is not a
// terminal its bytes are the keys (Ctrl-C among them), so that a run can be
// scripted.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "support/console.h"

// The console's backend on a real terminal. Opening ends the run with a
// one-line message and exit code 1 when the terminal cannot show the screen
// (TERM unset or unknown, no cursor addressing, fewer than 80 x 25 cells);
// reading a key ends it through the I/O check when the input ends or fails.
extern const ConsoleBackend TerminalBackend;

// The Unicode character drawn for a code-page-437 byte.
char32_t Cp437Glyph(uint8_t byte);

// Code-page-437 bytes as UTF-8 text of their glyphs.
std::string Cp437ToUtf8(std::string_view bytes);

// Appends the UTF-8 bytes of a character.
void AppendUtf8(std::string& out, char32_t c);
