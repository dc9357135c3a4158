#include "support/console.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "support/ascii.h"
#include "support/end_of_run.h"
#include "support/error_numbers.h"
#include "support/signals.h"
#include "support/syscalls.h"
#include "support/visible_text.h"

namespace {

void DrawNothing() {}
void BeepNothing() {}
void CloseNothing(bool) {}

// Without a display there is no keyboard either: a key wait is an input that
// has ended.
int NoKey() {
  RunError(kErrDiskRead, "reading a key: the input ended");
}

const ConsoleBackend NoDisplay = {DrawNothing, DrawNothing, NoKey, BeepNothing, CloseNothing};

constexpr int kLineEntryLimit = 126;
// What ReadKey returns for a key without a character; its scan code follows.
constexpr uint8_t kKeyWithoutChar = 0;
constexpr int64_t kShowIntervalNs = 30'000'000;

Cell Screen[kScreenRows][kScreenCols];
// The window and the cursor, in absolute 1-based screen positions.
int WinLeft = 1, WinTop = 1, WinRight = kScreenCols, WinBottom = kScreenRows;
int CurX = 1, CurY = 1;
int PendingScanCode = -1;
bool Open = false;
int64_t LastShownNs = 0;
ShortStr PreviousEntry;

Cell& At(int x, int y) {
  return Screen[y - 1][x - 1];
}

void BlankRow(int y, int from_x) {
  for (int x = from_x; x <= WinRight; ++x) At(x, y) = {' ', TextAttr};
}

void ScrollWindowUp() {
  for (int y = WinTop; y < WinBottom; ++y)
    std::memcpy(&At(WinLeft, y), &At(WinLeft, y + 1), sizeof(Cell) * (WinRight - WinLeft + 1));
  BlankRow(WinBottom, WinLeft);
}

void LineFeed() {
  if (CurY < WinBottom)
    ++CurY;
  else
    ScrollWindowUp();
}

// Shows c's glyph in the cursor cell and advances, wrapping.
void PutGlyph(uint8_t c) {
  At(CurX, CurY) = {c, TextAttr};
  if (++CurX > WinRight) {
    CurX = WinLeft;
    LineFeed();
  }
}

void PutByte(uint8_t c) {
  switch (c) {
    case kBell:
      if (Open) Backend->beep();
      return;
    case kBackspace:
      if (CurX > WinLeft) --CurX;
      return;
    case kLineFeed:
      LineFeed();
      return;
    case kCarriageReturn:
      CurX = WinLeft;
      return;
  }
  PutGlyph(c);
}

// Outside the full screen (the start-up messages before it is opened, the
// report after it is closed), writes are plain text on standard output with
// the system's own line end; any other control byte is shown as an escape.
void WritePlain(std::string_view s) {
  std::string text;
  for (;;) {
    size_t line_end = s.find("\r\n");
    text += VisibleText(s.substr(0, line_end));
    if (line_end == std::string_view::npos) break;
    text += '\n';
    s.remove_prefix(line_end + 2);
  }
  Sys.write(1, text.data(), text.size());
}

int64_t NowNs() {
  struct timespec ts = {};
  Sys.clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

int NextKey() {
  ShowScreen();
  return Backend->read_key();
}

// Takes back the last echoed character, across a wrap to the row above.
void EraseEchoedChar() {
  if (CurX > WinLeft) {
    --CurX;
  } else if (CurY > WinTop) {
    --CurY;
    CurX = WinRight;
  }
  At(CurX, CurY) = {' ', TextAttr};
}

void AppendEntry(ShortStr& line, char c) {
  if (line.len >= kLineEntryLimit) return;
  AppendChar(line, c);
  PutByte(static_cast<uint8_t>(c));
}

std::string CloseScreenAtRunEnd(bool keep_screen) {
  CloseScreen(keep_screen);
  return {};
}

void EraseEntry(ShortStr& line) {
  while (line.len > 0) {
    --line.len;
    EraseEchoedChar();
  }
}

// Replaces the entry with the choice step places on from the one taken last;
// the first step forward takes the first choice, the first step back the last.
void TakeChoice(ShortStr& line, std::span<const ShortStr> choices, int& chosen, int step) {
  if (choices.empty()) return;
  const int count = static_cast<int>(choices.size());
  chosen = chosen < 0 ? (step > 0 ? 0 : count - 1) : (chosen + step + count) % count;
  EraseEntry(line);
  for (char c : choices[chosen].View()) AppendEntry(line, c);
}

}  // namespace

const ConsoleBackend* Backend = &NoDisplay;
uint8_t TextAttr = 7;

void ResetConsole() {
  for (auto& row : Screen)
    for (auto& cell : row) cell = {' ', 7};
  TextAttr = 7;
  WinLeft = WinTop = 1;
  WinRight = kScreenCols;
  WinBottom = kScreenRows;
  CurX = CurY = 1;
  PendingScanCode = -1;
  Open = false;
  LastShownNs = 0;
  PreviousEntry.len = 0;
  Backend = &NoDisplay;
}

void OpenScreen() {
  if (Open) return;
  Backend->open();
  Open = true;
  AtRunEnd(CloseScreenAtRunEnd);
}

void CloseScreen(bool keep_screen) {
  if (!Open) return;
  Open = false;
  Backend->close(keep_screen);
}

void Window(int x1, int y1, int x2, int y2) {
  if (x1 < 1 || x1 > x2 || x2 > kScreenCols || y1 < 1 || y1 > y2 || y2 > kScreenRows) return;
  WinLeft = x1;
  WinTop = y1;
  WinRight = x2;
  WinBottom = y2;
  CurX = x1;
  CurY = y1;
}

void GotoXY(int x, int y) {
  if (x < 1 || y < 1 || x > WinRight - WinLeft + 1 || y > WinBottom - WinTop + 1) return;
  CurX = WinLeft + x - 1;
  CurY = WinTop + y - 1;
}

int WhereX() {
  return CurX - WinLeft + 1;
}
int WhereY() {
  return CurY - WinTop + 1;
}

void ClrScr() {
  for (int y = WinTop; y <= WinBottom; ++y) BlankRow(y, WinLeft);
  CurX = WinLeft;
  CurY = WinTop;
}

void ClrEol() {
  BlankRow(CurY, CurX);
}

void TextColor(int c) {
  TextAttr = static_cast<uint8_t>((TextAttr & 0x70) | (c & 15) | (c >= 16 ? 0x80 : 0));
}

void TextBackground(int c) {
  TextAttr = static_cast<uint8_t>((TextAttr & 0x8F) | ((c & 7) << 4));
}
void LowVideo() {
  TextAttr &= ~8;
}
void HighVideo() {
  TextAttr |= 8;
}

void Write(std::string_view s) {
  if (!Open) return WritePlain(s);
  for (char c : s) PutByte(static_cast<uint8_t>(c));
}

void WriteDocumentText(std::string_view s) {
  if (!Open) return WritePlain(s);
  for (char c : s) {
    if (c == kCarriageReturn)
      PutGlyph(static_cast<uint8_t>(c));
    else
      PutByte(static_cast<uint8_t>(c));
  }
}

void WriteChar(char c) {
  Write(std::string_view(&c, 1));
}

void WriteInt(int64_t value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), ' ');
  Write(digits);
}

