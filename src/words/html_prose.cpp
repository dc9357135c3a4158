#include "words/html_prose.h"

#include <array>
#include <string>

#include "support/text/ascii.h"

namespace {

// The constructs that run from an opening to a closing text, none of them
// prose.
struct Enclosed {
  std::string_view open;
  std::string_view close;
};
constexpr std::array<Enclosed, 4> kEnclosed = {{
    {"<!--", "-->"},
    {"<![CDATA[", "]]>"},
    {"<?", "?>"},
    {"<!", ">"},
}};

// The elements whose contents are no prose, and the attributes whose values are.
constexpr std::array<std::string_view, 2> kHiddenElements = {"script", "style"};
constexpr std::array<std::string_view, 2> kProseAttributes = {"alt", "title"};

bool IsHexDigit(uint8_t c) {
  return IsDigit(c) || (LowerChar(c) >= 'a' && LowerChar(c) <= 'f');
}
bool IsBlank(uint8_t c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}
bool IsNameChar(uint8_t c) {
  return IsLetter(c) || IsDigit(c) || c == '-' || c == '_' || c == ':' || c == '.';
}

uint8_t At(std::string_view text, size_t pos) {
  return pos < text.size() ? static_cast<uint8_t>(text[pos]) : 0;
}

std::string LoweredName(std::string_view text, size_t& pos) {
  std::string name;
  while (pos < text.size() && IsNameChar(At(text, pos)))
    name += static_cast<char>(LowerChar(At(text, pos++)));
  return name;
}

// The end of the entity at text[pos], an '&'; pos when it is none:
// &name; &#digits; &#xhex;.
size_t EntityEnd(std::string_view text, size_t pos) {
  size_t end = pos + 1;
  if (At(text, end) == '#') {
    ++end;
    const bool hex = LowerChar(At(text, end)) == 'x';
    if (hex) ++end;
    const size_t digits = end;
    while (hex ? IsHexDigit(At(text, end)) : IsDigit(At(text, end))) ++end;
    if (end == digits) return pos;
  } else {
    if (!IsLetter(At(text, end))) return pos;
    while (IsLetter(At(text, end)) || IsDigit(At(text, end))) ++end;
  }
  return At(text, end) == ';' ? end + 1 : pos;
}

// Where the text found in text from pos on ends, or the text's end.
size_t EndAfter(std::string_view text, size_t pos, std::string_view close) {
  const size_t at = text.find(close, pos);
  return at == std::string_view::npos ? text.size() : at + close.size();
}

// Where the closing tag of a hidden element begins, from pos on, in any case.
size_t ClosingTagAt(std::string_view text, size_t pos, std::string_view name) {
  for (size_t at = text.find("</", pos); at != std::string_view::npos;
       at = text.find("</", at + 2)) {
    size_t after = at + 2;
    if (LoweredName(text, after) == name) return at;
  }
  return text.size();
}

// The reader's place and what it has found.
struct HtmlWalk {
  std::string_view text;
  uint32_t base;
  TextParts* prose;
  size_t pos = 0;
  size_t prose_start = 0;

  void AddProse(size_t start, size_t end) {
    if (end > start)
      prose->push_back({base + static_cast<uint32_t>(start), base + static_cast<uint32_t>(end)});
  }
  // Ends the prose before pos and goes on after what stands at pos, up to end.
  void Skip(size_t end) {
    AddProse(prose_start, pos);
    pos = prose_start = end;
  }
};

// The text from start to end as prose, less its entities.
void AddProseWithoutEntities(HtmlWalk& walk, size_t start, size_t end) {
  const std::string_view value = walk.text.substr(0, end);
  for (size_t at = value.find('&', start); at != std::string_view::npos;
       at = value.find('&', at + 1)) {
    const size_t entity_end = EntityEnd(value, at);
    if (entity_end == at) continue;
    walk.AddProse(start, at);
    start = entity_end;
    at = entity_end - 1;
  }
  walk.AddProse(start, end);
}

// One attribute of a tag from walk.pos on; the value of alt or title is prose.
void ReadAttribute(HtmlWalk& walk) {
  const std::string_view text = walk.text;
  const std::string name = LoweredName(text, walk.pos);
  if (name.empty()) {
    ++walk.pos;  // a byte no attribute begins with: '/', a stray quote
    return;
  }
  while (IsBlank(At(text, walk.pos))) ++walk.pos;
  if (At(text, walk.pos) != '=') return;
  ++walk.pos;
  while (IsBlank(At(text, walk.pos))) ++walk.pos;
  size_t start = walk.pos, end = walk.pos;
  const uint8_t quote = At(text, walk.pos);
  if (quote == '"' || quote == '\'') {
    start = walk.pos + 1;
    end = text.find(static_cast<char>(quote), start);
    if (end == std::string_view::npos) end = text.size();
    walk.pos = end + 1;
  } else {
    while (walk.pos < text.size() && !IsBlank(At(text, walk.pos)) && At(text, walk.pos) != '>')
      ++walk.pos;
    end = walk.pos;
  }
  for (std::string_view prose_name : kProseAttributes)
    if (name == prose_name) AddProseWithoutEntities(walk, start, end);
}

// A tag at walk.pos, its '<' followed by a letter or "/": passed over with
// its attributes, and a hidden element's contents after it.
void ReadTag(HtmlWalk& walk) {
  walk.AddProse(walk.prose_start, walk.pos);
  const bool closing = At(walk.text, walk.pos + 1) == '/';
  walk.pos += closing ? 2 : 1;
  const std::string name = LoweredName(walk.text, walk.pos);
  bool self_closing = false;
  while (walk.pos < walk.text.size() && At(walk.text, walk.pos) != '>') {
    if (IsBlank(At(walk.text, walk.pos))) {
      ++walk.pos;
      continue;
    }
    self_closing = At(walk.text, walk.pos) == '/';
    ReadAttribute(walk);
  }
  walk.pos = std::min(walk.pos + 1, walk.text.size());
  for (std::string_view hidden : kHiddenElements)
    if (!closing && !self_closing && name == hidden)
      walk.pos = ClosingTagAt(walk.text, walk.pos, name);
  walk.prose_start = walk.pos;
}

// What stands at walk.pos, a '<': a tag, or a construct of kEnclosed, or a
// '<' of the text.
void ReadMarkup(HtmlWalk& walk) {
  const std::string_view rest = walk.text.substr(walk.pos);
  for (const Enclosed& e : kEnclosed) {
    if (!rest.starts_with(e.open)) continue;
    walk.Skip(EndAfter(walk.text, walk.pos + e.open.size(), e.close));
    return;
  }
  const uint8_t next = At(walk.text, walk.pos + 1);
  if (IsLetter(next) || (next == '/' && IsLetter(At(walk.text, walk.pos + 2))))
    ReadTag(walk);
  else
    ++walk.pos;
}

}  // namespace

void FindHtmlProse(std::string_view text, uint32_t base, TextParts& prose) {
  HtmlWalk walk{text, base, &prose};
  while (walk.pos < text.size()) {
    const char c = text[walk.pos];
    if (c == '<') {
      ReadMarkup(walk);
    } else if (c == '&' && EntityEnd(text, walk.pos) > walk.pos) {
      walk.Skip(EntityEnd(text, walk.pos));
    } else {
      ++walk.pos;
    }
  }
  walk.AddProse(walk.prose_start, text.size());
}
