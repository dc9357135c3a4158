// The prose of HTML and XML: the text of elements, and the values of alt and
// title attributes. Tags, other attributes, comments, the contents of script
// and style elements, CDATA sections, processing instructions and declarations
// are not prose, and an entity (&eacute;, &#233;) is no letter: it ends a word.
#pragma once

#include <cstdint>
#include <string_view>

#include "words/text_parts.h"

// Appends the parts of text that are prose, each moved on by base (where text
// stands in a larger one).
void FindHtmlProse(std::string_view text, uint32_t base, TextParts& prose);
