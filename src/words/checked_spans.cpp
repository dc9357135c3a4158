#include "words/checked_spans.h"

#include <algorithm>
#include <array>

#include "support/files/files.h"
#include "support/platform/end_of_run.h"
#include "support/platform/error_numbers.h"
#include "support/text/ascii.h"
#include "words/html_prose.h"
#include "words/links.h"
#include "words/markdown_prose.h"
#include "words/tex_prose.h"
#include "words/word_rule.h"

MarkupMode DocumentMode = MarkupMode::kPlain;

namespace {

struct ModeName {
  MarkupMode mode;
  std::string_view name;
};
constexpr std::array<ModeName, 4> kModeNames = {{
    {MarkupMode::kPlain, "plain"},
    {MarkupMode::kMarkdown, "markdown"},
    {MarkupMode::kHtml, "html"},
    {MarkupMode::kTex, "tex"},
}};

struct Extension {
  std::string_view extension;
  MarkupMode mode;
};
constexpr std::array<Extension, 12> kExtensions = {{
    {"md", MarkupMode::kMarkdown},
    {"markdown", MarkupMode::kMarkdown},
    {"mdown", MarkupMode::kMarkdown},
    {"mkd", MarkupMode::kMarkdown},
    {"mkdn", MarkupMode::kMarkdown},
    {"html", MarkupMode::kHtml},
    {"htm", MarkupMode::kHtml},
    {"xhtml", MarkupMode::kHtml},
    {"xml", MarkupMode::kHtml},
    {"tex", MarkupMode::kTex},
    {"latex", MarkupMode::kTex},
    {"ltx", MarkupMode::kTex},
}};

// The spans kept by ReadCheckedSpans: the parts of every line, in order, and
// for line n (from 1) the index of its first part at first_part[n - 1]; the
// parts of line n end where those of line n + 1 begin.
struct CheckedSpansState {
  TextParts parts;
  std::vector<uint32_t> first_part;
};
CheckedSpansState Checked;

std::string Lowered(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) c = static_cast<char>(LowerChar(static_cast<uint8_t>(c)));
  return lowered;
}

void FindProse(std::string_view text, TextParts& prose) {
  switch (DocumentMode) {
    case MarkupMode::kMarkdown:
      return FindMarkdownProse(text, prose);
    case MarkupMode::kHtml:
      return FindHtmlProse(text, 0, prose);
    case MarkupMode::kTex:
      return FindTexProse(text, prose);
    case MarkupMode::kPlain:
      prose.push_back({0, static_cast<uint32_t>(text.size())});
      return;
  }
}

// The prose in order, parts that overlap or touch made one. The parser hands
// most of it out in order already.
void SortAndJoin(TextParts& prose) {
  const auto by_start = [](const TextPart& a, const TextPart& b) { return a.start < b.start; };
  if (!std::is_sorted(prose.begin(), prose.end(), by_start))
    std::sort(prose.begin(), prose.end(), by_start);
  size_t kept = 0;
  for (const TextPart& part : prose) {
    if (part.start >= part.end) continue;
    if (kept > 0 && part.start <= prose[kept - 1].end)
      prose[kept - 1].end = std::max(prose[kept - 1].end, part.end);
    else
      prose[kept++] = part;
  }
  prose.resize(kept);
}

// Cuts the prose of the whole text at the lines' ends into the parts of each
// line, relative to the line's start.
void KeepPartsOfLines(const DocumentLines& lines, const TextParts& prose) {
  Checked.parts.clear();
  Checked.first_part.assign(lines.Count() + 1, 0);
  size_t next = 0;
  for (size_t i = 0; i < lines.Count(); ++i) {
    Checked.first_part[i] = static_cast<uint32_t>(Checked.parts.size());
    const uint32_t start = lines.starts[i], end = lines.ends[i];
    while (next < prose.size() && prose[next].end <= start) ++next;
    for (size_t p = next; p < prose.size() && prose[p].start < end; ++p)
      Checked.parts.push_back(
          {std::max(prose[p].start, start) - start, std::min(prose[p].end, end) - start});
  }
  Checked.first_part[lines.Count()] = static_cast<uint32_t>(Checked.parts.size());
}

