/*
 * Gathers the resets of the separate support units into one call with a fixed order; a unit that
 * gains lasting state needs its reset to cover it, or the state carries over into the next run.
 */
#include "support/support_state.h"

#include "support/files/document_coding.h"
#include "support/files/files.h"
#include "support/files/rewrite.h"
#include "support/memory/heap.h"
#include "support/memory/heap_strings.h"
#include "support/platform/command_line.h"
#include "support/platform/end_of_run.h"
#include "support/platform/signals.h"
#include "support/platform/software_interrupt.h"
#include "support/screen/console.h"
#include "support/screen/idle_wait.h"
#include "support/screen/line_entry.h"

void ResetSupport() {
  ResetRunEnd();
  ResetSignals();
  ResetCommandLine();
  ResetSoftwareInterrupts();
  ResetIdleWait();
  ResetConsole();
  ResetLineEntry();
  ResetFiles();
  ResetDocumentCoding();
  ResetRewrites();
  SetLockWaitHooks({});
  ResetHeap();
  SetHeapWarning(nullptr);
}
