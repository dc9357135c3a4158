// The keyboard line entry: an echoed, editable line typed at the cursor.
#pragma once

#include <span>

#include "support/text/short_string.h"

// Reads a line of at most 126 characters, ended by Enter, which moves the
// cursor to column 1 of the next row. The entry stands in its row from the
// cursor to the window's right edge, never beyond: a longer one shows the part
// around the place where keys go in. Left, Right, Home and End move that
// place, Backspace and Ctrl-S take back the character before it, Delete the
// one at it, Esc and Ctrl-A the whole entry; Ctrl-D and Ctrl-F bring back one
// character or the rest of the previous entry at the entry's end. Tab puts the
// next of the choices into the entry in place of what it holds, and Shift-Tab
// the one before, going round at either end; without choices both are
// ignored. Other control keys and keys without a character are ignored.
//
// The characters are taken in the coding TypedCoding names (at most 255
// bytes of them in UTF-8), from the keyboard's UTF-8 where it types that: a
// character the document's code page cannot hold is ignored, as are bytes
// that make no character.
void ReadLine(ShortStr& line, std::span<const ShortStr> choices = {});

// Forgets the previous entry (between tests).
void ResetLineEntry();
