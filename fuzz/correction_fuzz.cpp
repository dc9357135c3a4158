// The correction on arbitrary documents and change lists: the backup keeps
// the document byte for byte, and the rewritten document is, byte for byte,
// the document's lines as the line reader delivers them, each changed word put
// back as its replacement (an initial capital carried over, capitals
// throughout for a word in capitals, a mark made of the whole word), each line ended as it was (LF,
// CR LF, or nothing at the end of the data), and then the bytes after the data's end unchanged.
// Letters may be stretched into long runs, so that long words and long lines come often. Half the
// documents are made of pieces of UTF-8 text, so that UTF-8 documents come often too: the scan must
// find their coding, and their words follow the rule of UTF-8.
#include <fuzzer/FuzzedDataProvider.h>

#include <map>
#include <string>
#include <vector>

#include "correction/correction.h"
#include "dictionary/check.h"
#include "reference_lines.h"
#include "support/files/document_coding.h"
#include "support/files/files.h"
#include "support/text/ascii.h"
#include "support/text/unicode.h"
#include "support/text/utf8.h"
#include "testkit/quiet_run.h"
#include "testkit/temp_dir.h"
#include "words/review_records.h"
#include "words/scan.h"
#include "words/word_rule.h"
#include "words/word_tree.h"

namespace {

// A changed word's replacement, or its mark: the whole word bracketed.
struct Change {
  std::string replacement;
  bool mark;
};
using Changes = std::map<std::string, Change, std::less<>>;

// The word that starts at line[pos]: letters and apostrophes, less one
// trailing apostrophe.
std::string_view WordAt(std::string_view line, size_t pos) {
  size_t end = pos + 1;
  while (end < line.size() && (IsLetter(line[end]) || line[end] == '\'')) ++end;
  if (line[end - 1] == '\'') --end;
  return line.substr(pos, end - pos);
}

// A word in capitals throughout (two letters or more) gets its replacement in
// capitals; a capital first letter alone, a capital first letter.
std::string Replaced(std::string_view as_written, const std::string& replacement) {
  std::string result = replacement;
  size_t capitals = 0, small = 0;
  for (char c : as_written) {
    capitals += IsUpper(c);
    small += IsLower(c);
  }
  if (capitals >= 2 && small == 0) {
    for (char& c : result) c = static_cast<char>(UpperChar(c));
  } else if (IsUpper(as_written[0])) {
    result[0] = static_cast<char>(UpperChar(result[0]));
  }
  return result;
}

// A word is recorded, and so looked up, by its first 255 letters.
std::string CorrectedWord(std::string_view word, const Changes& changes) {
  std::string lower;
  for (char c : word) lower.push_back(static_cast<char>(LowerChar(c)));
  auto change = word.size() > 1 ? changes.find(lower.substr(0, 255)) : changes.end();
  if (change == changes.end()) return std::string(word);
  if (change->second.mark) return "[" + lower + "]";
  return Replaced(word, change->second.replacement);
}

std::string CorrectedLine(std::string_view line, const Changes& changes) {
  std::string out;
  for (size_t pos = 0; pos < line.size();) {
    if (!IsLetter(line[pos])) {
      out.push_back(line[pos++]);
      continue;
    }
    std::string_view word = WordAt(line, pos);
    out += CorrectedWord(word, changes);
    pos += word.size();
  }
  return out;
}

// A character of a UTF-8 document's line: its code point, and its bytes.
struct Character {
  char32_t c;
  std::string_view bytes;
  bool valid;

