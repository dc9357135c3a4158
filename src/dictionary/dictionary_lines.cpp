/*
 * Cuts a string in place to the length WithoutTrailingBlanks gives.
 */
#include "dictionary/dictionary_lines.h"

void TrimTrailingBlanks(std::string& line) {
  line.resize(WithoutTrailingBlanks(line).size());
}
