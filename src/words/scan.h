// The document scan: the words of the document, by the word rule of
// word_rule.h, into the word index.
#pragma once

#include "words/word_tree.h"

// Reads DocFile, fills the word index and builds SortedWords, showing the
// counts in the scan box. A document that cannot be opened ends the run with
// the opening's error number.
void ScanDocument();

// Forgets the scan's counts and parts (between tests; every scan starts with it).
void ResetScan();

// The same scan with nothing shown, keeping the lines of each word that
// `kept` says: false, with nothing read, when the document cannot be opened.
bool ScanDocumentUnseen(LinesKept kept = LinesKept::kEvery);
