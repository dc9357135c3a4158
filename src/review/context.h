// The context of one occurrence: the word's line numbers and three lines of
// the document around it, read again from the document as the scan numbered
// them, going on from the last line read and from the start only when needed.
#pragma once

#include <cstddef>
#include <string_view>

#include "words/word_tree.h"

// Opens the document on InFile with IoBuffer attached and LineNo at 0, the
// state ShowContext reads on from; a document that cannot be opened ends the run.
void OpenContextDocument();

// The fewest cells the line list from the occurrence on takes.
size_t LineListCells(const LineRef* occurrence);

// Shows the line list from the occurrence of word on, the line numbers and
// the three lines around it; the word's own line, when longer than 255 bytes,
// is cut so that the word shows.
// Expects the main window active with the cursor after the word, and InFile
// open on the document; an occurrence of null shows that there is none.
void ShowContext(std::string_view word, const LineRef* occurrence);
