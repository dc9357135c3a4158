// The word index as a line of text, for tests that compare what a scan found.
#pragma once

#include <string>

// Each word of SortedWords with its lines, without a root word the document
// lacks: "word@1,3 other@2".
std::string IndexText();