// The lines of the data, which ends at a 26 where a line begins.
void FindLines(DocumentLines& lines) {
  std::string& text = lines.text;
  for (size_t start = 0; start < text.size();) {
    if (text[start] == 26) {
      text.resize(start);
      break;
    }
    size_t lf = text.find('\n', start);
    const size_t next = lf == std::string::npos ? text.size() : lf + 1;
    if (lf == std::string::npos)
      lf = text.size();
    else if (lf > start && text[lf - 1] == '\r')
      --lf;
    lines.starts.push_back(static_cast<uint32_t>(start));
    lines.ends.push_back(static_cast<uint32_t>(lf));
    start = next;
  }
}

// The parts of the prose that lie outside its links and addresses.
TextParts OutsideLinks(std::string_view text, const TextParts& prose) {
  TextParts kept;
  kept.reserve(prose.size());
  for (const TextPart& part : prose) {
    if (HoldsLink(text.substr(part.start, part.end - part.start)))
      KeepOutsideLinks(text, part, kept);
    else
      kept.push_back(part);
  }
  return kept;
}

// Whether no byte of text can belong to a word: ASCII, and neither a letter
// nor an apostrophe.
bool HoldsNoWordByte(std::string_view text) {
  for (char c : text)
    if (KindOf(c) != kOutsideWords || static_cast<uint8_t>(c) >= 0x80) return false;
  return true;
}

// The checked parts, those that only bytes outside words lie between made
// one: the words are the same, and the scan takes fewer and longer parts.
void JoinAcrossGapsWithoutWords(std::string_view text, TextParts& parts) {
  size_t kept = 0;
  for (const TextPart& part : parts) {
    if (kept > 0 &&
        HoldsNoWordByte(text.substr(parts[kept - 1].end, part.start - parts[kept - 1].end)))
      parts[kept - 1].end = part.end;
    else
      parts[kept++] = part;
  }
  parts.resize(kept);
}

}  // namespace

MarkupMode ModeOfName(std::string_view file_name) {
  const std::string_view base = file_name.substr(FolderPart(file_name).size());
  const size_t dot = base.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return MarkupMode::kPlain;
  const std::string extension = Lowered(base.substr(dot + 1));
  for (const Extension& e : kExtensions)
    if (e.extension == extension) return e.mode;
  return MarkupMode::kPlain;
}

bool ModeNamed(std::string_view name, MarkupMode& mode) {
  for (const ModeName& m : kModeNames) {
    if (m.name != name) continue;
    mode = m.mode;
    return true;
  }
  return false;
}

std::string_view NameOfMode(MarkupMode mode) {
  for (const ModeName& m : kModeNames)
    if (m.mode == mode) return m.name;
  return "plain";
}

DocumentLines ReadCheckedSpans(TextFile& f) {
  DocumentLines lines;
  lines.text.reserve(FileSize(f));
  ReadRest(f, lines.text);
  // The spans count the bytes in 32 bits.
  if (lines.text.size() > UINT32_MAX)
    RunError(kErrHeapOverflow,
             "reading " + f.name + ": a document read in a markup mode holds at most 4 GB");
  FindLines(lines);
  TextParts prose;
  FindProse(lines.text, prose);
  SortAndJoin(prose);
  TextParts checked = OutsideLinks(lines.text, prose);
  JoinAcrossGapsWithoutWords(lines.text, checked);
  KeepPartsOfLines(lines, checked);
  return lines;
}

void CheckedParts(uint32_t line_no, std::string_view line, TextParts& parts) {
  parts.clear();
  const auto size = static_cast<uint32_t>(line.size());
  if (DocumentMode == MarkupMode::kPlain) {
    if (HoldsLink(line))
      KeepOutsideLinks(line, {0, size}, parts);
    else
      parts.push_back({0, size});
  } else if (line_no >= 1 && line_no < Checked.first_part.size()) {
    for (uint32_t p = Checked.first_part[line_no - 1]; p < Checked.first_part[line_no]; ++p) {
      const TextPart part = Checked.parts[p];
      if (part.start < size) parts.push_back({part.start, std::min(part.end, size)});
    }
  }
}

void ResetCheckedSpans() {
  DocumentMode = MarkupMode::kPlain;
  Checked = {};
}
