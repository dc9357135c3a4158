// Heap strings: a string of length n kept in n + 2 bytes (length, text, and a
// guard byte equal to n that shows whether the block was overwritten).
#pragma once

#include <cstdint>
#include <string_view>

using StrPtr = uint8_t*;

// Where savestr's warning goes: the start-up shows it on the console, as a
// line of its own; without a hook it is not given.
using HeapWarningHook = void (*)(std::string_view warning);
void SetHeapWarning(HeapWarningHook hook);

// Makes p hold a new copy of s, releasing p's previous string first; warns
// "out of heap, savestr: [s]" through the hook when the largest free block is
// short of the length plus 100. s may be p's own text.
void savestr(StrPtr& p, std::string_view s);

// Releases p's string and sets p to null; a damaged guard byte ends the run
// with run-time error 200.
void freestr(StrPtr& p);

// The text p holds; empty for null.
inline std::string_view StrText(StrPtr p) {
  return p ? std::string_view(reinterpret_cast<const char*>(p + 1), p[0]) : std::string_view();
}
