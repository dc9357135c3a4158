// Box outlines drawn with the code-page-437 line and block characters.
#pragma once

#include <cstdint>

// Eleven styles of eight characters: top-left, top, top-right, left, right,
// bottom-left, bottom, bottom-right.
extern const char FrameStyles[11][8];

// Draws the outline of columns x1 to x2 - 1 and rows y1 to y2 of the window in
// the current attribute, leaving the inside untouched and the cursor at (x2, y2).
void DrawFrame(int x1, int y1, int x2, int y2, uint8_t style);
