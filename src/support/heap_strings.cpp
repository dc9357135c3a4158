/*
 * Keeps strings on the accounted heap between two copies of their length, which freestr compares
 * before releasing a block.
 */
#include "support/heap_strings.h"

#include <cstring>

#include "support/console.h"
#include "support/end_of_run.h"
#include "support/error_numbers.h"
#include "support/heap.h"
#include "support/short_string.h"

void savestr(StrPtr& p, std::string_view s) {
  ShortStr copy;
  SetStr(copy, s);
  freestr(p);
  const uint32_t n = copy.len;
  // Only a warning: GetMem is still called. A 5-byte string warns below 105 free bytes, though it
  // takes 7.
  if (MaxAvail() < n + 100) {
    Write("out of heap, savestr: [");
    Write(copy.View());
    WriteLn("]");
  }
  p = static_cast<StrPtr>(GetMem(n + 2, n + 2));
  p[0] = static_cast<uint8_t>(n);
  std::memcpy(p + 1, copy.text, n);
  p[n + 1] = static_cast<uint8_t>(n);
}

void freestr(StrPtr& p) {
  if (!p) return;
  const uint8_t n = p[0];
  if (p[n + 1] != n) RunError(kErrInvalidPointer, "freestr: a heap string was overwritten");
  FreeMem(p, n + 2u);
  p = nullptr;
}
