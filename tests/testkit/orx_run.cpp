/*
 * Runs a program in a child process on a pseudo-terminal and plays the terminal itself with
 * libvterm. Pump and Drain read the output and pass it to Feed, which updates the emulated screen
 * and keeps shots of it; typed keys and the emulator's answers go the other way. Nothing is read
 * in the background, so the screen moves on only while a call such as a wait reads. The destructor
 * kills a child that is still running.
 */
#include "testkit/orx_run.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

#include "support/text/utf8.h"

namespace {

// The console's colour numbers of the terminal's eight base colours.
constexpr uint8_t kConsoleColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr uint8_t kUnknownColour = 0xFF;
// The ids of the ordinary user whom runs as root take on: nobody and nogroup.
constexpr unsigned kOrdinaryUser = 65534;

// Screens are taken just before these: a clear of the whole screen, and the
// ways of leaving the alternate screen.
constexpr std::string_view kShotMarks[] = {"\033[2J", "\033[J", "\033[?1049l", "\033[?1047l",
                                           "\033[?47l"};

int64_t NowMs() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// An indexed colour keeps its bright bit, 8, and has its low three bits translated: index 1
// becomes 4 and index 9 becomes 12. An index from 16 up or a direct RGB colour is unknown and
// returns before bold is looked at. Bold adds the bright bit to the foreground alone.
uint8_t ConsoleColourOf(const VTermColor& c, bool foreground, bool bold) {
  uint8_t colour;
  if (foreground && VTERM_COLOR_IS_DEFAULT_FG(&c))
    colour = 7;
  else if (!foreground && VTERM_COLOR_IS_DEFAULT_BG(&c))
    colour = 0;
  else if (VTERM_COLOR_IS_INDEXED(&c) && c.indexed.idx < 16)
    colour = kConsoleColour[c.indexed.idx & 7] | (c.indexed.idx & 8);
  else
    return kUnknownColour;
  return foreground && bold ? colour | 8 : colour;
}

char DigitOf(uint8_t colour) {
  return colour == kUnknownColour ? '?' : "0123456789abcdef"[colour];
}

int OnDamage(VTermRect, void* user) {
  static_cast<OrxRun*>(user)->NoteChange();
  return 1;
}
int OnMoveCursor(VTermPos, VTermPos, int, void* user) {
  static_cast<OrxRun*>(user)->NoteChange();
  return 1;
}
// The UTF-8 characters of a row of text: its bytes that start one.
int CharactersIn(std::string_view text) {
  return static_cast<int>(
      std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

std::string TrimmedRight(std::string text) {
  // When the text is all spaces the search gives npos, and npos + 1 wraps to 0, so everything is
  // erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// A cell's character and mark as the screen shot holds them.
ScreenShot::ShotCell ShotCellOf(const VTermScreenCell& cell) {
  constexpr uint32_t kRightHalf = 0xFFFFFFFF;  // libvterm's right half of a wide character
  const uint32_t first = cell.chars[0];
  // libvterm fills the characters after the first only up to the first 0.
  const char32_t mark = first != 0 && first != kRightHalf ? cell.chars[1] : 0;
  // The right half becomes 0, which AppendShotCell skips, so a wide character is read once; an
  // empty cell becomes a space, so the text after it keeps its place.
  const char32_t ch = first == kRightHalf ? 0 : (first ? first : U' ');
  const bool bold = cell.attrs.bold;
  return {ch, mark, ConsoleColourOf(cell.fg, true, bold), ConsoleColourOf(cell.bg, false, false),
          cell.attrs.blink != 0};
}

void AppendShotCell(std::string& text, const ScreenShot::ShotCell& cell) {
  if (cell.ch == 0) return;
  AppendUtf8(text, cell.ch);
  if (cell.mark) AppendUtf8(text, cell.mark);
}

int OnScrollOff(int cols, const VTermScreenCell* cells, void* user) {
  std::string line;
  for (int x = 0; x < cols; ++x) AppendShotCell(line, ShotCellOf(cells[x]));
  static_cast<OrxRun*>(user)->KeepScrolledLine(TrimmedRight(line));
  return 1;
}

void OnOutput(const char* bytes, size_t len, void* user) {
  static_cast<OrxRun*>(user)->WriteToProgram(bytes, len);
}

const VTermScreenCallbacks kScreenCallbacks = {
    OnDamage, nullptr, OnMoveCursor, nullptr, nullptr, nullptr, OnScrollOff, nullptr,
};

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // write may take fewer bytes than it is given, so the loop goes on with the rest until all is
    // sent or a call fails.
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n <= 0) return;
    bytes.remove_prefix(n);
  }
}

// Pointers to the strings, ended by a null pointer, as execve takes them.
std::vector<char*> NullEnded(const std::vector<std::string>& strings) {
  // The pointers lead into the given strings, which must outlive them unchanged.
  std::vector<char*> pointers;
  for (const std::string& s : strings) pointers.push_back(const_cast<char*>(s.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// The child's side: the terminal becomes its controlling terminal and its
// standard files, then the program replaces it. Between fork and exec only
// async-signal-safe calls are made, so everything it needs is built before.
[[noreturn]] void StartProgram(const char* dir, char* const* argv, char* const* envp, int slave,
                               int keys_in, int output) {
  // Only a session leader can take a controlling terminal, so setsid has to come before TIOCSCTTY.
  setsid();
  ioctl(slave, TIOCSCTTY, 0);
  dup2(keys_in >= 0 ? keys_in : slave, 0);
  dup2(output >= 0 ? output : slave, 1);
  dup2(slave, 2);
  // Closes the child's copies of the master and the pipe ends. With the pipe's write end left open
  // here, the program would never see its keys end.
  for (int fd = 3; fd < 256; ++fd) close(fd);
  // Status 126 means that the folder could not be entered, 127 that the program could not be
  // started. _exit leaves out the exit handlers and buffered output copied from the parent.
  if (chdir(dir) != 0) _exit(126);
  execve(argv[0], argv, envp);
  _exit(127);
}

}  // namespace

void CopyDictionary(const std::string& dir) {
  WriteFile(dir + "/ORTHEX.DCT", ReadFile(ORX_DICTIONARY));
}

std::string CopyOfProgram(const std::string& dir) {
  const std::string copy = dir + "/orx";
  WriteFile(copy, ReadFile(ORX_BINARY));
  chmod(copy.c_str(), 0755);
  return copy;
}

std::string NewFolderOf(OrxOptions& options) {
  options.folders.push_back(std::make_shared<const ScopedTempDir>());
  return options.folders.back()->path;
}

OrxOptions DocumentRun(const std::string& name, std::string_view text,
                       std::optional<std::string_view> dictionary) {
  OrxOptions options;
  options.args = {name};
  WriteFile(options.dir + "/" + name, text);
  if (dictionary)
    WriteFile(options.dir + "/ORTHEX.DCT", *dictionary);
  else
    CopyDictionary(options.dir);
  return options;
}

// Makes setpriv the program to start and moves the former program behind the "--", with its
// arguments after it. Call it once options.program is final, since a later change would replace
// setpriv itself. When the tests do not run as root, nothing changes.
void RunAsOrdinaryUser(OrxOptions& options) {
  if (geteuid() != 0) return;
  const std::string ids = std::to_string(kOrdinaryUser);
  options.args.insert(options.args.begin(), {"--reuid=" + ids, "--regid=" + ids, "--clear-groups",
                                             "--", options.program});
  options.program = "/usr/bin/setpriv";
}

void GiveToOrdinaryUser(const std::string& path) {
  if (geteuid() == 0 && chown(path.c_str(), kOrdinaryUser, kOrdinaryUser) != 0)
    throw std::runtime_error("chown " + path + " failed");
}

void SetEnv(OrxOptions& options, std::string_view name, std::string_view value) {
  UnsetEnv(options, name);
  options.env.push_back(std::string(name) + "=" + std::string(value));
}

void UnsetEnv(OrxOptions& options, std::string_view name) {
  std::erase_if(options.env, [&](const std::string& e) {
    // The byte after the name must be "=", so removing HOME leaves HOMEDIR=x in place.
    return e.size() > name.size() && e.compare(0, name.size(), name) == 0 && e[name.size()] == '=';
  });
}

std::string ScreenShot::Text(int y, int x1, int x2) const {
  std::string text;
  for (int x = x1; x <= x2; ++x) AppendShotCell(text, At(x, y));
  return text;
}

std::string ScreenShot::Row(int y) const {
  return Text(y, 1, cols);
}

std::string ScreenShot::Foreground(int y) const {
  std::string digits;
  for (int x = 1; x <= cols; ++x) digits += DigitOf(At(x, y).fg);
  return digits;
}

std::string ScreenShot::Background(int y) const {
  std::string digits;
  for (int x = 1; x <= cols; ++x) digits += DigitOf(At(x, y).bg);
  return digits;
}

std::string ScreenShot::Blink(int y) const {
  std::string marks;
  for (int x = 1; x <= cols; ++x) marks += At(x, y).blink ? 'b' : '.';
  return marks;
}

OrxRun::OrxRun(const OrxOptions& options) : folders(options.folders) {
  struct winsize size = {};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.cols);
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0)
    throw std::runtime_error("openpty failed");
  // Taken before the program starts, for ModesRestored to compare with. The parent keeps its slave
  // descriptor open so that it can still ask after the program has ended.
  tcgetattr(slave, &modes_before);
  int keys[2] = {-1, -1};
  if (options.keys_from_pipe && pipe(keys) != 0) {
    Release();
    throw std::runtime_error("pipe failed");
  }
  vt = vterm_new(options.rows, options.cols);
  vterm_set_utf8(vt, 1);
  vterm_output_set_callback(vt, OnOutput, this);
  screen = vterm_obtain_screen(vt);
  vterm_screen_enable_altscreen(screen, options.alt_screen);
  vterm_screen_set_callbacks(screen, &kScreenCallbacks, this);
  vterm_screen_reset(screen, 1);
  std::vector<std::string> args = {options.program};
  args.insert(args.end(), options.args.begin(), options.args.end());
  std::vector<char*> argv = NullEnded(args);
  std::vector<char*> envp = NullEnded(options.env);
  const int output = options.output_file.empty()
                         ? -1
                         : open(options.output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid = fork();
  if (pid == 0) StartProgram(options.dir.c_str(), argv.data(), envp.data(), slave, keys[0], output);
  // Saved at once, since the closes below may change errno before the message is made.
  int fork_error = errno;
  if (output >= 0) close(output);
  // Only the child reads from the pipe. The parent keeps the write end, and closing that in
  // EndKeys is what ends the program's input.
  if (keys[0] >= 0) close(keys[0]);
  key_pipe = keys[1];
  if (pid < 0) {
    Release();
    throw std::runtime_error(std::string("fork failed: ") + strerror(fork_error));
  }
}

OrxRun::~OrxRun() {
  if (Running()) {
    kill(pid, SIGKILL);
    // Collects the killed child, so that no zombie stays behind.
    waitpid(pid, nullptr, 0);
  }
  Release();
}

// Marks what it frees with -1 or null, so a second call does nothing. The constructor calls it
// before it throws, because the destructor does not run for an object that was never completed.
void OrxRun::Release() {
  for (int fd : {master, slave, key_pipe})
    if (fd >= 0) close(fd);
  master = slave = key_pipe = -1;
  if (vt) vterm_free(vt);
  vt = nullptr;
}

void OrxRun::WriteToProgram(const char* bytes, size_t len) {
  if (master >= 0) WriteAll(master, std::string_view(bytes, len));
}

void OrxRun::Type(std::string_view keys) {
  WriteAll(key_pipe >= 0 ? key_pipe : master, keys);
}

// The emulator turns the key into its escape sequence and hands it to OnOutput, so it goes to the
// master even when Type writes to the pipe.
void OrxRun::Press(int key) {
  vterm_keyboard_key(vt, static_cast<VTermKey>(key), VTERM_MOD_NONE);
}

void OrxRun::EndKeys() {
  if (key_pipe >= 0) close(key_pipe);
  key_pipe = -1;
}

// Only a child not yet waited for: once it is, its number may be another
// process's, and kill takes 0 and -1 for whole groups of processes.
void OrxRun::Signal(int signal_number) {
  if (Running()) kill(pid, signal_number);
}

void OrxRun::HangUp() {
  // Output still waiting is read first, since it is lost with the master. Closing both descriptors
  // hangs up the terminal, and ModesRestored gives false from then on.
  Drain();
  close(master);
  close(slave);
  master = slave = -1;
}

void OrxRun::Resize(int rows, int cols) {
  Drain();
  vterm_set_size(vt, rows, cols);
  struct winsize size = {};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  ioctl(master, TIOCSWINSZ, &size);
}

void OrxRun::TakeShot() {
  if (!changed) return;
  shots.push_back(Screen());
  changed = false;
}

// Feeds the output to the terminal in pieces that end where a screen is
// about to be cleared or left, so that no screen between two reads is lost.
void OrxRun::Feed(std::string_view bytes) {
  output.append(bytes);
  while (!bytes.empty()) {
    size_t cut = bytes.size();
    // The search starts at 1, so a mark that the last cut left in front is fed with the text after
    // it; from 0 the piece would be empty and the loop endless. The text "ab", a clear and "cd"
    // goes in as "ab", then the clear with "cd". Without a mark, find gives npos and cut stays the
    // whole size.
    for (std::string_view mark : kShotMarks) cut = std::min(cut, bytes.find(mark, 1));
    vterm_input_write(vt, bytes.data(), cut);
    TakeShot();
    bytes.remove_prefix(cut);
  }
}

// Waits up to ms for output, handles a single read of it, then looks without blocking whether the
// child has ended. With no master it sleeps instead, and ms must then be below 1000, the limit of
// tv_nsec.
void OrxRun::Pump(int ms) {
  if (master >= 0) {
    struct pollfd p = {master, POLLIN, 0};
    if (poll(&p, 1, ms) > 0) {
      char buf[65536];
      ssize_t n = read(master, buf, sizeof buf);
      if (n > 0) Feed(std::string_view(buf, n));
    }
  } else {
    struct timespec pause = {0, ms * 1000000L};
    nanosleep(&pause, nullptr);
  }
  int ended;
  if (Running() && waitpid(pid, &ended, WNOHANG) == pid) status = ended;
}

// Reads what the terminal holds already.
void OrxRun::Drain() {
  while (master >= 0) {
    struct pollfd p = {master, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0) return;
    char buf[65536];
    ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) return;
    Feed(std::string_view(buf, n));
  }
}

bool ScreenShot::Shows(int y, std::string_view text) const {
  if (y > 0) return Row(y).find(text) != std::string::npos;
  for (int row = 1; row <= rows; ++row)
    if (Row(row).find(text) != std::string::npos) return true;
  return false;
}

bool OrxRun::WaitForText(int y, std::string_view text, int ms) {
  return WaitForScreen([&](const ScreenShot& shot) { return shot.Shows(y, text); }, ms);
}

// The screen is tested before any waiting, so text already there is found even with ms 0. Once the
// program has ended, the output left is drained and one last look decides, without waiting for the
// deadline.
bool OrxRun::WaitForScreen(const std::function<bool(const ScreenShot&)>& shows, int ms) {
  int64_t deadline = NowMs() + ms;
  for (;;) {
    if (shows(Screen())) return true;
    if (status >= 0) {
      Drain();
      return shows(Screen());
    }
    if (NowMs() > deadline) return false;
    Pump(20);
  }
}

// Gives the exit code, 256 plus the signal's number for a run ended by a signal (SIGKILL, 9, gives
// 265), or -1 when time runs out first. Pumping meanwhile keeps the program from blocking on a
// full terminal buffer.
int OrxRun::WaitForExit(int ms) {
  int64_t deadline = NowMs() + ms;
  while (status < 0 && NowMs() <= deadline) Pump(20);
  if (status < 0) return -1;
  Drain();
  return WIFEXITED(status) ? WEXITSTATUS(status) : 256 + WTERMSIG(status);
}

ScreenShot OrxRun::Screen() const {
  ScreenShot shot;
  vterm_get_size(vt, &shot.rows, &shot.cols);
  for (int row = 0; row < shot.rows; ++row) {
    for (int col = 0; col < shot.cols; ++col) {
      VTermScreenCell cell;
      vterm_screen_get_cell(screen, {row, col}, &cell);
      shot.cells.push_back(ShotCellOf(cell));
    }
  }
  VTermPos cursor;
  vterm_state_get_cursorpos(vterm_obtain_state(vt), &cursor);
  shot.cursor_row = cursor.row + 1;
  shot.cursor_col = cursor.col + 1;
  return shot;
}

std::optional<ScreenShot> OrxRun::FirstShowing(int y, std::string_view text) const {
  // Goes from the oldest shot on, so a screen that was soon cleared is still found.
  for (const ScreenShot& shot : shots)
    if (shot.Shows(y, text)) return shot;
  ScreenShot now = Screen();
  if (now.Shows(y, text)) return now;
  return std::nullopt;
}

bool OrxRun::ModesRestored() const {
  struct termios now;
  if (slave < 0 || tcgetattr(slave, &now) != 0) return false;
  return now.c_iflag == modes_before.c_iflag && now.c_oflag == modes_before.c_oflag &&
         now.c_cflag == modes_before.c_cflag && now.c_lflag == modes_before.c_lflag &&
         memcmp(now.c_cc, modes_before.c_cc, sizeof now.c_cc) == 0;
}

std::vector<std::string> OrxRun::Transcript() const {
  std::vector<std::string> lines = scrolled;
  ScreenShot now = Screen();
  for (int y = 1; y <= now.rows; ++y) lines.push_back(TrimmedRight(now.Row(y)));
  return lines;
}

std::vector<std::string> OrxRun::Lines() const {
  std::vector<std::string> lines;
  bool continued = false;
  const int cols = Screen().cols;
  for (const std::string& row : Transcript()) {
    if (continued)
      lines.back() += row;
    else
      lines.push_back(row);
    // A row filled to its last column is taken to run on in the next: at 80 columns, 80 characters
    // join the next row and 79 end the line. Characters are counted, not bytes, so accents do not
    // disturb it.
    continued = CharactersIn(row) == cols;
  }
  return lines;
}
