#include "run/run_state.h"

#include "correction/correction.h"
#include "dictionary/check.h"
#include "dictionary/language_rules.h"
#include "dictionary/update.h"
#include "review/review.h"
#include "review/suggest.h"
#include "support/files/located_names.h"
#include "support/files/rewrite.h"
#include "support/memory/heap_strings.h"
#include "support/screen/console.h"
#include "support/screen/idle_wait.h"
#include "support/support_state.h"
#include "support/terminal/terminal.h"
#include "words/checked_spans.h"
#include "words/review_records.h"
#include "words/scan.h"
#include "words/word_tree.h"

namespace {

void ShowLockWaitNote(std::string_view note) {
  Write("\r");
  Write(note);
  ClrEol();
}

void ShowHeapWarning(std::string_view warning) {
  WriteLn(warning);
}

}  // namespace

void ConnectSupportToScreen() {
  SetLockWaitHooks({ShowLockWaitNote, IdleWait});
  SetHeapWarning(ShowHeapWarning);
}

// From the last phase down to the support layer: a phase's records point
// into the heap and the tables that the support layer's reset gives back.
void ResetRun() {
  ResetUpdate();
  ResetCorrection();
  ResetSuggestions();
  ResetReview();
  ResetCheck();
  ResetLanguageRules();
  ResetReviewRecords();
  ResetScan();
  ResetCheckedSpans();
  ResetWordTree();
  ResetNames();
  ResetTerminal();
  ResetSupport();
  ConnectSupportToScreen();
}
