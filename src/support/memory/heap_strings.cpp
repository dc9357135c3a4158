#include "support/memory/heap_strings.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "support/memory/heap.h"
#include "support/platform/end_of_run.h"
#include "support/platform/error_numbers.h"
#include "support/text/short_string.h"

namespace {
HeapWarningHook HeapWarning = nullptr;
}  // namespace

void SetHeapWarning(HeapWarningHook hook) {
  HeapWarning = hook;
}

// s may lie in the string p holds: a released block keeps its bytes, so it is
// read only after p is released, straight into the new block.
void savestr(StrPtr& p, std::string_view s) {
  s = s.substr(0, std::min<size_t>(s.size(), kShortStrCapacity));
  freestr(p);
  const auto n = static_cast<uint32_t>(s.size());
  if (MaxAvail() < n + 100) {
    if (HeapWarning) HeapWarning("out of heap, savestr: [" + std::string(s) + "]");
  }
  p = static_cast<StrPtr>(GetMem(n + 2, n + 2));
  p[0] = static_cast<uint8_t>(n);
  std::memcpy(p + 1, s.data(), n);
  p[n + 1] = static_cast<uint8_t>(n);
}

void freestr(StrPtr& p) {
  if (!p) return;
  const uint8_t n = p[0];
  if (p[n + 1] != n) RunError(kErrInvalidPointer, "freestr: a heap string was overwritten");
  FreeMem(p, n + 2u);
  p = nullptr;
}
