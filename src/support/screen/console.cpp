#include "support/screen/console.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <string>

#include "support/platform/end_of_run.h"
#include "support/platform/error_numbers.h"
#include "support/platform/signals.h"
#include "support/platform/syscalls.h"
#include "support/text/ascii.h"
#include "support/text/unicode.h"
#include "support/text/utf8.h"
#include "support/text/visible_text.h"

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

constexpr int64_t kShowIntervalNs = 30'000'000;

// Everything the console keeps but the backend and the attribute.
struct ConsoleState {
  Cell screen[kScreenRows][kScreenCols];
  // The window and the cursor, in absolute 1-based screen positions.
  int win_left = 1, win_top = 1, win_right = kScreenCols, win_bottom = kScreenRows;
  int cur_x = 1, cur_y = 1;
  int pending_scan_code = -1;
  bool open = false;
  int64_t last_shown_ns = 0;
  // Whether a wide character has been written since the screen was reset:
  // until one is, no cell is half of one, and writes need not look.
  bool wide_written = false;
  // The coding of the text the document gives the screen and the line entry,
  // whether that text is ASCII alone, and how the keyboard's bytes come.
  TextCoding shown_coding = TextCoding::kCodePage;
  bool ascii_text = false;
  TextCoding keyboard_coding = TextCoding::kCodePage;
  // Where the plain writes go: standard output, or standard error in a run
  // whose standard output is data.
  int plain_output = 1;
};
ConsoleState Console;

Cell& At(int x, int y) {
  return Console.screen[y - 1][x - 1];
}

// Blanks the wide character whose halves lie in columns x - 1 and x, if any.
void BreakWideAcross(int x, int y) {
  if (x > kScreenCols || At(x, y).ch != kRightHalf) return;
  At(x - 1, y) = {' ', 0, At(x - 1, y).attr};
  At(x, y) = {' ', 0, At(x, y).attr};
}

// Before the cell at x is written: a wide character it is half of goes.
void BreakWideAt(int x, int y) {
  if (!Console.wide_written) return;
  BreakWideAcross(x, y);
  BreakWideAcross(x + 1, y);
}

// Before the window's columns of row y change on their own: a wide character
// that the window's edges cut goes.
void BreakWideAtEdges(int y) {
  if (!Console.wide_written) return;
  BreakWideAcross(Console.win_left, y);
  BreakWideAcross(Console.win_right + 1, y);
}

void BlankRow(int y, int from_x) {
  if (Console.wide_written) {
    BreakWideAcross(from_x, y);
    BreakWideAcross(Console.win_right + 1, y);
  }
  for (int x = from_x; x <= Console.win_right; ++x) At(x, y) = {' ', 0, TextAttr};
}

void ScrollWindowUp() {
  for (int y = Console.win_top; y <= Console.win_bottom; ++y) BreakWideAtEdges(y);
  for (int y = Console.win_top; y < Console.win_bottom; ++y)
    std::memcpy(&At(Console.win_left, y), &At(Console.win_left, y + 1),
                sizeof(Cell) * (Console.win_right - Console.win_left + 1));
  BlankRow(Console.win_bottom, Console.win_left);
}

void LineFeed() {
  if (Console.cur_y < Console.win_bottom)
    ++Console.cur_y;
  else
    ScrollWindowUp();
}

// Inlined, as the two below: every character written to the screen passes
// through them, and the calls cost more than the work.
[[gnu::always_inline]] inline void StoreCell(char32_t ch) {
  BreakWideAt(Console.cur_x, Console.cur_y);
  At(Console.cur_x, Console.cur_y) = {ch, 0, TextAttr};
}

[[gnu::always_inline]] inline void AdvanceCursor() {
  if (++Console.cur_x > Console.win_right) {
    Console.cur_x = Console.win_left;
    LineFeed();
  }
}

// Shows ch in the cursor cell and advances, wrapping.
[[gnu::always_inline]] inline void PutGlyph(char32_t ch) {
  StoreCell(ch);
  AdvanceCursor();
}

void PutByte(uint8_t c) {
  switch (c) {
    case kBell:
      if (Console.open) Backend->beep();
      return;
    case kBackspace:
      if (Console.cur_x > Console.win_left) --Console.cur_x;
      return;
    case kLineFeed:
      LineFeed();
      return;
    case kCarriageReturn:
      Console.cur_x = Console.win_left;
      return;
  }
  PutGlyph(c);
}

// A byte of the document's text: a CR, which in a line is content, shows as
// its glyph instead of moving the cursor.
void PutDocumentByte(uint8_t c) {
  if (c == kCarriageReturn)
    PutGlyph(c);
  else
    PutByte(c);
}

