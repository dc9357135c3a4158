/*
 * Takes the terminal's place with a table of functions that draw nothing, count flushes and take
 * keys from a string, and reads the cells back as text or colour digits. UseFakeConsole resets the
 * console first, then installs the backend and opens the screen.
 */
#include "testkit/fake_console.h"

#include <cstdio>

#include "support/platform/end_of_run.h"
#include "support/platform/error_numbers.h"
#include "support/screen/console.h"
#include "support/text/utf8.h"

namespace {

std::string Keys;
size_t NextKeyIndex = 0;
int Flushes = 0;

void OpenNothing() {}
void CountFlush() {
  ++Flushes;
}
void NoBeep() {}
void CloseNothing(bool) {}

int ScriptedKey() {
  if (NextKeyIndex >= Keys.size()) RunError(kErrDiskRead, "reading a key: no more keys");
  return static_cast<uint8_t>(Keys[NextKeyIndex++]);
}

const ConsoleBackend FakeBackend = {OpenNothing, CountFlush, ScriptedKey, NoBeep, CloseNothing};

std::string RowOf(int y, char (*cell_text)(const Cell&)) {
  std::string row;
  for (int x = 1; x <= kScreenCols; ++x) row += cell_text(ScreenCell(x, y));
  return row;
}

char HexDigit(int v) {
  return "0123456789abcdef"[v & 15];
}

}  // namespace

void UseFakeConsole(std::string_view keys) {
  ResetConsole();
  Backend = &FakeBackend;
  OpenScreen();
  Keys = keys;
  NextKeyIndex = 0;
  // Cleared after OpenScreen, so a flush made while opening does not count.
  Flushes = 0;
}

void UseFakeConsole(std::string_view keys, TextCoding coding) {
  UseFakeConsole(keys);
  SetConsoleCoding(coding);
}

void QueueKeys(std::string_view keys) {
  Keys += keys;
}
size_t KeysLeft() {
  return Keys.size() - NextKeyIndex;
}
int FlushCount() {
  return Flushes;
}

std::string ScreenRow(int y) {
  return ScreenText(1, kScreenCols, y);
}

std::string ScreenText(int x1, int x2, int y) {
  std::string text;
  for (int x = x1; x <= x2; ++x) {
    const Cell& cell = ScreenCell(x, y);
    if (cell.ch == kRightHalf) continue;
    // From kUnicodeCell up a cell holds a code point plus that offset; below it the value is a
    // code-page byte.
    if (cell.ch >= kUnicodeCell)
      AppendUtf8(text, cell.ch - kUnicodeCell);
    else
      text += static_cast<char>(cell.ch);
    if (cell.mark) AppendUtf8(text, cell.mark);
  }
  return text;
}

std::string ForegroundRow(int y) {
  return RowOf(y, [](const Cell& c) { return HexDigit(c.attr & 15); });
}

std::string BackgroundRow(int y) {
  // The mask drops the attribute's top bit: 0x9E gives background 1, and ForegroundRow gives e.
  return RowOf(y, [](const Cell& c) { return HexDigit((c.attr >> 4) & 7); });
}
