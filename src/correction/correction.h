// The document correction: the document kept as its backup and written again
// with the replacements of ChangeList, an initial capital carried over.
#pragma once

#include <cstdint>
#include <string>

// What the correction did, for the report after the run: the document's
// backup ("" when the phase had nothing to do), the name its corrected text
// was kept under when another program changed the document meanwhile and the
// document was left as that program made it ("" otherwise), and the words it
// replaced, MarkedWords of them with their marks.
extern std::string DocBackup;
extern std::string DocKept;
// The text kept is of the part of the document read before the other
// program's save cut it short.
extern bool DocKeptCutShort;
extern int32_t ReplacedWords;
extern int32_t MarkedWords;

// Forgets what the correction did and its index of the changes, whose keys
// are words in the heap (between tests, before the heap is emptied).
void ResetCorrection();

// Does nothing when ChangeCount is 0.
void CorrectDocument();