// A character two cells wide; one that would not fit before the window's
// right edge goes to the next row, after a blank. Returns the cells the
// cursor advanced.
int PutWideCharacter(char32_t c) {
  // No window is one column wide on the program's screens; a blank stands for
  // the character there rather than half of it.
  if (Console.win_left == Console.win_right) {
    PutByte(' ');
    return 1;
  }
  int padding = 0;
  if (Console.cur_x == Console.win_right) {
    PutByte(' ');
    padding = 1;
  }
  BreakWideAt(Console.cur_x, Console.cur_y);
  BreakWideAt(Console.cur_x + 1, Console.cur_y);
  Console.wide_written = true;
  At(Console.cur_x, Console.cur_y) = {kUnicodeCell + c, 0, TextAttr};
  At(Console.cur_x + 1, Console.cur_y) = {kRightHalf, 0, TextAttr};
  ++Console.cur_x;
  AdvanceCursor();
  return padding + 2;
}

// The cell a combining mark goes with: the one before the cursor, across a
// wrap, and the left half of a wide character; null at the window's start.
Cell* CellBeforeCursor() {
  int x = Console.cur_x - 1, y = Console.cur_y;
  if (x < Console.win_left) {
    if (y == Console.win_top) return nullptr;
    x = Console.win_right;
    --y;
  }
  if (At(x, y).ch == kRightHalf) --x;
  return &At(x, y);
}

void PutMark(char32_t c) {
  Cell* cell = CellBeforeCursor();
  if (cell && cell->mark == 0) cell->mark = c;
}

// Writes one character of a UTF-8 document's text; returns the cells the
// cursor advanced.
int PutUtf8Character(const Utf8Char& ch) {
  if (ch.c < 0x80 || !ch.valid) {
    PutDocumentByte(static_cast<uint8_t>(ch.c));
    return 1;
  }
  switch (CellsOf(ch.c)) {
    case 0:
      if (Combines(ch.c)) PutMark(ch.c);
      return 0;
    case 1:
      PutGlyph(kUnicodeCell + ch.c);
      return 1;
    default:
      return PutWideCharacter(ch.c);
  }
}

void PutUtf8Text(std::string_view s) {
  for (size_t pos = 0; pos < s.size();) {
    const Utf8Char ch = DecodeUtf8(s, pos);
    PutUtf8Character(ch);
    pos += ch.length;
  }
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
  if (!WriteAll(Console.plain_output, text.data(), text.size()))
    NoteFailedConsoleWrite(LastErrorNumber(false));
}

int64_t NowNs() {
  struct timespec ts = {};
  Sys.clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

int NextKey() {
  ShowScreen();
  const int key = Backend->read_key();
  RestartShowInterval();
  return key;
}

std::string CloseScreenAtRunEnd(bool keep_screen) {
  CloseScreen(keep_screen);
  return {};
}

bool MovesCursorOrSounds(uint8_t c) {
  return c == kBell || c == kBackspace || c == kLineFeed || c == kCarriageReturn;
}

// The first bytes of s that show as glyphs in the cursor's row, up to the
// window's right edge: stored in one pass, they cost far less than a byte at a
// time, and the counts rows are rewritten thousands of times in a run. None
// while a wide character may be on the screen, which each cell must look for.
size_t GlyphsInRow(std::string_view s) {
  if (Console.wide_written) return 0;
  const size_t room =
      std::min(s.size(), static_cast<size_t>(Console.win_right - Console.cur_x + 1));
  size_t n = 0;
  while (n < room && !MovesCursorOrSounds(static_cast<uint8_t>(s[n]))) ++n;
  return n;
}

void StoreGlyphsInRow(std::string_view glyphs) {
  Cell* cell = &At(Console.cur_x, Console.cur_y);
  for (char c : glyphs) *cell++ = {static_cast<uint8_t>(c), 0, TextAttr};
  Console.cur_x += static_cast<int>(glyphs.size()) - 1;
  AdvanceCursor();
}

}  // namespace

const ConsoleBackend* Backend = &NoDisplay;
uint8_t TextAttr = 7;

void SetConsoleCoding(TextCoding coding, bool ascii_text) {
  Console.shown_coding = coding;
  Console.ascii_text = ascii_text;
}

void SetKeyboardCoding(TextCoding coding) {
  Console.keyboard_coding = coding;
}

TextCoding KeyboardCoding() {
  return Console.keyboard_coding;
}

TextCoding TypedCoding() {
  if (Console.ascii_text && Console.keyboard_coding == TextCoding::kUtf8) return TextCoding::kUtf8;
  return Console.shown_coding;
}

void ResetConsole() {
  Console = {};
  Backend = &NoDisplay;
  TextAttr = 7;
}

void SendPlainWritesToStandardError() {
  Console.plain_output = 2;
}

