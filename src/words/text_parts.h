// A part of a text: the bytes from start up to end. The checked spans of a
// document and the links taken out of them are lists of parts, in order.
#pragma once

#include <cstdint>
#include <vector>

struct TextPart {
  uint32_t start;
  uint32_t end;
};
using TextParts = std::vector<TextPart>;
