// The test card of the terminal probe (tests/e2e/terminal_probe.cpp), as the
// probe draws it and the terminal's end-to-end tests read it back.
#pragma once

// The row of UTF-8 text: accented letters, two wide characters, an emoji, a
// letter with a combining mark and a control code of UTF-8, each in the cells
// the console gave it, then a bar in column 17.
constexpr int kUtf8Row = 19;
constexpr const char* kUtf8Text =
    "caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80 e\xcc\x81 \xc2\x85|";

// The row that shows "keys:" and the number of each key read since.
constexpr int kKeyRow = 22;
// The row that shows "working" while the probe works without reading keys.
constexpr int kWorkRow = 23;
// The cell that the key x changes, from X to Y and back.
constexpr int kOneCellCol = 60, kOneCellRow = 5;
// Where the cursor waits for the next key.
constexpr int kCursorCol = 40, kCursorRow = 20;

// What the card shows for byte b: the bytes the console takes as controls
// cannot be stored in a cell, and show as '.'.
inline char CardByte(int b) {
  return (b == 7 || b == 8 || b == 10 || b == 13) ? '.' : static_cast<char>(b);
}
