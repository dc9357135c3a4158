// The review of the unknown words, one key a decision.
#pragma once

// Puts the review back at its first word.
void ResetReview();

void ReviewWords();
