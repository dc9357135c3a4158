#include "words/markdown_prose.h"

#include <md4c.h>

#include <string>

#include "support/platform/end_of_run.h"
#include "support/platform/error_numbers.h"
#include "support/platform/shared_library.h"
#include "words/html_prose.h"

namespace {

// The parser's library as the loader finds it: Debian's libmd4c0.
constexpr const char* kMd4cLibrary = "libmd4c.so.0";

// What the parser's calls have seen so far: the text it reads, the prose
// found, the raw HTML of the HTML block it is in, and whether the link it is
// in is an autolink (<https://...>, <name@host>), whose text is its address.
struct MarkdownWalk {
  std::string_view text;
  TextParts* prose;
  bool in_html_block = false;
  TextPart html_block = {0, 0};
  // The raw HTML in a paragraph read last, and whether it goes on on the
  // next line: a tag or a comment over lines comes a piece a line, the line
  // breaks between them as the parser's own copies.
  TextPart inline_html = {0, 0};
  bool inline_html_goes_on = false;
  bool link_opened = false;
  bool in_autolink = false;
  // A copy: the parser's own copy of an address, one it had to decode, is
  // gone by the time the link's text comes.
  std::string link_href;
};

MarkdownWalk& WalkOf(void* userdata) {
  return *static_cast<MarkdownWalk*>(userdata);
}

// Where the parser's text lies in the document: its own copies (the line
// break it reports, an attribute it had to decode) lie elsewhere.
bool InDocument(const MarkdownWalk& walk, const MD_CHAR* bytes, MD_SIZE size) {
  return bytes >= walk.text.data() && bytes + size <= walk.text.data() + walk.text.size();
}

uint32_t OffsetOf(const MarkdownWalk& walk, const MD_CHAR* bytes) {
  return static_cast<uint32_t>(bytes - walk.text.data());
}

// A link's or image's title, where it stands in the document as written; a
// title with an escape or an entity in it is a copy and is passed over.
void AddTitle(MarkdownWalk& walk, const MD_ATTRIBUTE& title) {
  if (title.size == 0 || !InDocument(walk, title.text, title.size)) return;
  const uint32_t start = OffsetOf(walk, title.text);
  for (int i = 0; title.substr_offsets[i] < title.size; ++i)
    if (title.substr_types[i] == MD_TEXT_NORMAL)
      walk.prose->push_back({start + title.substr_offsets[i], start + title.substr_offsets[i + 1]});
}

int EnterBlock(MD_BLOCKTYPE type, void*, void* userdata) {
  MarkdownWalk& walk = WalkOf(userdata);
  if (type == MD_BLOCK_HTML) {
    walk.in_html_block = true;
    walk.html_block = {0, 0};
  }
  return 0;
}

// An HTML block is read as HTML once it is whole, so that a comment or a
// script over several of its lines is seen as one.
int LeaveBlock(MD_BLOCKTYPE type, void*, void* userdata) {
  MarkdownWalk& walk = WalkOf(userdata);
  if (type != MD_BLOCK_HTML) return 0;
  walk.in_html_block = false;
  const TextPart block = walk.html_block;
  if (block.end > block.start)
    FindHtmlProse(walk.text.substr(block.start, block.end - block.start), block.start, *walk.prose);
  return 0;
}

int EnterSpan(MD_SPANTYPE type, void* detail, void* userdata) {
  MarkdownWalk& walk = WalkOf(userdata);
  if (type == MD_SPAN_A) {
    const auto* link = static_cast<const MD_SPAN_A_DETAIL*>(detail);
    AddTitle(walk, link->title);
    walk.link_opened = true;
    walk.link_href.assign(link->href.text, link->href.size);
  } else if (type == MD_SPAN_IMG) {
    AddTitle(walk, static_cast<const MD_SPAN_IMG_DETAIL*>(detail)->title);
  }
  return 0;
}

int LeaveSpan(MD_SPANTYPE type, void*, void* userdata) {
  MarkdownWalk& walk = WalkOf(userdata);
  if (type == MD_SPAN_A) walk.link_opened = walk.in_autolink = false;
  return 0;
}

// An autolink's text stands right after its "<" and is its address, or the
// address without "mailto:".
bool IsAutolinkText(const MarkdownWalk& walk, const MD_CHAR* bytes, MD_SIZE size) {
  const std::string_view shown(bytes, size);
  const uint32_t at = OffsetOf(walk, bytes);
  constexpr std::string_view kMailto = "mailto:";
  const std::string_view href = walk.link_href;
  return at > 0 && walk.text[at - 1] == '<' &&
         (href == shown || (href.starts_with(kMailto) && href.substr(kMailto.size()) == shown));
}

// Raw HTML that goes on from the piece before is read again whole from that
// piece's start, in place of what that piece alone gave.
void AddInlineHtml(MarkdownWalk& walk, uint32_t start, uint32_t end) {
  if (walk.inline_html_goes_on) {
    start = walk.inline_html.start;
    while (!walk.prose->empty() && walk.prose->back().start >= start) walk.prose->pop_back();
    walk.inline_html_goes_on = false;
  }
  walk.inline_html = {start, end};
  FindHtmlProse(walk.text.substr(start, end - start), start, *walk.prose);
}

void AddHtml(MarkdownWalk& walk, uint32_t start, uint32_t end) {
  if (!walk.in_html_block) return AddInlineHtml(walk, start, end);
  if (walk.html_block.end == 0) walk.html_block.start = start;
  walk.html_block.end = end;
}

int Text(MD_TEXTTYPE type, const MD_CHAR* bytes, MD_SIZE size, void* userdata) {
  // Most of what is neither prose nor HTML is the lines of code blocks.
  if (type != MD_TEXT_NORMAL && type != MD_TEXT_HTML) return 0;
  MarkdownWalk& walk = WalkOf(userdata);
  if (size == 0) return 0;
  if (!InDocument(walk, bytes, size)) {
    if (type == MD_TEXT_HTML && !walk.in_html_block) walk.inline_html_goes_on = true;
    return 0;
  }
  const uint32_t start = OffsetOf(walk, bytes);
  if (type == MD_TEXT_HTML) {
    AddHtml(walk, start, start + size);
    return 0;
  }
  walk.inline_html_goes_on = false;
  if (walk.link_opened) {
    walk.in_autolink = IsAutolinkText(walk, bytes, size);
    walk.link_opened = false;
  }
  if (!walk.in_autolink) walk.prose->push_back({start, start + size});
  return 0;
}

// The line may end with blanks and with the CR of a CR LF.
bool IsFenceLine(std::string_view line, std::string_view fence) {
  const size_t end = line.find_last_not_of(" \t\r");
  return end != std::string_view::npos && line.substr(0, end + 1) == fence;
}

// The length of the YAML front matter that opens text: a line "---", the
// block, and a line "---" or "..." that closes it; 0 when there is none.
size_t FrontMatterLength(std::string_view text) {
  size_t end = text.find('\n');
  if (end == std::string_view::npos || !IsFenceLine(text.substr(0, end), "---")) return 0;
  while (end < text.size()) {
    const size_t start = end + 1;
    end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    if (IsFenceLine(line, "---") || IsFenceLine(line, "...")) return end;
  }
  return 0;
}

// md4c's md_parse, loaded when the first Markdown document is read.
using MarkdownParse = decltype(&md_parse);
MarkdownParse MarkdownParser() {
  static const auto parse =
      reinterpret_cast<MarkdownParse>(SharedFunction(kMd4cLibrary, "md_parse"));
  return parse;
}

}  // namespace

void FindMarkdownProse(std::string_view text, TextParts& prose) {
  // A byte order mark is no text of the first line: the parser would take it
  // for the start of a paragraph, and no front matter would follow it.
  constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";
  const size_t mark = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  const size_t front = mark + FrontMatterLength(text.substr(mark));
  MarkdownWalk walk;
  walk.text = text;
  walk.prose = &prose;
  const MD_PARSER parser = {0,          MD_FLAG_TABLES | MD_FLAG_STRIKETHROUGH,
                            EnterBlock, LeaveBlock,
                            EnterSpan,  LeaveSpan,
                            Text,       nullptr,
                            nullptr};
  if (MarkdownParser()(text.data() + front, static_cast<MD_SIZE>(text.size() - front), &parser,
                       &walk) != 0)
    RunError(kErrHeapOverflow, "the Markdown parser");
}
