#include "words/checked_spans.h"

#include <algorithm>
#include <array>

#include "support/files/line_reader.h"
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

// The prose in order, parts that overlap or touch made one.
void SortAndJoin(TextParts& prose) {
  std::sort(prose.begin(), prose.end(),
            [](const TextPart& a, const TextPart& b) { return a.start < b.start; });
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
    const uint32_t start = lines.starts[i];
    const uint32_t end = start + static_cast<uint32_t>(lines.Line(i).size());
    while (next < prose.size() && prose[next].end <= start) ++next;
    for (size_t p = next; p < prose.size() && prose[p].start < end; ++p)
      Checked.parts.push_back(
          {std::max(prose[p].start, start) - start, std::min(prose[p].end, end) - start});
  }
  Checked.first_part[lines.Count()] = static_cast<uint32_t>(Checked.parts.size());
}

}  // namespace

MarkupMode ModeOfName(std::string_view file_name) {
  const size_t slash = file_name.rfind('/');
  const std::string_view base =
      slash == std::string_view::npos ? file_name : file_name.substr(slash + 1);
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

std::string_view DocumentLines::Line(size_t index) const {
  const uint32_t start = starts[index];
  const uint32_t end =
      index + 1 < starts.size() ? starts[index + 1] : static_cast<uint32_t>(text.size());
  return std::string_view(text).substr(start, end - 1 - start);
}

DocumentLines ReadCheckedSpans(TextFile& f) {
  DocumentLines lines;
  lines.text.reserve(FileSize(f));
  std::string spare;
  while (!Eof(f)) {
    lines.starts.push_back(static_cast<uint32_t>(lines.text.size()));
    lines.text.append(GetLineView(f, spare)).push_back('\n');
  }
  TextParts prose;
  FindProse(lines.text, prose);
  SortAndJoin(prose);
  KeepPartsOfLines(lines, prose);
  return lines;
}

void CheckedParts(uint32_t line_no, std::string_view line, TextParts& parts) {
  parts.clear();
  const auto size = static_cast<uint32_t>(line.size());
  if (DocumentMode == MarkupMode::kPlain) {
    parts.push_back({0, size});
  } else if (line_no >= 1 && line_no < Checked.first_part.size()) {
    for (uint32_t p = Checked.first_part[line_no - 1]; p < Checked.first_part[line_no]; ++p) {
      const TextPart part = Checked.parts[p];
      if (part.start < size) parts.push_back({part.start, std::min(part.end, size)});
    }
  }
  if (MayHoldLink(line)) RemoveLinks(line, parts);
}

size_t FindCheckedWord(uint32_t line_no, std::string_view line, std::string_view word,
                       size_t& length) {
  TextParts parts;
  CheckedParts(line_no, line, parts);
  for (const TextPart& part : parts) {
    const size_t at = FindWord(line.substr(part.start, part.end - part.start), word, length);
    if (at != std::string_view::npos) return part.start + at;
  }
  return std::string_view::npos;
}

void ResetCheckedSpans() {
  DocumentMode = MarkupMode::kPlain;
  Checked = {};
}
