// End-to-end runs: build/orx (or another program) started in a pseudo-terminal
// of 80 x 25 cells, everything it writes fed into libvterm, keys typed as a
// terminal sends them, and the screen, colours, cursor, terminal modes and
// exit code read back.
//
//   OrxOptions options;  // the run works in a new folder of its own
//   options.args = {"LETTER.TXT"};
//   WriteFile(options.dir + "/LETTER.TXT", "Teh cat.\n");
//   CopyDictionary(options.dir);
//   OrxRun run(options);
//   ASSERT_TRUE(run.WaitForText(3, "Teh"));
//   run.Type("i");
//   EXPECT_EQ(run.WaitForExit(), 0);
//
// Files are made with the helpers of testkit/temp_dir.h. Waits have a generous deadline (10 s) and
// never assert on time. Rows and columns are 1-based as on the console. Colours are the console's
// colour numbers (0-15), whether the terminal drew a bright colour as a colour of its own or as
// bold; the terminal's default colours read as 7 on 0.
#pragma once

#include <termios.h>
#include <vterm.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "testkit/temp_dir.h"  // ScopedTempDir, WriteFile, ReadFile

constexpr int kWaitMs = 10000;

// Copies the tests' ORTHEX.DCT, made as the build's is, into dir: every run
// of the program works on a copy of its own.
void CopyDictionary(const std::string& dir);

// Copies the built program into dir, alone; returns the copy's name.
std::string CopyOfProgram(const std::string& dir);

struct OrxOptions {
  std::string program = ORX_BINARY;
  std::vector<std::string> args;  // argv[1] onwards
  // The folders made for the run, removed when the last copy of the options
  // goes: the first is a new one for the working directory, the second the
  // run's cache folder.
  std::vector<std::shared_ptr<const ScopedTempDir>> folders = {
      std::make_shared<const ScopedTempDir>(), std::make_shared<const ScopedTempDir>()};
  std::string dir = folders[0]->path;  // the working directory
  // The whole environment, "NAME=value" each; none of the tests' own.
  std::vector<std::string> env = {"TERM=xterm-256color", "LANG=C.UTF-8", "PATH=/usr/bin:/bin",
                                  "HOME=/tmp", "XDG_CACHE_HOME=" + folders[1]->path};
  // Standard input is a pipe that Type writes to, instead of the terminal.
  bool keys_from_pipe = false;
  // Standard output goes to this file, made anew, instead of the terminal.
  std::string output_file;
  // Whether the terminal has an alternate screen: with one, the screen after
  // the run shows what was there before it, as in a real terminal emulator.
  bool alt_screen = true;
  int rows = 25, cols = 80;
};

// A new folder among the options' folders; returns its path.
std::string NewFolderOf(OrxOptions& options);

// The options of a run on one document, name, made in the run's folder with
// text, and a dictionary beside it: the words given, or without them a copy
// of the tests' ORTHEX.DCT.
OrxOptions DocumentRun(const std::string& name, std::string_view text,
                       std::optional<std::string_view> dictionary = std::nullopt);

// Root writes anywhere, so runs that show what an ordinary user meets take on
// the ids of one (nobody, 65534) through setpriv when the tests run as root;
// run by anyone else, they keep the tests' own user, who is ordinary already.
// The files such a run must write have to be given to that user.
void RunAsOrdinaryUser(OrxOptions& options);
void GiveToOrdinaryUser(const std::string& path);

// Sets or replaces NAME in the options' environment; UnsetEnv removes it.
void SetEnv(OrxOptions& options, std::string_view name, std::string_view value);
void UnsetEnv(OrxOptions& options, std::string_view name);

// The terminal's screen at one moment.
struct ScreenShot {
  struct ShotCell {
    char32_t ch;    // 0 in the right half of a character two cells wide
    char32_t mark;  // a combining mark drawn over ch, or 0
    uint8_t fg, bg;
    bool blink;
  };
  int rows = 0, cols = 0;
  int cursor_row = 1, cursor_col = 1;
  std::vector<ShotCell> cells;