bool WriteStandardOutput(std::string_view data) {
  if (WriteAll(1, data.data(), data.size())) return true;
  // A reader that has gone (head, once it has its lines) wants no more: the
  // run ends as the pipe's signal, which the run ignores, would have ended it.
  if (errno == EPIPE) EndRunBySignal(SIGPIPE);
  return false;
}

void OpenScreen() {
  if (Console.open) return;
  Backend->open();
  Console.open = true;
  RestartShowInterval();
  AtRunEnd(CloseScreenAtRunEnd);
}

void CloseScreen(bool keep_screen) {
  if (!Console.open) return;
  Console.open = false;
  Backend->close(keep_screen);
}

void Window(int x1, int y1, int x2, int y2) {
  if (x1 < 1 || x1 > x2 || x2 > kScreenCols || y1 < 1 || y1 > y2 || y2 > kScreenRows) return;
  Console.win_left = x1;
  Console.win_top = y1;
  Console.win_right = x2;
  Console.win_bottom = y2;
  Console.cur_x = x1;
  Console.cur_y = y1;
}

void GotoXY(int x, int y) {
  if (x < 1 || y < 1 || x > Console.win_right - Console.win_left + 1 ||
      y > Console.win_bottom - Console.win_top + 1)
    return;
  Console.cur_x = Console.win_left + x - 1;
  Console.cur_y = Console.win_top + y - 1;
}

int WindowWidth() {
  return Console.win_right - Console.win_left + 1;
}

int WhereX() {
  return Console.cur_x - Console.win_left + 1;
}
int WhereY() {
  return Console.cur_y - Console.win_top + 1;
}

void ClrScr() {
  for (int y = Console.win_top; y <= Console.win_bottom; ++y) BlankRow(y, Console.win_left);
  Console.cur_x = Console.win_left;
  Console.cur_y = Console.win_top;
}

void ClrEol() {
  BlankRow(Console.cur_y, Console.cur_x);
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
  if (!Console.open) return WritePlain(s);
  while (!s.empty()) {
    const size_t glyphs = GlyphsInRow(s);
    if (glyphs) {
      StoreGlyphsInRow(s.substr(0, glyphs));
      s.remove_prefix(glyphs);
    } else {
      PutByte(static_cast<uint8_t>(s[0]));
      s.remove_prefix(1);
    }
  }
}

void WriteDocumentText(std::string_view s) {
  if (!Console.open) return WritePlain(s);
  if (TypedCoding() == TextCoding::kCodePage) {
    for (char c : s) PutDocumentByte(static_cast<uint8_t>(c));
    return;
  }
  PutUtf8Text(s);
}

void WriteName(std::string_view name) {
  if (!Console.open) return WritePlain(name);
  if (CodingOfName(name) == TextCoding::kCodePage) {
    for (char c : name) PutGlyph(static_cast<uint8_t>(c));
    return;
  }
  PutUtf8Text(name);
}

void WriteChar(char c) {
  Write(std::string_view(&c, 1));
}

// The counts are rewritten thousands of times in a run: formatted on the
// stack, not in a string.
void WriteInt(int64_t value, int width) {
  constexpr std::string_view kBlanks = "                ";
  char digits[24];
  const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  size_t pad = std::max<ptrdiff_t>(width - (end - digits), 0);
  for (; pad > kBlanks.size(); pad -= kBlanks.size()) Write(kBlanks);
  Write(kBlanks.substr(0, pad));
  Write(std::string_view(digits, end - digits));
}

void WriteLn(std::string_view s) {
  Write(s);
  Write("\r\n");
}

uint8_t ReadKey() {
  if (Console.pending_scan_code >= 0) {
    uint8_t scan = static_cast<uint8_t>(Console.pending_scan_code);
    Console.pending_scan_code = -1;
    return scan;
  }
  int key = NextKey();
  if (key >= kExtendedKey) {
    Console.pending_scan_code = (key - kExtendedKey) & 0xFF;
    return kKeyWithoutChar;
  }
  return static_cast<uint8_t>(key);
}

void ShowScreen() {
  CheckInterrupt();
  if (!Console.open) return;
  Backend->flush();
  Console.last_shown_ns = NowNs();
}

// Progress is first shown once the work has gone on for an interval: a
// screen that the next one replaces sooner is never seen, and is not sent.
void RestartShowInterval() {
  Console.last_shown_ns = NowNs();
}

void ShowScreenSoon() {
  if (NowNs() - Console.last_shown_ns >= kShowIntervalNs) ShowScreen();
}

const Cell& ScreenCell(int col, int row) {
  return At(col, row);
}
int CursorColumn() {
  return Console.cur_x;
}
int CursorRow() {
  return Console.cur_y;
}
