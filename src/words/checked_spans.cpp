#include "words/checked_spans.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "support/files/files.h"
#include "support/platform/end_of_run.h"
#include "support/platform/error_numbers.h"
#include "support/text/ascii.h"
#include "words/html_prose.h"
#include "words/links.h"
#include "words/markdown_prose.h"
#include "words/tex_prose.h"
#include "words/word_rule.h"

#if defined(__SSE2__) && !defined(ORX_PLAIN_BYTES)
#include <emmintrin.h>
#endif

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

// The checked parts of a text cut at its lines' ends into the parts of each
// line, relative to the line's start, taken a part at a time in order: the
// lines that end before a part are done, and so is each line it runs past.
struct LineCut {
  const DocumentLines& lines;
  size_t line = 0;  // the first line not yet done
};

void StartLineCut(const DocumentLines& lines) {
  Checked.parts.clear();
  Checked.first_part.assign(lines.Count() + 1, 0);
}

void FinishLine(LineCut& cut) {
  Checked.first_part[++cut.line] = static_cast<uint32_t>(Checked.parts.size());
}

void CutIntoLines(LineCut& cut, TextPart part) {
  const std::vector<uint32_t>& starts = cut.lines.starts;
  const std::vector<uint32_t>& ends = cut.lines.ends;
  const size_t count = starts.size();
  while (cut.line < count && ends[cut.line] <= part.start) FinishLine(cut);
  while (cut.line < count && starts[cut.line] < part.end) {
    const uint32_t start = starts[cut.line], end = ends[cut.line];
    Checked.parts.push_back({std::max(part.start, start) - start, std::min(part.end, end) - start});
    if (end >= part.end) return;
    FinishLine(cut);
  }
}

void FinishLineCut(LineCut& cut) {
  while (cut.line < cut.lines.Count()) FinishLine(cut);
}

constexpr size_t kMarkedBytes = 64;

// The LFs of the 64 bytes at p, bit i for p[i]: sixteen at a time where SSE2
// is there.
uint64_t LineFeedsOf(const char* p) {
  uint64_t marks = 0;
#if defined(__SSE2__) && !defined(ORX_PLAIN_BYTES)
  for (size_t at = 0; at < kMarkedBytes; at += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
    const auto lfs =
        static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))));
    marks |= uint64_t{lfs} << at;
  }
#else
  for (size_t i = 0; i < kMarkedBytes; ++i) marks |= uint64_t{p[i] == '\n'} << i;
#endif
  return marks;
}

// The most entries a list of the lines or of the prose is given room for
// before it is filled.
constexpr size_t kMostRoomAtOnce = size_t{1} << 20;

// The lines of the data, which ends at a 26 where a line begins. The LFs are
// marked 64 bytes at a time, as most lines are short; the last bytes are
// copied out and padded.
void FindLines(DocumentLines& lines) {
  std::string& text = lines.text;
  const size_t size = text.size();
  // Room for lines of 32 bytes, which few lines are shorter than, up to a
  // million lines: a huge document's lists grow as they need.
  const size_t room = std::min<size_t>(size / 32, kMostRoomAtOnce) + 1;
  lines.starts.reserve(room);
  lines.ends.reserve(room);
  size_t start = 0;
  for (size_t base = 0; base < size; base += kMarkedBytes) {
    uint64_t lfs;
    if (size - base >= kMarkedBytes) {
      lfs = LineFeedsOf(text.data() + base);
    } else {
      char padded[kMarkedBytes] = {};
      std::memcpy(padded, text.data() + base, size - base);
      lfs = LineFeedsOf(padded);
    }
    for (; lfs; lfs &= lfs - 1) {
      const size_t lf = base + static_cast<size_t>(std::countr_zero(lfs));
      if (text[start] == 26) return text.resize(start);
      lines.starts.push_back(static_cast<uint32_t>(start));
      lines.ends.push_back(static_cast<uint32_t>(lf > start && text[lf - 1] == '\r' ? lf - 1 : lf));
      start = lf + 1;
    }
  }
  if (start == size) return;
  if (text[start] == 26) return text.resize(start);
  lines.starts.push_back(static_cast<uint32_t>(start));
  lines.ends.push_back(static_cast<uint32_t>(size));
}

// Whether no byte of text can belong to a word: ASCII, and neither a letter
// nor an apostrophe.
bool HoldsNoWordByte(std::string_view text) {
  for (char c : text)
    if (KindOf(c) != kOutsideWords || static_cast<uint8_t>(c) >= 0x80) return false;
  return true;
}

// The checked parts in order, kept one behind: a part that only bytes
// outside words lie between it and the one kept is joined to it, as the words
// are the same and the scan takes fewer and longer parts.
struct CheckedJoin {
  std::string_view text;
  LineCut cut;
  bool holds_part = false;
  TextPart part = {0, 0};
};

void TakeChecked(CheckedJoin& join, TextPart part) {
  if (join.holds_part &&
      HoldsNoWordByte(join.text.substr(join.part.end, part.start - join.part.end))) {
    join.part.end = part.end;
    return;
  }
  if (join.holds_part) CutIntoLines(join.cut, join.part);
  join.part = part;
  join.holds_part = true;
}

// Keeps the parts of the prose that lie outside its links and addresses, in
// the parts of each line.
void KeepCheckedParts(const DocumentLines& lines, const TextParts& prose) {
  StartLineCut(lines);
  CheckedJoin join = {lines.text, {lines}};
  TextParts outside;
  for (const TextPart& part : prose) {
    if (!HoldsLink(join.text.substr(part.start, part.end - part.start))) {
      TakeChecked(join, part);
      continue;
    }
    outside.clear();
    KeepOutsideLinks(join.text, part, outside);
    for (const TextPart& kept : outside) TakeChecked(join, kept);
  }
  if (join.holds_part) CutIntoLines(join.cut, join.part);
  FinishLineCut(join.cut);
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
  // Room for a part of the prose in every 16 bytes, which few texts pass.
  prose.reserve(std::min<size_t>(lines.text.size() / 16, kMostRoomAtOnce) + 1);
  FindProse(lines.text, prose);
  SortAndJoin(prose);
  KeepCheckedParts(lines, prose);
  lines.parts = Checked.parts;
  lines.first_part = Checked.first_part;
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