  // Row y as UTF-8 text, every cell included (blanks as spaces, a wide
  // character once for its two cells, a mark after its character).
  std::string Row(int y) const;
  // Columns x1 to x2 of row y.
  std::string Text(int y, int x1, int x2) const;
  // Whether row y (0: any row) shows text.
  bool Shows(int y, std::string_view text) const;
  // Row y as one hex digit per cell: the foreground / background colour.
  std::string Foreground(int y) const;
  std::string Background(int y) const;
  // Row y as one character per cell: 'b' blinking, '.' steady.
  std::string Blink(int y) const;
  const ShotCell& At(int x, int y) const { return cells[(y - 1) * cols + (x - 1)]; }
};

// One run of the program. The destructor kills it when it is still running.
struct OrxRun {
  explicit OrxRun(const OrxOptions& options);
  ~OrxRun();
  OrxRun(const OrxRun&) = delete;
  OrxRun& operator=(const OrxRun&) = delete;

  // Bytes as typed on the keyboard (or written to the key pipe).
  void Type(std::string_view keys);
  // A key without a character, sent as the terminal sends it in its current
  // cursor-key mode: VTERM_KEY_UP, VTERM_KEY_HOME, VTERM_KEY_FUNCTION(1), ...
  void Press(int key);
  // Ends the key pipe (keys_from_pipe runs).
  void EndKeys();
  void Signal(int signal_number);
  // Closes the terminal, as when its window is closed.
  void HangUp();
  // Changes the terminal's size; the program is told as by a real terminal.
  void Resize(int rows, int cols);

  // Waits until row y (0: any row) shows text; false at the deadline or when
  // the program ended without showing it.
  bool WaitForText(int y, std::string_view text, int ms = kWaitMs);
  // The same for whatever shows finds on the screen: wait for every cell a
  // test reads, since a screen may be partly drawn.
  bool WaitForScreen(const std::function<bool(const ScreenShot&)>& shows, int ms = kWaitMs);
  // Waits for the end of the program and everything it wrote; returns its
  // exit code, 256 + the signal when a signal killed it, -1 at the deadline.
  int WaitForExit(int ms = kWaitMs);

  // The screen now.
  ScreenShot Screen() const;
  // The first screen seen (at any time, the alternate screen included) with
  // text in row y (0: any row). Screens are taken before every clear, before
  // the alternate screen is left, and after every piece of output read, so a
  // screen may be partly drawn: ncurses sends changes from the top down, so
  // key a screen on text in its lowest row. The same holds for WaitForText.
  std::optional<ScreenShot> FirstShowing(int y, std::string_view text) const;
  // The terminal's text as a user scrolling back sees it: the lines scrolled
  // off the top, then the rows of the screen now, trailing blanks removed.
  std::vector<std::string> Transcript() const;
  // The transcript as the lines written: a row filled to the last column is
  // joined with the next, onto which the line went on.
  std::vector<std::string> Lines() const;
  // The program's process, as the system names it to other processes.
  int Pid() const { return pid; }
  // Everything the program wrote, byte for byte.
  const std::string& Output() const { return output; }
  // True when the terminal's modes are those it had before the run.
  bool ModesRestored() const;

  // Called by the terminal emulation.
  void WriteToProgram(const char* bytes, size_t len);
  void NoteChange() { changed = true; }
  void KeepScrolledLine(std::string line) { scrolled.push_back(std::move(line)); }

 private:
  // The options' folders, kept while the program may work in them.
  std::vector<std::shared_ptr<const ScopedTempDir>> folders;
  int pid = -1;
  int master = -1, slave = -1, key_pipe = -1;
  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
  std::string output;
  std::vector<ScreenShot> shots;
  std::vector<std::string> scrolled;
  bool changed = false;
  int status = -1;
  struct termios modes_before = {};

  // Whether the program started and has not been waited for.
  bool Running() const { return pid > 0 && status < 0; }
  // Closes the terminal's files and frees the emulation.
  void Release();
  void Pump(int ms);
  void Feed(std::string_view bytes);
  void Drain();
  void TakeShot();
};
