// The context of one occurrence: the word's line numbers and three lines of
// the document around it, read again from the document as the scan numbered
// them, going on from the last line read and from the start only when needed.
#pragma once

#include "support/short_string.h"
#include "words/word_tree.h"

// Expects the main window active with the cursor after the word, and InFile
// open on the document; an occurrence of null shows that there is none.
void ShowContext(const LineRef* occurrence);