  CharClass Class() const { return valid ? ClassOf(c) : CharClass::kOutsideWords; }
};

std::vector<Character> CharactersOf(std::string_view text) {
  std::vector<Character> chars;
  for (size_t pos = 0; pos < text.size();) {
    const Utf8Char ch = DecodeUtf8(text, pos);
    chars.push_back({ch.c, text.substr(pos, ch.length), ch.valid});
    pos += ch.length;
  }
  return chars;
}

// A UTF-8 document: every character well-formed, one of them beyond ASCII.
bool IsUtf8Text(std::string_view text) {
  bool beyond_ascii = false;
  for (const Character& ch : CharactersOf(text)) {
    if (!ch.valid) return false;
    beyond_ascii |= ch.c >= 0x80;
  }
  return beyond_ascii;
}

// The characters of a word lowered; each ’ as ' when straighten is set.
std::string Lowered(const std::vector<Character>& word, bool straighten) {
  std::string lowered;
  for (const Character& ch : word)
    AppendUtf8(lowered, straighten && ch.c == kTypographicApostrophe ? U'\'' : LowerCase(ch.c));
  return lowered;
}

// A UTF-8 word is recorded by the characters of its lowered form that fit
// whole in 255 bytes.
std::string RecordedPart(std::string lowered) {
  size_t end = std::min<size_t>(lowered.size(), 255);
  if (end < lowered.size())
    while (end > 0 && (static_cast<uint8_t>(lowered[end]) & 0xC0) == 0x80) --end;
  return lowered.substr(0, end);
}

// The recorded form of the letters and the accents after them: each accent
// that Unicode composes with the character before it taken into it.
std::string WithAccentsComposed(const std::string& text) {
  const std::vector<Character> chars = CharactersOf(text);
  std::string out;
  for (size_t i = 0; i < chars.size();) {
    if (!chars[i].valid) {
      out += chars[i++].bytes;
      continue;
    }
    char32_t c = chars[i++].c;
    while (i < chars.size() && chars[i].valid && Composed(c, chars[i].c))
      c = Composed(c, chars[i++].c);
    AppendUtf8(out, c);
  }
  return out;
}

std::string WithTitleCaseFirst(const std::string& text) {
  std::vector<Character> chars = CharactersOf(text);
  if (chars.empty() || !chars[0].valid) return text;
  std::string result;
  AppendUtf8(result, TitleCase(chars[0].c));
  return result + text.substr(chars[0].bytes.size());
}

// At least two letters, every one a capital.
bool IsInCapitals(const std::vector<Character>& word) {
  size_t capitals = 0;
  for (const Character& ch : word) {
    if (ch.Class() != CharClass::kLetter) continue;
    if (LowerCase(ch.c) == ch.c) return false;
    ++capitals;
  }
  return capitals >= 2;
}

std::string WithUpperCase(const std::string& text) {
  std::string result;
  for (const Character& ch : CharactersOf(text)) {
    if (ch.valid)
      AppendUtf8(result, UpperCase(ch.c));
    else
      result += ch.bytes;
  }
  return result;
}

// Only a word whose apostrophes are all typographic has them in its replacement.
std::string WithApostrophesOf(const std::string& as_written, const std::string& replacement) {
  if (as_written.find("\u2019") == std::string::npos || as_written.find('\'') != std::string::npos)
    return replacement;
  std::string result;
  for (char c : replacement) result += c == '\'' ? std::string("\u2019") : std::string(1, c);
  return result;
}

std::string CorrectedUtf8Word(const std::vector<Character>& word, const Changes& changes) {
  std::string as_written;
  size_t letters = 0;
  for (const Character& ch : word) {
    as_written += ch.bytes;
    letters += ch.Class() != CharClass::kMark;
  }
  auto change = letters > 1 ? changes.find(WithAccentsComposed(RecordedPart(Lowered(word, true))))
                            : changes.end();
  if (change == changes.end()) return as_written;
  if (change->second.mark) return "[" + Lowered(word, false) + "]";
  const std::string replacement = WithApostrophesOf(as_written, change->second.replacement);
  if (IsInCapitals(word)) return WithUpperCase(replacement);
  return LowerCase(word[0].c) != word[0].c ? WithTitleCaseFirst(replacement) : replacement;
}

// The UTF-8 word rule: a letter, then letters, marks and apostrophes; the
// last character but marks dropped when it is an apostrophe, with its marks.
std::string CorrectedUtf8Line(std::string_view line, const Changes& changes) {
  const std::vector<Character> chars = CharactersOf(line);
  std::string out;
  for (size_t i = 0; i < chars.size();) {
    if (chars[i].Class() != CharClass::kLetter) {
      out += chars[i++].bytes;
      continue;
    }
    size_t end = i + 1, last = i;
    for (; end < chars.size() && chars[end].Class() != CharClass::kOutsideWords; ++end)
      if (chars[end].Class() != CharClass::kMark) last = end;
    if (chars[last].Class() == CharClass::kApostrophe) end = last;
    out +=
        CorrectedUtf8Word(std::vector<Character>(chars.begin() + i, chars.begin() + end), changes);
    i = end;
  }
  return out;
}

std::string Rewritten(const std::string& text, const Changes& changes, bool utf8) {
  const ReferenceText reference = ReferenceLines(text);
  std::string expected;
  for (const ReferenceLine& line : reference.lines) {
    expected += utf8 ? CorrectedUtf8Line(line.text, changes) : CorrectedLine(line.text, changes);
    expected += line.EndBytes();
  }
  return expected + reference.rest;
}

// The pieces UTF-8 documents are made of: letters with and without accents,
// capitals, Greek and Cyrillic, a letter whose small letter takes a byte more,
// both apostrophes, a combining mark, characters outside words (a wide one
// among them), line ends and a byte that is not UTF-8.
constexpr const char* kPieces[] = {
    "a",      "e",      "T",      "\u00e9", "\u00c9", "\u00df", "\u03a3", "\u03c2",
    "\u0416", "\u0436", "\u023a", "'",      "\u2019", "\u0301", " ",      ".",
    "\u201c", "\u65e5", "1",      "\n",     "\r",     "\x1a",   "\r\n",   "\x82",
};

std::string Utf8TextFrom(FuzzedDataProvider& in) {
  std::string text;
  const size_t pieces = in.ConsumeIntegralInRange<size_t>(0, 2000);
  for (size_t i = 0; i < pieces && in.remaining_bytes() > 0; ++i)
    text += kPieces[in.ConsumeIntegralInRange<size_t>(0, std::size(kPieces) - 1)];
  return text;
}

// Each letter written stretch times over.
std::string Stretched(const std::string& text, size_t stretch) {
  std::string out;
  for (char c : text) out.append(IsLetter(c) ? stretch : 1, c);
  return out;
}

std::string WithoutLineEnds(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '\r' && c != '\n') out.push_back(c);
  return out;
}

