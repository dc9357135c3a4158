// A small program for the terminal's end-to-end tests: it shows a test card
// through the real console and terminal and echoes every key it reads as
// numbers. Keys: 'q' ends the run normally, 'e' with a run-time error, 'w'
// after work that reads no key; 'x' changes one cell and 'n' nothing, and
// neither is echoed. With PROBE_IGNORE_HANGUP set it ignores SIGHUP.
#include "e2e/terminal_probe.h"

#include <signal.h>
#include <stdlib.h>

#include "support/platform/end_of_run.h"
#include "support/platform/error_numbers.h"
#include "support/platform/signals.h"
#include "support/platform/syscalls.h"
#include "support/screen/console.h"
#include "support/screen/idle_wait.h"
#include "support/terminal/terminal.h"

namespace {

// Rows 1-8: all bytes, 32 a row. Rows 10-17: 'X' in foreground 0-15 (columns
// 1-16) on background 0-7 (one row each). Row 18: blinking white on black.
// Row 19: the UTF-8 text.
void DrawCard() {
  for (int b = 0; b < 256; ++b) {
    GotoXY(b % 32 + 1, b / 32 + 1);
    WriteChar(CardByte(b));
  }
  for (int bg = 0; bg < 8; ++bg) {
    GotoXY(1, 10 + bg);
    TextBackground(bg);
    for (int fg = 0; fg < 16; ++fg) {
      TextColor(fg);
      WriteChar('X');
    }
  }
  TextBackground(0);
  TextColor(15 + 16);
  GotoXY(1, 18);
  Write("B");
  TextColor(7);
  GotoXY(1, kUtf8Row);
  SetConsoleCoding(TextCoding::kUtf8);
  WriteDocumentText(kUtf8Text);
  GotoXY(1, kKeyRow);
  Write("keys:");
}

// About three seconds of work that reads no key, then the normal end.
[[noreturn]] void WorkWithoutKeys() {
  GotoXY(1, kWorkRow);
  Write("working");
  for (int i = 0; i < 300; ++i) IdleWait(10);
  CloseScreen(false);
  Halt(0);
}

// Echoes each key's number after the ones before, then puts the cursor back.
void EchoKeys() {
  int x = 7;
  for (;;) {
    uint8_t key = ReadKey();
    if (key == 'q') {
      CloseScreen(false);
      Halt(0);
    }
    if (key == 'e') RunError(kErrDiskWrite, "the probe");
    if (key == 'w') WorkWithoutKeys();
    if (key == 'n') continue;
    if (key == 'x') {
      GotoXY(kOneCellCol, kOneCellRow);
      WriteChar(ScreenCell(kOneCellCol, kOneCellRow).ch == 'X' ? 'Y' : 'X');
      GotoXY(kCursorCol, kCursorRow);
      continue;
    }
    GotoXY(x, kKeyRow);
    WriteInt(key);
    Write(" ");
    x = WhereX();
    GotoXY(kCursorCol, kCursorRow);
  }
}

}  // namespace

int main() {
  Sys = RealSyscalls;
  ResetConsole();
  UseTerminal();
  InstallSignalHandlers();
  if (getenv("PROBE_IGNORE_HANGUP")) signal(SIGHUP, SIG_IGN);
  OpenScreen();
  DrawCard();
  GotoXY(kCursorCol, kCursorRow);
  EchoKeys();
}
