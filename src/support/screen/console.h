// The console: a virtual 80 x 25 screen of cells, each a character and an
// attribute byte, with a window, a cursor and a current attribute. Positions
// are 1-based and relative to the window. A backend shows the cells somewhere
// (the terminal, or nothing in tests) and supplies the keys.
#pragma once

#include <cstdint>
#include <string_view>

#include "support/text/utf8.h"

constexpr int kScreenCols = 80;
constexpr int kScreenRows = 25;

// The top-left and bottom-right corners of a part of the screen, 1-based, as
// Window takes them; DrawFrame reads them in the window, its outline ending
// in column x2 - 1.
struct Rect {
  int x1, y1, x2, y2;
};
constexpr Rect kFullScreen = {1, 1, kScreenCols, kScreenRows};

// The colour numbers the screens use.
enum Colour : int {
  kBlack = 0,
  kBlue = 1,
  kLightGrey = 7,
  kLightGreen = 10,
  kLightCyan = 11,
  kLightRed = 12,
  kYellow = 14,
  kWhite = 15,
};

// A cell's character is a code-page-437 byte (0-255), or kUnicodeCell plus a
// character of UTF-8 text beyond ASCII. A character two cells wide stands in
// the left one, and the right one holds kRightHalf; when either half is
// written over or cleared, or a window's edge would cut between them, both
// become blanks. A combining mark written after a character is kept with it
// (the first one; further ones are not shown).
constexpr char32_t kUnicodeCell = 0x200000;  // above every code point
constexpr char32_t kRightHalf = kUnicodeCell - 1;

// Attribute bits: 0-3 foreground (3 = high intensity), 4-6 background, 7 blink.
// A cell starts as a blank, light grey on black.
struct Cell {
  char32_t ch = ' ';
  char32_t mark = 0;  // 0 for none
  uint8_t attr = 7;
};

// A key from a backend: a byte 0-255, or kExtendedKey plus the PC scan code of
// a key that has no character (ReadKey then returns 0 and the scan code).
constexpr int kExtendedKey = 256;
// What ReadKey returns for a key without a character; its scan code follows.
constexpr uint8_t kKeyWithoutChar = 0;

// Scan codes of the keys without a character.
enum ScanCode : uint8_t {
  kScanShiftTab = 15,
  kScanF1 = 59,  // F1 to F10 are 59 to 68
  kScanHome = 71,
  kScanUp = 72,
  kScanPgUp = 73,
  kScanLeft = 75,
  kScanRight = 77,
  kScanEnd = 79,
  kScanDown = 80,
  kScanPgDn = 81,
  kScanIns = 82,
  kScanDel = 83,
  // The Esc a terminal sends at once before a key held with Alt: Alt and M
  // come as this, then M. An Esc pressed alone is the byte 27.
  kScanAltPrefix = 254,
  // A key of the terminal that none of these names: F11 on, a key with Ctrl,
  // Alt or Shift, a sequence the terminal's description lacks.
  kScanUnnamed = 255,
};

// What shows the screen and reads the keys. Every entry must be set.
struct ConsoleBackend {
  // Takes over the display before the screen is first drawn; may end the run
  // with a message when the display cannot show the screen.
  void (*open)();
  // Shows every cell and the cursor as they stand now.
  void (*flush)();
  // Waits for the next key; ends the run through the I/O check when no key
  // can come any more.
  int (*read_key)();
  void (*beep)();
  // Gives the display back; keep_screen leaves the last screen readable.
  void (*close)(bool keep_screen);
};

// The backend in use: at first one that draws nothing and has no keys (a key
// wait ends the run as an ended input does); the start-up installs the
// terminal's, a test its own.
extern const ConsoleBackend* Backend;

// The attribute writes use: 7, light grey on black, at start-up.
extern uint8_t TextAttr;

// Puts the console back to its start-up state: blank light grey on black
// screen, full-screen window, cursor at (1, 1), display not opened, the
// code page, the backend that draws nothing.
void ResetConsole();

// The coding of the document's text, and whether it is ASCII alone: how
// WriteDocumentText shows it and what the line entry takes (the code page
// until told otherwise).
void SetConsoleCoding(TextCoding coding, bool ascii_text = false);
// How the keyboard's bytes come: UTF-8 when the terminal's locale is UTF-8,
// else one byte a character (at first).
void SetKeyboardCoding(TextCoding coding);
TextCoding KeyboardCoding();
// The coding WriteDocumentText shows the document's text in and the line
// entry takes typed text in: the document's own, but UTF-8 for a document of
// ASCII alone when the keyboard types UTF-8, since ASCII is UTF-8 too.
TextCoding TypedCoding();

// Opens the backend's display; writes before it go straight to standard output
// as plain bytes (the start-up messages). Closes it again; every end of the run
// closes it too.
void OpenScreen();
void CloseScreen(bool keep_screen);

// For a run whose standard output is data (the list of unknown words): the
// plain writes go to standard error from now on, and the data is written to
// standard output as it is (false when it cannot be written whole; a reader
// that has gone ends the run as the pipe's signal would).
void SendPlainWritesToStandardError();
bool WriteStandardOutput(std::string_view data);

// Makes columns x1 to x2 and rows y1 to y2 the window, the cursor at its
// top left; a rectangle that is not on the screen leaves all as it was.
void Window(int x1, int y1, int x2, int y2);
inline void Window(const Rect& r) {
  Window(r.x1, r.y1, r.x2, r.y2);
}
void GotoXY(int x, int y);
// The window's width in columns.
int WindowWidth();
int WhereX();
int WhereY();
void ClrScr();
void ClrEol();
void TextColor(int c);
void TextBackground(int c);
void LowVideo();
void HighVideo();

// Writes bytes at the cursor: 7 beeps, 8 backs up (not past column 1), 10 goes
// down a row, 13 to column 1; others are stored and the cursor advances,
// wrapping; moving below the window's bottom row scrolls the window up.
void Write(std::string_view s);
// Writes text of the document's lines. In the code page as Write does, except
// that a CR, which in a line is content, shows as its glyph instead of moving
// the cursor. In UTF-8 (TypedCoding) as its characters, each in
// the cells it takes: a wide one that would not fit before the window's right
// edge goes to the next row, a combining mark stays with the character before
// it, and a byte that is not UTF-8 shows as its code-page glyph.
void WriteDocumentText(std::string_view s);
// Writes a file's or a folder's name: as its characters when it is UTF-8
// (CodingOfName), else as the code page's glyphs; a control code in it shows
// as its glyph and never moves the cursor.
void WriteName(std::string_view name);
void WriteChar(char c);
// Writes a number right-aligned in width columns; a wider number is written whole.
void WriteInt(int64_t value, int width = 0);
// Writes s and then bytes 13 and 10.
void WriteLn(std::string_view s = {});

// Waits for a key and returns its byte; for a key without a character returns
// 0, then its scan code on the next call. The screen is shown first.
uint8_t ReadKey();

// Shows the screen now (before a wait); ShowScreenSoon does so at most every
// 30 ms, for progress figures written during long work, and not before the
// work has gone on for 30 ms since the screen was opened or since the last
// wait for a key or a pause ended (RestartShowInterval).
void ShowScreen();
void ShowScreenSoon();
void RestartShowInterval();

// What the backends read: an absolute cell, and the absolute cursor position.
const Cell& ScreenCell(int col, int row);
int CursorColumn();
int CursorRow();
