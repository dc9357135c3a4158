// The checked spans of a document: the parts of each line whose words count.
// In plain text that is every line whole; a document of a markup mode
// (Markdown, HTML or XML, TeX or LaTeX) is read whole once, and only its prose
// is checked, found by the mode's own reader. In every mode the links and
// e-mail addresses are taken out of the spans. What is not checked separates
// words, as a byte outside words does. The scan, the context display and the
// correction all take the words of a line from its checked spans, so that they
// agree on every occurrence.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/files/files.h"
#include "words/text_parts.h"

enum class MarkupMode : uint8_t { kPlain, kMarkdown, kHtml, kTex };

// The mode the document is read in: chosen by the start-up from the
// document's name or the command line; plain until then.
extern MarkupMode DocumentMode;

// The mode of a document by its name's extension, in either case: .md
// .markdown .mdown .mkd .mkdn, .html .htm .xhtml .xml, .tex .latex .ltx; plain
// for every other.
MarkupMode ModeOfName(std::string_view file_name);

// The mode a name given on the command line stands for ("plain", "markdown",
// "html", "tex"); false for any other name.
bool ModeNamed(std::string_view name, MarkupMode& mode);

// The name of a mode, as the command line takes it.
std::string_view NameOfMode(MarkupMode mode);

// The lines of a document read whole, by the line reader's rules: the data
// up to a 26 where a line begins, each line ending at its LF, a CR right
// before the LF belonging to the line's end. The lines are views into the
// text, which is the data as it stands. The checked parts of line index are
// parts[first_part[index]] up to parts[first_part[index + 1]], relative to
// the line's start, kept until the spans are forgotten.
struct DocumentLines {
  std::string text;
  std::vector<uint32_t> starts;
  std::vector<uint32_t> ends;
  std::span<const TextPart> parts;
  std::span<const uint32_t> first_part;
  size_t Count() const { return starts.size(); }
  std::string_view Line(size_t index) const {
    return std::string_view(text).substr(starts[index], ends[index] - starts[index]);
  }
  std::span<const TextPart> PartsOf(size_t index) const {
    return parts.subspan(first_part[index], first_part[index + 1] - first_part[index]);
  }
};

// Reads the rest of f, whose data starts there, finds the prose of its lines
// by DocumentMode (not plain), and keeps the checked spans of every line for
// CheckedParts; returns the lines read, with those spans. A document of
// more than 4 GB ends the run (203).
DocumentLines ReadCheckedSpans(TextFile& f);

// The checked parts of line number line_no (from 1) of the document, whose
// text is line: the spans ReadCheckedSpans kept (all of the line in plain
// text), less its links and addresses.
void CheckedParts(uint32_t line_no, std::string_view line, TextParts& parts);

// Forgets the spans found and sets the mode back to plain.
void ResetCheckedSpans();
