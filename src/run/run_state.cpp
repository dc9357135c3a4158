#include "run/run_state.h"

#include "review/review.h"
#include "support/console.h"
#include "support/files.h"
#include "support/heap.h"
#include "support/located_names.h"
#include "support/rewrite.h"
#include "words/review_records.h"
#include "words/word_tree.h"

namespace {

void ResetSupportState() {
  ResetConsole();
  ResetFiles();
  ResetHeap();
  ResetRewrites();
}

void ResetPhaseState() {
  ResetNames();
  ResetWordTree();
  ResetReviewRecords();
  ResetReview();
}

}  // namespace

void ResetRun() {
  ResetSupportState();
  ResetPhaseState();
}
