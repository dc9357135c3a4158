// The markup readers and the link rule on arbitrary bytes: every part of prose
// that the Markdown, HTML or TeX reader finds lies inside the text, the parts
// outside the links and addresses stand in order inside the part they were
// taken from, and the quick test for a link says there is one exactly where
// the full rule takes one out. The document read whole in the reader's mode
// has the lines of the line reader's rules, and each line's checked parts
// are the prose, joined where it overlaps or touches, less its links, joined
// across gaps without a byte of a word, cut at the lines' ends, as written
// out plainly below. The sanitizers watch every byte they read.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <string>
#include <vector>

#include "reference_lines.h"
#include "support/files/files.h"
#include "testkit/temp_dir.h"
#include "words/checked_spans.h"
#include "words/html_prose.h"
#include "words/links.h"
#include "words/markdown_prose.h"
#include "words/tex_prose.h"
#include "words/word_rule.h"

namespace {

void FindProse(int reader, const std::string& text, TextParts& prose) {
  if (reader == 0) return FindMarkdownProse(text, prose);
  if (reader == 1) return FindHtmlProse(text, 0, prose);
  FindTexProse(text, prose);
}

void ExpectPartsInside(const TextParts& parts, TextPart whole) {
  uint32_t from = whole.start;
  for (const TextPart& part : parts) {
    Expect(part.start >= from && part.start < part.end && part.end <= whole.end,
           "the parts outside links stand in order inside their part");
    from = part.end;
  }
}

// The prose in order, parts that overlap or touch made one, each less the
// links the quick test finds in it, and those that only bytes outside words
// lie between made one.
TextParts ReferenceChecked(const std::string& text, TextParts prose) {
  std::stable_sort(prose.begin(), prose.end(),
                   [](TextPart a, TextPart b) { return a.start < b.start; });
  TextParts joined;
  for (const TextPart& part : prose) {
    if (part.start >= part.end) continue;
    if (!joined.empty() && part.start <= joined.back().end)
      joined.back().end = std::max(joined.back().end, part.end);
    else
      joined.push_back(part);
  }
  TextParts outside;
  for (const TextPart& part : joined) {
    if (HoldsLink(std::string_view(text).substr(part.start, part.end - part.start)))
      KeepOutsideLinks(text, part, outside);
    else
      outside.push_back(part);
  }
  TextParts checked;
  for (const TextPart& part : outside) {
    bool gap_without_words = !checked.empty();
    for (uint32_t i = checked.empty() ? 0 : checked.back().end; gap_without_words && i < part.start;
         ++i)
      gap_without_words = KindOf(text[i]) == kOutsideWords && static_cast<uint8_t>(text[i]) < 0x80;
    if (gap_without_words)
      checked.back().end = part.end;
    else
      checked.push_back(part);
  }
  return checked;
}

// The document read whole in the reader's mode against the references.
void ExpectCheckedSpans(int reader, const std::string& bytes) {
  const ReferenceText reference = ReferenceLines(bytes);
  const std::string text = bytes.substr(0, bytes.size() - reference.rest.size());
  TextParts prose;
  FindProse(reader, text, prose);
  const TextParts checked = ReferenceChecked(text, prose);
  const std::string document = ScratchDir() + "/DOC.MD";
  WriteFile(document, bytes);
  DocumentMode = reader == 0   ? MarkupMode::kMarkdown
                 : reader == 1 ? MarkupMode::kHtml
                               : MarkupMode::kTex;
  Expect(TryOpenWithIoBuffer(document) == 0, "the document opens");
  const DocumentLines lines = ReadCheckedSpans(InFile);
  Close(InFile);
  Expect(lines.text == text && lines.Count() == reference.lines.size(),
         "the document read whole holds the lines of the line reader's rules");
  uint32_t start = 0;
  size_t next = 0;
  for (size_t i = 0; i < lines.Count(); ++i) {
    const std::string& line = reference.lines[i].text;
    Expect(lines.Line(i) == line && lines.starts[i] == start, "each line as the rules give it");
    const uint32_t end = start + static_cast<uint32_t>(line.size());
    while (next < checked.size() && checked[next].end <= start) ++next;
    TextParts expected;
    // An empty line holds no part.
    for (size_t p = next; p < checked.size() && checked[p].start < end && start < end; ++p)
      expected.push_back(
          {std::max(checked[p].start, start) - start, std::min(checked[p].end, end) - start});
    TextParts parts;
    CheckedParts(static_cast<uint32_t>(i + 1), line, parts);
    Expect(std::equal(parts.begin(), parts.end(), expected.begin(), expected.end(),
                      [](TextPart a, TextPart b) { return a.start == b.start && a.end == b.end; }),
           "each line's checked parts are the checked prose cut at the lines' ends");
    start = end + static_cast<uint32_t>(reference.lines[i].EndBytes().size());
  }
  ResetCheckedSpans();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const int reader = in.ConsumeIntegralInRange(0, 2);
  const std::string text = in.ConsumeRemainingBytesAsString();
  TextParts prose;
  FindProse(reader, text, prose);
  for (const TextPart& part : prose)
    Expect(part.start <= part.end && part.end <= text.size(), "the prose lies inside the text");
  const TextPart whole = {0, static_cast<uint32_t>(text.size())};
  TextParts kept;
  KeepOutsideLinks(text, whole, kept);
  ExpectPartsInside(kept, whole);
  const bool whole_kept = kept.size() == 1 && kept[0].start == 0 && kept[0].end == whole.end;
  Expect(HoldsLink(text) == (!text.empty() && !whole_kept),
         "the quick test finds a link exactly where one is taken out");
  ExpectCheckedSpans(reader, text);
  return 0;
}
