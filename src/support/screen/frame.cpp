/*
 * Draws box outlines by writing strings of glyphs at the cursor in the current attribute.
 * DrawFrame takes a style's row of the table and writes top, left side, right side and bottom in
 * turn; DrawCountsBox builds on it, setting window and colours around the call, so their order
 * matters.
 */
#include "support/screen/frame.h"

#include <string>

#include "support/text/utf8.h"

// Indexed by FrameStyle, so the rows must stay in the enum's order.
const char FrameStyles[kFrameStyleCount][8] = {
    {'\x20', '\x20', '\x20', '\x20', '\x20', '\x20', '\x20', '\x20'},
    {'\xDA', '\xC4', '\xBF', '\xB3', '\xB3', '\xC0', '\xC4', '\xD9'},
    {'\xC9', '\xCD', '\xBB', '\xBA', '\xBA', '\xC8', '\xCD', '\xBC'},
    {'\xD5', '\xCD', '\xB8', '\xB3', '\xB3', '\xD4', '\xCD', '\xBE'},
    {'\xCC', '\xCD', '\xBB', '\xBA', '\xBA', '\xC8', '\xCD', '\xBC'},
    {'\xDB', '\xDB', '\xDB', '\xDB', '\xDB', '\xDB', '\xDB', '\xDB'},
    {'\xDB', '\xDF', '\xDB', '\xDB', '\xDB', '\xDB', '\xDC', '\xDB'},
    {'\xDE', '\xDF', '\xDD', '\xDE', '\xDD', '\xDE', '\xDC', '\xDD'},
    {'\xB0', '\xB0', '\xB0', '\xB0', '\xB0', '\xB0', '\xB0', '\xB0'},
    {'\xB1', '\xB1', '\xB1', '\xB1', '\xB1', '\xB1', '\xB1', '\xB1'},
    {'\xB2', '\xB2', '\xB2', '\xB2', '\xB2', '\xB2', '\xB2', '\xB2'},
};

namespace {

// A frame as high as the screen needs 25 - 1 - 1 = 23.
constexpr int kMaxSideRows = 26;

// Needs width of at least 2: a negative count would turn into a huge size.
std::string HorizontalLine(char left, char middle, char right, int width) {
  return left + std::string(width - 2, middle) + right;
}

// A side is one write: each row's character followed by a backspace and a
// line feed, which bring the cursor back under it one row lower.
std::string Side(char c, int rows) {
  std::string side;
  for (int i = 0; i < rows && i < kMaxSideRows; ++i) side += {c, '\b', '\n'};
  return side;
}

}  // namespace

void DrawFrame(const Rect& outline, FrameStyle style) {
  const char* c = FrameStyles[style];
  const auto [x1, y1, x2, y2] = outline;
  // Column x2 is left out: x1 = 1 and x2 = 11 give 10 columns, the right side standing in column
  // 10.
  const int width = x2 - x1;
  const int side_rows = y2 - y1 - 1;
  GotoXY(x1, y1);
  Write(HorizontalLine(c[0], c[1], c[2], width));
  GotoXY(x1, y1 + 1);
  Write(Side(c[3], side_rows));
  GotoXY(x2 - 1, y1 + 1);
  Write(Side(c[4], side_rows));
  GotoXY(x1, y2);
  Write(HorizontalLine(c[5], c[6], c[7], width));
}

void DrawCountsBox(const Box& box, std::string_view heading, std::string_view name,
                   std::string_view column_heads) {
  LowVideo();
  // DrawFrame's positions are relative to the window, so the full screen must be set first.
  Window(kFullScreen);
  DrawFrame(box.frame, kFrameDoubleAcross);
  Window(box.inside);
  HighVideo();
  WriteLn();
  Write(heading);
  // The row's last cell stays free: a heading that filled it would wrap.
  const size_t room = static_cast<size_t>(WindowWidth()) - heading.size() - 2;
  WriteName(FittedName(name, room));
  WriteLn(":");
  WriteLn();
  TextColor(kLightGreen);
  WriteLn(column_heads);
  TextColor(kYellow);
}
