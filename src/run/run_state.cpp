#include "run/run_state.h"

#include "correction/correction.h"
#include "dictionary/update.h"
#include "review/review.h"
#include "support/located_names.h"
#include "support/support_state.h"
#include "words/review_records.h"
#include "words/word_tree.h"

void ResetRun() {
  ResetSupport();
  ResetNames();
  ResetWordTree();
  ResetReviewRecords();
  ResetReview();
  ResetCorrection();
  ResetUpdate();
}
