/*
 * Ends the run by error, exit code or signal, and supplies the command line, environment, file
 * search, clock and interrupt service. A signal or interrupt key only stores its number in a
 * shared flag; the run ends later, when CheckInterrupt finds it set and no hold in force. The
 * endings close the screen before they exit. SetParams must come before the parameter queries,
 * which otherwise find nothing.
 */
#include "support/process.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cctype>
#include <vector>

#include "support/console.h"
#include "support/rewrite.h"
#include "support/syscalls.h"

namespace {

std::vector<std::string> Params;

// Zero means none is pending; a later signal overwrites an earlier one.
volatile sig_atomic_t PendingSignal = 0;
bool InterruptsHeld = false;

void NoteSignal(int signal_number) {
  PendingSignal = signal_number;
}

void WriteToStdout(std::string_view text) {
  Sys.write(1, text.data(), text.size());
}

bool IsRegularFile(const std::string& name) {
  struct stat st;
  return Sys.stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string JoinPath(std::string_view dir, std::string_view name) {
  std::string path(dir);
  if (path.back() != '/') path += '/';
  return path.append(name);
}

}  // namespace

void RunError(int code, std::string_view location) {
  // Undone first, because the note it returns becomes part of the message.
  std::string note = AbandonRewrite();
  CloseScreen(true);
  std::string message = "Runtime error " + std::to_string(code) + " at " + std::string(location);
  if (!note.empty()) message += "; " + note;
  WriteToStdout(message + ".\n");
  Sys.exit(code);
  // Reached only if the exit entry returns, as a replaced one could; a noreturn function must not.
  abort();
}

void Halt(int code) {
  CloseScreen(true);
  Sys.exit(code);
  abort();
}

void InstallSignalHandlers() {
  struct sigaction action = {};
  // sa_flags stays zero: without SA_RESTART, a signal cuts a blocking wait short with EINTR.
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &action, nullptr);
  signal(SIGPIPE, SIG_IGN);
}

void CheckInterrupt() {
  if (PendingSignal == 0 || InterruptsHeld) return;
  // SIGINT, number 2, gives 130.
  int code = 128 + PendingSignal;
  CloseScreen(false);
  Sys.exit(code);
  abort();
}

void HoldInterrupts(bool hold) {
  InterruptsHeld = hold;
  // On release, a signal that came during the hold ends the run here; when a hold begins, this
  // does nothing.
  CheckInterrupt();
}

void NoteInterrupt(int signal_number) {
  PendingSignal = signal_number;
}

void SetParams(int argc, char** argv) {
  Params.assign(argv, argv + argc);
}
int ParamCount() {
  return Params.empty() ? 0 : static_cast<int>(Params.size()) - 1;
}
std::string ParamStr(int n) {
  return n >= 0 && n < static_cast<int>(Params.size()) ? Params[n] : std::string();
}

std::string GetEnv(std::string_view name) {
  std::string upper;
  // toupper is undefined for negative values, which a plain char can hold.
  for (char c : name) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const char* value = getenv(upper.c_str());
  return value ? value : "";
}

std::string FSearch(std::string_view name, std::string_view list) {
  std::string own(name);
  if (name.empty() || IsRegularFile(own)) return name.empty() ? "" : own;
  if (name.front() == '/') return "";
  while (!list.empty()) {
    size_t colon = list.find(':');
    std::string_view dir = list.substr(0, colon);
    list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    // "/a::/b" tries /a, then /b; JoinPath needs a non-empty directory, since it looks at the last
    // character.
    if (dir.empty()) continue;
    std::string candidate = JoinPath(dir, name);
    if (IsRegularFile(candidate)) return candidate;
  }
  return "";
}

TimeOfDay GetTime() {
  struct timespec now = {};
  Sys.clock_gettime(CLOCK_REALTIME, &now);
  struct tm local;
  localtime_r(&now.tv_sec, &local);
  // Nanoseconds to hundredths, rounded down: 987654321 gives 98.
  return {local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(now.tv_nsec / 10000000)};
}

void (*IntrService)(uint8_t number, Registers& regs) = HostIntr;

void Intr(uint8_t number, Registers& regs) {
  IntrService(number, regs);
}

// The host answers the multitaskers' calls as a multitasker would: the version
// call reports one, and giving up the time slice sleeps briefly, so that no
// wait keeps a processor busy.
void HostIntr(uint8_t number, Registers& regs) {
  if (number == 0x15 && regs.ax == 0x1022) {
    regs.bx = 0x0100;
  } else if ((number == 0x15 && regs.ax == 0x1000) || (number == 0xFE && regs.ax == 0x0001)) {
    // Two milliseconds.
    struct timespec slice = {0, 2000000};
    Sys.nanosleep(&slice, nullptr);
  } else if (number == 0x21 && regs.ax == 0xE400) {
    regs.ax = 0xE400;
  }
}
