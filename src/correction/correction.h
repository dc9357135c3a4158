// The document correction: the document kept as its backup and written again
// with the replacements of ChangeList, an initial capital carried over.
#pragma once

// Does nothing when ChangeCount is 0.
void CorrectDocument();
