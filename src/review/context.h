// The context of one occurrence: the word's line numbers and three lines of
// the document around it, read again from the document as the scan numbered
// them, going on from the last line read and from the start only when needed.
#pragma once

#include "support/short_string.h"
#include "words/word_tree.h"

// Opens the document on InFile with IoBuffer attached and LineNo at 0, the
// state ShowContext reads on from; a document that cannot be opened ends the run.
void OpenContextDocument();

// Expects the main window active with the cursor after the word, and InFile
// open on the document; an occurrence of null shows that there is none.
void ShowContext(const LineRef* occurrence);
