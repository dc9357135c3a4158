// The document correction: the document kept as its backup and written again
// with the replacements of ChangeList, an initial capital carried over.
#pragma once

#include <cstdint>

// Does nothing when ChangeCount is 0.
void CorrectDocument();

// True for A to Z.
inline bool IsUpper(uint8_t c) {
  return c >= 'A' && c <= 'Z';
}
