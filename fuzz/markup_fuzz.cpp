// The markup readers and the link rule on arbitrary bytes: every part of prose
// that the Markdown, HTML or TeX reader finds lies inside the text, the parts
// outside the links and addresses stand in order inside the part they were
// taken from, and the quick test for a link says there is one exactly where
// the full rule takes one out. The sanitizers watch every byte they read.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "reference_lines.h"
#include "words/html_prose.h"
#include "words/links.h"
#include "words/markdown_prose.h"
#include "words/tex_prose.h"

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
  return 0;
}
