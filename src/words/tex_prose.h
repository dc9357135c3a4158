// The prose of TeX and LaTeX: what is not a command (\section, \emph, \\), a
// comment (% to the line's end), math ($...$, $$...$$, \(...\), \[...\] and the
// math environments), verbatim text, or an argument of the commands that name
// things rather than say them (\begin, \end, \label, \ref, \cite, \usepackage,
// \documentclass, \includegraphics, \url, and the URL of \href). Other
// arguments are prose: \section{Introduction}, \emph{word}.
#pragma once

#include <string_view>

#include "words/text_parts.h"

// Appends the parts of text that are prose.
void FindTexProse(std::string_view text, TextParts& prose);
