// The review of the unknown words, one key a decision.
#pragma once

#include "words/word_tree.h"

// The corrected and marked words, in descending word order, built at the end.
extern ReviewEntry* ChangeList;

void ResetReview();

void ReviewWords();
