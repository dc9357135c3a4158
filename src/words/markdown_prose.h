// The prose of a Markdown document, by a CommonMark parser (md4c) with the
// GitHub tables and strikethrough: paragraphs, headings, list items, block
// quotes, table cells, emphasis, link texts, images' alt texts and link titles.
// Code blocks and spans, autolinks, link and image destinations, reference
// definitions, entities, raw HTML's tags and comments (the text between tags
// is prose, as in html_prose.h) and a YAML front matter block at the top are
// not prose.
#pragma once

#include <string_view>

#include "words/text_parts.h"

// Appends the parts of text that are prose. The parser running out of memory
// ends the run (203).
void FindMarkdownProse(std::string_view text, TextParts& prose);