void WriteLn(std::string_view s) {
  Write(s);
  Write("\r\n");
}

uint8_t ReadKey() {
  if (PendingScanCode >= 0) {
    uint8_t scan = static_cast<uint8_t>(PendingScanCode);
    PendingScanCode = -1;
    return scan;
  }
  int key = NextKey();
  if (key >= kExtendedKey) {
    PendingScanCode = (key - kExtendedKey) & 0xFF;
    return kKeyWithoutChar;
  }
  return static_cast<uint8_t>(key);
}

// Ctrl-S and Ctrl-D are the classic line editor's left and right: the one
// takes a character back, the other copies one from the previous entry, as
// Ctrl-F copies the rest of it. Ctrl-A and Esc erase the whole entry.
void ReadLine(ShortStr& line, std::span<const ShortStr> choices) {
  line.len = 0;
  int chosen = -1;  // the choice last put into the entry, or none yet
  for (;;) {
    uint8_t c = ReadKey();
    switch (c) {
      case kKeyWithoutChar:
        // Of the keys without a character only Shift-Tab means something here.
        if (ReadKey() == kScanShiftTab) TakeChoice(line, choices, chosen, -1);
        break;
      case kTab:
        TakeChoice(line, choices, chosen, 1);
        break;
      case kBackspace:
      case Ctrl('S'):
      case kDelete:
        if (line.len > 0) {
          --line.len;
          EraseEchoedChar();
        }
        break;
      case Ctrl('A'):
      case kEscape:
        EraseEntry(line);
        break;
      case Ctrl('D'):
        if (line.len < PreviousEntry.len) AppendEntry(line, PreviousEntry.text[line.len]);
        break;
      case Ctrl('F'):
        while (line.len < PreviousEntry.len && line.len < kLineEntryLimit)
          AppendEntry(line, PreviousEntry.text[line.len]);
        break;
      case kLineFeed:
      case kCarriageReturn:
        PreviousEntry = line;
        WriteLn();
        return;
      default:
        if (c >= kFirstPrintable) AppendEntry(line, static_cast<char>(c));
    }
  }
}

void ShowScreen() {
  CheckInterrupt();
  if (!Open) return;
  Backend->flush();
  LastShownNs = NowNs();
}

void ShowScreenSoon() {
  if (NowNs() - LastShownNs >= kShowIntervalNs) ShowScreen();
}

const Cell& ScreenCell(int col, int row) {
  return At(col, row);
}
int CursorColumn() {
  return CurX;
}
int CursorRow() {
  return CurY;
}
