#include "words/tex_prose.h"

#include <array>
#include <string>

#include "support/text/ascii.h"

namespace {

// The commands whose arguments name things (labels, keys, files, packages,
// environments, URLs) instead of saying them; \href's second argument, its
// text, is prose.
constexpr std::array<std::string_view, 24> kNamingCommands = {
    "begin",
    "end",
    "label",
    "ref",
    "eqref",
    "pageref",
    "autoref",
    "cref",
    "Cref",
    "cite",
    "citep",
    "citet",
    "nocite",
    "usepackage",
    "RequirePackage",
    "documentclass",
    "includegraphics",
    "url",
    "href",
    "input",
    "include",
    "bibliography",
    "bibliographystyle",
    "includeonly",
};

// The environments whose contents are math or verbatim text, and those whose
// column layout is an argument after the name.
constexpr std::array<std::string_view, 20> kUncheckedEnvironments = {
    "math",     "displaymath", "equation", "equation*", "align",      "align*",   "alignat",
    "alignat*", "flalign",     "flalign*", "gather",    "gather*",    "multline", "multline*",
    "eqnarray", "eqnarray*",   "verbatim", "verbatim*", "lstlisting", "minted",
};
constexpr std::array<std::string_view, 5> kTableEnvironments = {"tabular", "tabular*", "tabularx",
                                                                "array", "longtable"};

template <size_t N>
bool IsOneOf(std::string_view name, const std::array<std::string_view, N>& names) {
  for (std::string_view n : names)
    if (n == name) return true;
  return false;
}

uint8_t At(std::string_view text, size_t pos) {
  return pos < text.size() ? static_cast<uint8_t>(text[pos]) : 0;
}

struct TexWalk {
  std::string_view text;
  TextParts* prose;
  size_t pos = 0;
  size_t prose_start = 0;

  // Ends the prose at pos; the reader goes on, not in prose, up to end.
  void Skip(size_t end) {
    if (pos > prose_start) prose->push_back({uint32_t(prose_start), uint32_t(pos)});
    pos = prose_start = end;
  }
};

// The end of the group that opens at text[pos] with open, nested groups and
// escaped brackets taken along; the text's end when it is not closed.
size_t GroupEnd(std::string_view text, size_t pos, char open, char close) {
  int depth = 0;
  for (; pos < text.size(); ++pos) {
    const char c = text[pos];
    if (c == '\\') {
      ++pos;
    } else if (c == open) {
      ++depth;
    } else if (c == close && --depth == 0) {
      return pos + 1;
    }
  }
  return text.size();
}

size_t AfterBlanks(std::string_view text, size_t pos) {
  while (At(text, pos) == ' ' || At(text, pos) == '\t' || At(text, pos) == '\n') ++pos;
  return pos;
}

// Past the optional [...] arguments and then up to count {...} arguments
// from pos on; the name of the first {...} in first.
size_t PastArguments(std::string_view text, size_t pos, int count, std::string* first = nullptr) {
  for (size_t at = AfterBlanks(text, pos); At(text, at) == '['; at = AfterBlanks(text, pos))
    pos = GroupEnd(text, at, '[', ']');
  for (int i = 0; i < count; ++i) {
    const size_t at = AfterBlanks(text, pos);
    if (At(text, at) != '{') break;
    pos = GroupEnd(text, at, '{', '}');
    if (i == 0 && first) *first = std::string(text.substr(at + 1, pos - at - 2));
  }
  return pos;
}

// Where the environment's \end{name} ends, from pos on; the text's end when
// it is not closed.
size_t EnvironmentEnd(std::string_view text, size_t pos, const std::string& name) {
  const std::string end = "\\end{" + name + "}";
  const size_t at = text.find(end, pos);
  return at == std::string_view::npos ? text.size() : at + end.size();
}

// The end of what a naming command's arguments take: \begin of a math or
// verbatim environment takes its whole body, a table's its column layout too,
// and every other its options ([htbp] of a figure, an itemize's keys).
size_t NamingCommandEnd(std::string_view text, size_t pos, std::string_view command) {
  std::string name;
  pos = PastArguments(text, pos, 1, &name);
  if (command != "begin") return pos;
  if (IsOneOf(name, kUncheckedEnvironments)) return EnvironmentEnd(text, pos, name);
  // tabular* and tabularx take a width before the layout.
  if (IsOneOf(name, kTableEnvironments))
    return PastArguments(text, pos, name == "tabular*" || name == "tabularx" ? 2 : 1);
  return PastArguments(text, pos, 0);
}

// The command at walk.pos, its backslash: its name and what it takes along.
void ReadCommand(TexWalk& walk) {
  const std::string_view text = walk.text;
  size_t end = walk.pos + 1;
  const uint8_t first = At(text, end);
  if (first == '(' || first == '[') {
    const std::string_view close = first == '(' ? "\\)" : "\\]";
    const size_t at = text.find(close, end);
    return walk.Skip(at == std::string_view::npos ? text.size() : at + close.size());
  }
  if (!IsLetter(first)) return walk.Skip(std::min(end + 1, text.size()));
  while (IsLetter(At(text, end))) ++end;
  const std::string_view command = text.substr(walk.pos + 1, end - walk.pos - 1);
  if (At(text, end) == '*') ++end;
  if (command == "verb" && end < text.size()) {
    const size_t close = text.find(text[end], end + 1);
    return walk.Skip(close == std::string_view::npos ? text.size() : close + 1);
  }
  if (IsOneOf(command, kNamingCommands)) end = NamingCommandEnd(text, end, command);
  walk.Skip(end);
}

// Math between dollars: $...$ or $$...$$.
void ReadMath(TexWalk& walk) {
  const std::string_view close = walk.text.substr(walk.pos, 2) == "$$" ? "$$" : "$";
  for (size_t at = walk.pos + close.size(); at < walk.text.size(); ++at) {
    if (walk.text[at] == '\\') {
      ++at;
    } else if (walk.text.substr(at, close.size()) == close) {
      return walk.Skip(at + close.size());
    }
  }
  walk.Skip(walk.text.size());
}

}  // namespace

void FindTexProse(std::string_view text, TextParts& prose) {
  TexWalk walk{text, &prose};
  while (walk.pos < text.size()) {
    const char c = text[walk.pos];
    if (c == '\\') {
      ReadCommand(walk);
    } else if (c == '%') {
      const size_t line_end = text.find('\n', walk.pos);
      walk.Skip(line_end == std::string_view::npos ? text.size() : line_end);
    } else if (c == '$') {
      ReadMath(walk);
    } else if (c == '}') {
      walk.Skip(walk.pos + 1);  // the end of a group ends a URL in it
    } else if (c == '\'' && At(text, walk.pos + 1) == '\'') {
      walk.Skip(walk.pos + 2);  // a closing double quote, ``so''
    } else {
      ++walk.pos;
    }
  }
  walk.Skip(text.size());
}
