#include "support/terminal/terminal.h"

#define NCURSES_NOMACROS
#include <curses.h>
#include <errno.h>
#include <langinfo.h>
#include <locale.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>
#include <wchar.h>

#include <algorithm>
#include <string>

#include "support/platform/command_line.h"
#include "support/platform/end_of_run.h"
#include "support/platform/error_numbers.h"
#include "support/platform/signals.h"
#include "support/platform/syscalls.h"
#include "support/screen/console.h"
#include "support/text/ascii.h"
#include "support/text/cp437.h"
#include "support/text/utf8.h"

namespace {

constexpr int kEscDelayMs = 25;
constexpr int kHangupGraceTicks = 10;  // of 10 ms
// The screen's last row is the bottom border and its notice: a terminal of
// 24 rows, the most common size, shows everything else.
constexpr int kLeastRows = kScreenRows - 1;
constexpr wchar_t kReplacementCharacter = 0xFFFD;

// The terminal's colour numbers of the console's eight base colours, which
// come in a different order.
constexpr short kTerminalColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                      COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

struct KeyCode {
  int curses_key;
  uint8_t scan_code;
};

constexpr KeyCode kKeyCodes[] = {
    {KEY_UP, kScanUp},       {KEY_DOWN, kScanDown},  {KEY_LEFT, kScanLeft},
    {KEY_RIGHT, kScanRight}, {KEY_HOME, kScanHome},  {KEY_END, kScanEnd},
    {KEY_PPAGE, kScanPgUp},  {KEY_NPAGE, kScanPgDn}, {KEY_IC, kScanIns},
    {KEY_DC, kScanDel},      {KEY_A1, kScanHome},    {KEY_C1, kScanEnd},
    {KEY_A3, kScanPgUp},     {KEY_C3, kScanPgDn},    {KEY_BTAB, kScanShiftTab},
};

// Sequences of the cursor keys in the mode ncurses does not ask for, for
// terminals that send them whatever the keypad mode is; and the keypad's
// Enter in the mode it does ask for, which some descriptions (tmux's) lack.
struct ExtraKey {
  const char* sequence;
  int curses_key;
};
constexpr ExtraKey kExtraKeys[] = {
    {"\033[A", KEY_UP},    {"\033[B", KEY_DOWN}, {"\033[C", KEY_RIGHT}, {"\033[D", KEY_LEFT},
    {"\033OA", KEY_UP},    {"\033OB", KEY_DOWN}, {"\033OC", KEY_RIGHT}, {"\033OD", KEY_LEFT},
    {"\033[H", KEY_HOME},  {"\033[F", KEY_END},  {"\033OH", KEY_HOME},  {"\033OF", KEY_END},
    {"\033[1~", KEY_HOME}, {"\033[4~", KEY_END}, {"\033[Z", KEY_BTAB},  {"\033OM", KEY_ENTER},
};

struct TerminalState {
  SCREEN* screen = nullptr;  // while the terminal is open
  // What a fault puts back from inside its signal handler, where ncurses
  // cannot be called: the terminal's modes from before the run, and the
  // sequences that leave the full screen, show the cursor and end colours.
  struct termios shell_modes = {};
  bool have_shell_modes = false;
  char leave_screen[256] = {};
  size_t leave_screen_length = 0;
  // 16 when the terminal has the bright colours of its own, 8 when they are
  // drawn bold, 0 without colours.
  int colour_count = 0;
  // The colour pairs set up so far: a screen uses a dozen of the 128, and
  // setting up each costs a thousand instructions or more.
  bool pair_ready[128] = {};
  // The cells as last handed to ncurses, so that a flush hands it only the
  // ones changed since: handing it a cell costs far more than comparing
  // one. Not valid until the first flush, and after a repaint.
  Cell handed[kScreenRows][kScreenCols] = {};
  bool handed_valid = false;
  int handed_cursor_col = 0, handed_cursor_row = 0;
};
TerminalState Terminal;

// Whether a locale by that name (as setlocale gives it, or none when the
// user's could not be set) says nothing of the terminal: the C or POSIX
// locale of a container or of a login that sets none, or one not installed.
bool IsUnsetLocale(const char* name) {
  return name == nullptr || strcmp(name, "C") == 0 || strcmp(name, "POSIX") == 0;
}

// ncursesw draws nothing beyond ASCII unless the character type is UTF-8; the
// rest of the program stays in the C locale and handles bytes as bytes.
// The user's own locale tells how the keys' bytes come; where it says
// nothing, they come as UTF-8, as the screen is drawn: typed é would be two
// characters, and a suggestion taken into an ASCII document would be written
// as the code page's byte.
void UseUtf8Characters() {
  const bool unset = IsUnsetLocale(setlocale(LC_CTYPE, ""));
  const bool utf8 = strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  SetKeyboardCoding(utf8 || unset ? TextCoding::kUtf8 : TextCoding::kCodePage);
  if (!utf8) setlocale(LC_CTYPE, "C.UTF-8");
}

// Checked before ncurses starts, so that a refusal leaves the terminal as it
// was. Keys that come from elsewhere would be taken as the decisions of a
// review no one sees; a screen sent elsewhere would leave the user deciding
// blind, and the message saying so goes where the user will see it.
void CheckTerminalType() {
  if (!isatty(fileno(stdin)))
    Refuse("Orthex reads its keys from a terminal; standard input is not one.");
  if (!isatty(fileno(stdout))) {
    ReportRunErrorsAs(kRefused);
    Refuse("Orthex draws its screen on a terminal; standard output is not one.");
  }
  std::string type = GetEnv("TERM");
  const std::string need = "Orthex needs a terminal that can place the cursor; ";
  if (type.empty()) Refuse(need + "TERM is not set.");
  int error = 0;
  if (setupterm(type.c_str(), fileno(stdout), &error) != OK)
    Refuse("Orthex needs a known terminal type; TERM=" + type + " is unknown.");
  const char* cup = tigetstr("cup");
  bool addressable = cup != nullptr && cup != reinterpret_cast<char*>(-1);
  int rows = tigetnum("lines"), cols = tigetnum("cols");
  del_curterm(cur_term);
  if (!addressable) Refuse(need + "TERM=" + type + " cannot.");
  if (rows < kLeastRows || cols < kScreenCols)
    Refuse("Orthex needs 80 columns and 24 rows; this terminal has " + std::to_string(cols) +
           " columns and " + std::to_string(rows) + " rows.");
}

// Colour pair of a foreground and background: pair 0, the terminal's own
// colours, stands for light grey on black, so that the plain screen looks as
// the user's terminal does.
short PairOf(int fg, int bg) {
  return static_cast<short>((bg * Terminal.colour_count + fg) ^ 7);
}

void StartColours() {
  Terminal.colour_count = 0;
  std::fill(std::begin(Terminal.pair_ready), std::end(Terminal.pair_ready), false);
  if (!has_colors() || start_color() != OK || COLORS < 8) return;
  Terminal.colour_count = COLORS >= 16 && COLOR_PAIRS >= 128 ? 16 : 8;
  if (COLOR_PAIRS < 8 * Terminal.colour_count) Terminal.colour_count = 0;
}

// The pair of a foreground and background the terminal can show, set up the
// first time it is asked for.
short PairFor(int fg, int bg) {
  const short pair = PairOf(fg, bg);
  if (pair != 0 && !Terminal.pair_ready[pair]) {
    init_pair(pair, static_cast<short>(kTerminalColour[fg & 7] + (fg & 8)), kTerminalColour[bg]);
    Terminal.pair_ready[pair] = true;
  }
  return pair;
}

// Ctrl-C must end long work too, not only a key wait: the terminal goes on
// turning it into an interrupt signal, while its other signal keys stay plain
// keys (Ctrl-Z suspends through the program, with the screen put away first).
void KeepInterruptKey() {
  struct termios modes;
  if (tcgetattr(fileno(stdin), &modes) != 0) return;
  modes.c_lflag |= ISIG;
  modes.c_cc[VINTR] = kCtrlC;
  modes.c_cc[VQUIT] = _POSIX_VDISABLE;
  modes.c_cc[VSUSP] = _POSIX_VDISABLE;
  tcsetattr(fileno(stdin), TCSANOW, &modes);
  // ncurses puts these modes back after a suspension.
  def_prog_mode();
}

void SetKeyModes() {
  raw();
  KeepInterruptKey();
  noecho();
  nonl();
  meta(stdscr, TRUE);
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  set_escdelay(kEscDelayMs);
  for (const ExtraKey& k : kExtraKeys) define_key(k.sequence, k.curses_key);
}

void AppendCapability(const char* name) {
  const char* text = tigetstr(name);
  if (text == nullptr || text == reinterpret_cast<char*>(-1)) return;
  size_t length = strlen(text);
  if (Terminal.leave_screen_length + length > sizeof Terminal.leave_screen) return;
  memcpy(Terminal.leave_screen + Terminal.leave_screen_length, text, length);
  Terminal.leave_screen_length += length;
}

void RestoreTerminalInHaste() {
  if (Terminal.leave_screen_length > 0)
    Sys.write(fileno(stdout), Terminal.leave_screen, Terminal.leave_screen_length);
  if (Terminal.have_shell_modes) tcsetattr(fileno(stdout), TCSANOW, &Terminal.shell_modes);
}

// Taken once ncurses has read the terminal's description.
void PrepareHastyRestore() {
  Terminal.leave_screen_length = 0;
  for (const char* name : {"sgr0", "cnorm", "rmkx", "rmcup"}) AppendCapability(name);
  SetFatalSignalStep(RestoreTerminalInHaste);
}

void OpenTerminal() {
  UseUtf8Characters();
  CheckTerminalType();
  Terminal.have_shell_modes = tcgetattr(fileno(stdout), &Terminal.shell_modes) == 0;
  Terminal.screen = newterm(nullptr, stdout, stdin);
  if (Terminal.screen == nullptr) Refuse("Orthex cannot start the terminal.");
  PrepareHastyRestore();
  // The screen is always sent whole: keys waiting in the input must not cut
  // a refresh short.
  typeahead(-1);
  SetKeyModes();
  StartColours();
}

// The character a cell shows: its code-page glyph or its own.
char32_t GlyphOf(char32_t ch) {
  if (ch == kRightHalf) return ' ';
  return ch >= kUnicodeCell ? ch - kUnicodeCell : Cp437Glyph(static_cast<uint8_t>(ch));
}

// What the terminal shows for the cell at col: its character, the mark drawn
// over it, and the cells it takes (2 for a wide character, which covers its
// right half). A character the terminal would give other columns than the
// console's cells, or none (a control code), is shown as the replacement
// character, so that the rows keep their places; the right half of a wide
// character shown that way is a blank.
struct Shown {
  wchar_t glyph[3];
  int cells;
};

Shown ShownAt(int col, int row) {
  const Cell& cell = ScreenCell(col, row);
  const bool wide = col < kScreenCols && ScreenCell(col + 1, row).ch == kRightHalf;
  Shown shown = {{static_cast<wchar_t>(GlyphOf(cell.ch)), static_cast<wchar_t>(cell.mark), 0},
                 wide ? 2 : 1};
  if (wcwidth(shown.glyph[0]) != shown.cells) shown = {{kReplacementCharacter, 0, 0}, 1};
  return shown;
}

// The cell at col as ncurses draws it, in drawn; returns the columns it
// takes.
int CellToDraw(int col, int row, cchar_t& drawn) {
  const Cell& cell = ScreenCell(col, row);
  int fg = cell.attr & 15, bg = (cell.attr >> 4) & 7;
  attr_t attrs = (cell.attr & 0x80) ? A_BLINK : A_NORMAL;
  short pair = 0;
  if (Terminal.colour_count > 0) pair = PairFor(fg & (Terminal.colour_count - 1), bg);
  if (Terminal.colour_count < 16 && (fg & 8)) attrs |= A_BOLD;
  const Shown shown = ShownAt(col, row);
  setcchar(&drawn, shown.glyph, attrs, pair, nullptr);
  return shown.cells;
}

// The screen's rows the terminal has room for, from the top.
int ShownRows() {
  return std::min(LINES, kScreenRows);
}

bool SameCell(const Cell& a, const Cell& b) {
  return a.ch == b.ch && a.mark == b.mark && a.attr == b.attr;
}

// Whether the cell at col, or the right half of a wide character there,
// differs from what ncurses was last handed. The cell after a narrow one is
// no part of it: a run that began at the right half of a wide character left
// in place would hand ncurses a blank there, which blanks the character.
bool CellChanged(int col, int row) {
  if (!Terminal.handed_valid) return true;
  if (!SameCell(ScreenCell(col, row), Terminal.handed[row - 1][col - 1])) return true;
  return col < kScreenCols && ScreenCell(col + 1, row).ch == kRightHalf &&
         !SameCell(ScreenCell(col + 1, row), Terminal.handed[row - 1][col]);
}

// Hands ncurses the cells of the row from col on that changed since the last
// flush, in one call (a call for each cell costs several times more); returns
// the column after them.
int HandChangedRun(int col, int row) {
  cchar_t run[kScreenCols];
  int count = 0;
  const int first = col;
  while (col <= kScreenCols && CellChanged(col, row)) {
    const int drawn = CellToDraw(col, row, run[count++]);
    for (int i = 0; i < drawn; ++i)
      Terminal.handed[row - 1][col - 1 + i] = ScreenCell(col + i, row);
    col += drawn;
  }
  mvwadd_wchnstr(stdscr, row - 1, first - 1, run, count);
  return col;
}

// Hands ncurses the cells changed since the last flush; returns whether there
// were any.
bool HandChangedCells() {
  bool changed = false;
  for (int row = 1; row <= ShownRows(); ++row)
    for (int col = 1; col <= kScreenCols;) {
      if (!CellChanged(col, row)) {
        ++col;
        continue;
      }
      col = HandChangedRun(col, row);
      changed = true;
    }
  Terminal.handed_valid = true;
  return changed;
}

bool TooSmallForScreen() {
  return LINES < kLeastRows || COLS < kScreenCols;
}

// A terminal made smaller than the screen during the run shows one line that
// says so, in its middle, in place of a screen cut to pieces; a resize to a
// size large enough repaints the screen whole.
void ShowTooSmall() {
  std::string note = "Orthex needs 80 x 24; this terminal is " + std::to_string(COLS) + " x " +
                     std::to_string(LINES) + ".";
  note.resize(std::min(note.size(), static_cast<size_t>(std::max(COLS, 0))));
  werase(stdscr);
  mvwaddstr(stdscr, LINES / 2, (COLS - static_cast<int>(note.size())) / 2, note.c_str());
  wrefresh(stdscr);
  Terminal.handed_valid = false;
}

// Sends the terminal only what changed: nothing at all when no cell and not
// the cursor did.
void FlushTerminal() {
  if (Terminal.screen == nullptr) return;
  if (TooSmallForScreen()) return ShowTooSmall();
  const bool cells_changed = HandChangedCells();
  if (!cells_changed && Terminal.handed_cursor_col == CursorColumn() &&
      Terminal.handed_cursor_row == CursorRow())
    return;
  Terminal.handed_cursor_col = CursorColumn();
  Terminal.handed_cursor_row = CursorRow();
  wmove(stdscr, CursorRow() - 1, CursorColumn() - 1);
  wrefresh(stdscr);
}

// After a resize or a suspension the terminal's contents are unknown.
void Repaint() {
  clearok(curscr, TRUE);
  Terminal.handed_valid = false;
  Terminal.handed_cursor_col = 0;
  FlushTerminal();
}

void Suspend() {
  endwin();
  raise(SIGTSTP);
  Repaint();
}

// A terminal that goes away ends its input and sends its hangup signal, in
// either order: a short grace lets the signal end the run as a hangup, as the
// shell expects, unless the signal is ignored.
[[noreturn]] void KeyInputEnded() {
  std::string why = errno == 0 ? "the input ended" : LastErrorText();
  const struct timespec tick = {0, 10'000'000};
  for (int i = 0; i < kHangupGraceTicks; ++i) {
    CheckInterrupt();
    Sys.nanosleep(&tick, nullptr);
  }
  RunError(kErrDiskRead, "reading a key: " + why);
}

// The console's key for an ncurses key, or -1 for one to pass over.
int TranslateKey(int key) {
  // A NUL (Ctrl-Space) would pass for the 0 that comes before a scan code.
  if (key == 0) return -1;
  if (key < 256) return key;
  if (key == KEY_BACKSPACE) return 8;
  if (key == KEY_ENTER) return 13;
  if (key >= KEY_F(1) && key <= KEY_F(10)) return kExtendedKey + kScanF1 + (key - KEY_F(1));
  for (const KeyCode& k : kKeyCodes)
    if (k.curses_key == key) return kExtendedKey + k.scan_code;
  if (key == KEY_RESIZE) {
    Repaint();
    return -1;
  }
  return kExtendedKey + kScanUnnamed;
}

// What an Esc is, by what came with it: an Esc alone (nothing came within
// ncurses' escape delay, or another Esc did; a resize stays a key of its
// own); the start of a control sequence (Esc and [ or O, up to a final byte)
// that ncurses could not match, a key the terminal's description lacks, whose
// rest is passed over so that no byte of it is taken for a key of its own; or
// the Esc that Alt puts before the key it is held with, which stays to be
// read next: Alt and M must not count as the command M.
int KeyOfEscape() {
  const int next = wgetch(stdscr);
  if (next == ERR || next == kEscape || next == KEY_RESIZE) {
    if (next != ERR) ungetch(next);
    return kEscape;
  }
  if (next != '[' && next != 'O') {
    ungetch(next);
    return kExtendedKey + kScanAltPrefix;
  }
  for (;;) {
    const int c = wgetch(stdscr);
    if (c == ERR || (c >= '@' && c <= '~')) return kExtendedKey + kScanUnnamed;
    // Not a parameter or intermediate byte: a key of its own after all.
    if (c < ' ' || c > '?') {
      ungetch(c);
      return kExtendedKey + kScanUnnamed;
    }
  }
}

int KeyAfterWait(int key) {
  ReleaseSignalsAfterWait();
  return key;
}

// ncurses reads without waiting; a poll that finds the input ready followed by
// a read that finds nothing means the input has ended or failed. The wait
// sleeps until a key or a signal comes, never looking again on its own.
int NextTerminalKey() {
  HoldSignalsForWait();
  bool ready = false;
  for (;;) {
    errno = 0;
    int key = wgetch(stdscr);
    if (key == kEscape) return KeyAfterWait(KeyOfEscape());
    if (key != ERR) return KeyAfterWait(TranslateKey(key));
    CheckInterrupt();
    // A stop ncurses did not see (SIGSTOP) may have left the terminal to the
    // shell's modes and text.
    if (TakeContinued()) {
      reset_prog_mode();
      Repaint();
    }
    if (ready && errno != EINTR) {
      ReleaseSignalsAfterWait();
      KeyInputEnded();
    }
    ready = WaitForInputOrSignal(fileno(stdin));
  }
}

int ReadTerminalKey() {
  for (;;) {
    int key = NextTerminalKey();
    if (key == kCtrlC) {
      NoteInterrupt(SIGINT);
      CheckInterrupt();
    } else if (key == kCtrlZ) {
      Suspend();
    } else if (key >= 0) {
      return key;
    }
  }
}

void BeepTerminal() {
  if (Terminal.screen != nullptr) beep();
}

// The last screen as plain text, left on the terminal after the program ends.
void WriteScreenAsText() {
  std::string text;
  for (int row = 1; row <= ShownRows(); ++row) {
    std::string line;
    for (int col = 1; col <= kScreenCols;) {
      const Shown shown = ShownAt(col, row);
      for (const wchar_t* c = shown.glyph; *c; ++c) AppendUtf8(line, static_cast<char32_t>(*c));
      col += shown.cells;
    }
    line.erase(line.find_last_not_of(' ') + 1);
    text += line + "\n";
  }
  Sys.write(1, text.data(), text.size());
}

void CloseTerminal(bool keep_screen) {
  if (Terminal.screen == nullptr) return;
  SetFatalSignalStep(nullptr);
  FlushTerminal();
  endwin();
  delscreen(Terminal.screen);
  Terminal.screen = nullptr;
  Terminal.handed_valid = false;
  Terminal.handed_cursor_col = 0;
  if (keep_screen) WriteScreenAsText();
}

const ConsoleBackend TerminalBackend = {OpenTerminal, FlushTerminal, ReadTerminalKey, BeepTerminal,
                                        CloseTerminal};

}  // namespace

void UseTerminal() {
  Backend = &TerminalBackend;
}

void ResetTerminal() {
  CloseTerminal(false);
  Terminal = {};
}

bool InputIsTerminal() {
  return isatty(fileno(stdin));
}

std::string ReadAnswer() {
  std::string answer;
  for (;;) {
    HoldSignalsForWait();
    do CheckInterrupt();
    while (!WaitForInputOrSignal(fileno(stdin)));
    ReleaseSignalsAfterWait();
    char byte;
    if (Sys.read(fileno(stdin), &byte, 1) != 1) {
      Sys.write(fileno(stdout), "\n", 1);
      return "";
    }
    if (byte == '\n') return answer;
    answer += byte;
  }
}