// A replacement as the review could leave it: not empty, at most 255 bytes,
// no line end in it.
std::string ReplacementFrom(FuzzedDataProvider& in) {
  std::string text = WithoutLineEnds(in.ConsumeRandomLengthString(40));
  return text.empty() ? "x" : text;
}

// Gives some words of the index an entry in ChangeList: a replacement, or
// the mark the review makes.
Changes ChooseChanges(FuzzedDataProvider& in) {
  Changes changes;
  for (WordLink* link = SortedWords; link && in.remaining_bytes() > 0; link = link->next) {
    if (!in.ConsumeBool()) continue;
    ChangeList = NewReviewEntry(link->word, ChangeList);
    const bool mark = in.ConsumeBool();
    const std::string replacement = mark ? MarkText(WordText(link->word)) : ReplacementFrom(in);
    savestr(ChangeList->replacement, replacement);
    changes.emplace(WordText(link->word), Change{replacement, mark});
  }
  return changes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  // Stretched words take more of the heap: fewer of them keep it from filling.
  const size_t stretch = in.ConsumeIntegralInRange<size_t>(1, 64);
  const std::string text =
      in.ConsumeBool()
          ? Utf8TextFrom(in)
          : Stretched(in.ConsumeRandomLengthString(stretch == 1 ? 8000 : 2000), stretch);
  const std::string document = ScratchDir() + "/DOC.TXT";
  const std::string backup = ScratchDir() + "/DOC.TX$";
  TryErase(backup);
  TryErase(document);
  WriteFile(document, text);
  StartQuietRun(document, ScratchDir() + "/ORTHEX.DCT");
  ScanDocument();
  const Changes changes = ChooseChanges(in);
  ChangeCount = 1;
  CorrectDocument();

  const ReferenceText reference = ReferenceLines(text);
  const bool utf8 =
      IsUtf8Text(std::string_view(text).substr(0, text.size() - reference.rest.size()));
  Expect(DocumentCoding == (utf8 ? TextCoding::kUtf8 : TextCoding::kCodePage),
         "the scan finds a UTF-8 document, and only a UTF-8 document, to be UTF-8");
  Expect(ReadFile(backup) == text, "the backup keeps the document byte for byte");
  Expect(ReadFile(document) == Rewritten(text, changes, utf8),
         "the rewritten document is the document with the replacements");
  return 0;
}
