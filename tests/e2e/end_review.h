// The usual last steps of a run end to end: no to going through the words
// again, and the run ending with 0.
#pragma once

#include <gtest/gtest.h>

#include "testkit/orx_run.h"

// Waits for the question that ends the review, answers no, and expects the
// run to end with 0.
inline void EndTheReview(OrxRun& run) {
  ASSERT_TRUE(run.WaitForText(0, "go through the words again?"));
  run.Type("n");
  EXPECT_EQ(run.WaitForExit(), 0);
}
