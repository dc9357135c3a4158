#include "support/support_state.h"

#include "support/command_line.h"
#include "support/console.h"
#include "support/document_coding.h"
#include "support/end_of_run.h"
#include "support/files.h"
#include "support/heap.h"
#include "support/idle_wait.h"
#include "support/rewrite.h"
#include "support/signals.h"
#include "support/software_interrupt.h"

void ResetSupport() {
  ResetRunEnd();
  ResetSignals();
  ResetCommandLine();
  ResetSoftwareInterrupts();
  ResetIdleWait();
  ResetConsole();
  ResetFiles();
  ResetDocumentCoding();
  ResetRewrites();
  ResetHeap();
}
