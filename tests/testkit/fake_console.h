// A console backend for tests: draws nothing, takes its keys from a script,
// and reads the screen back as rows of text and of colours.
#pragma once

#include <string>
#include <string_view>

#include "support/text/utf8.h"

// Installs the fake backend with the keys to hand out, one byte each; a byte
// 0 followed by a scan code stands for a key without a character. When the
// script is used up, reading a key ends the run as the real terminal does
// when its input ends.
void UseFakeConsole(std::string_view keys = {});
// The same with the console told the coding of the document's text, where
// it starts afresh in the code page.
void UseFakeConsole(std::string_view keys, TextCoding coding);
// Adds keys to the end of the script.
void QueueKeys(std::string_view keys);
// Keys not yet read.
size_t KeysLeft();
// How many times the screen was shown (flush calls).
int FlushCount();

// Row y (1-25) of the screen: each cell's code-page byte, or the UTF-8 of a
// character beyond it (a wide one once, for both its cells) and of its mark.
std::string ScreenRow(int y);
// Columns x1..x2 of row y, read the same way.
std::string ScreenText(int x1, int x2, int y);
// Row y as 80 hex digits, the foreground colour of each cell.
std::string ForegroundRow(int y);
// Row y as 80 hex digits, the background colour of each cell.
std::string BackgroundRow(int y);
