// Box outlines drawn with the code-page-437 line and block characters, and the
// framed boxes of counts that the long phases fill.
#pragma once

#include <cstdint>
#include <string_view>

#include "support/screen/console.h"

enum FrameStyle : uint8_t {
  kFrameBlank,  // blanks an outline
  kFrameSingle,
  kFrameDouble,
  kFrameDoubleAcross,  // double top and bottom, single sides
  kFrameDoubleJoinedLeft,
  kFrameSolid,
  kFrameSolidHalves,
  kFrameHalfBlocks,
  kFrameLightShade,
  kFrameMediumShade,
  kFrameDarkShade,
  kFrameStyleCount,
};

// Eight characters a style: top-left, top, top-right, left, right,
// bottom-left, bottom, bottom-right.
extern const char FrameStyles[kFrameStyleCount][8];

// Draws the outline of columns x1 to x2 - 1 and rows y1 to y2 of the window in
// the current attribute, leaving the inside untouched and the cursor at (x2, y2).
void DrawFrame(const Rect& outline, FrameStyle style);

// A framed box: its outline as DrawFrame takes it, and the window inside it.
struct Box {
  Rect frame;
  Rect inside;
};

// Frames the box on the full screen at low intensity, then writes in the box's
// window at high intensity a blank row, the heading (its text, the file's name
// cut at its beginning to fit the row, and ":"), another blank row and the
// column heads in light green; leaves the cursor at the start of the counts row
// below them, in yellow.
void DrawCountsBox(const Box& box, std::string_view heading, std::string_view name,
                   std::string_view column_heads);
