/*
 * Supplies a console backend that draws nothing and takes each key as one byte of standard input.
 */
#include "support/terminal.h"

#include <unistd.h>

#include "support/process.h"

namespace {

void OpenPlain() {}
void FlushPlain() {}
int ReadPlainKey() {
  // Unsigned, so that bytes from 128 up are returned as positive keys.
  unsigned char c;
  if (read(0, &c, 1) != 1) RunError(kErrDiskRead, "reading a key: the input ended");
  return c;
}
void BeepPlain() {}
void ClosePlain(bool) {}

}  // namespace

const ConsoleBackend TerminalBackend = {OpenPlain, FlushPlain, ReadPlainKey, BeepPlain, ClosePlain};
