// The correction on arbitrary documents and change lists: the backup keeps
// the document byte for byte, and the rewritten document is, byte for byte,
// the document's lines as the line reader delivers them, each changed word put
// back as its replacement (an initial capital carried over, a mark made of the
// whole word), each line ended by CR LF or by the 26 that ended it, and then
// the bytes after the data's end unchanged. Letters may be stretched into long
// runs, so that long words and long lines come often.
#include <fuzzer/FuzzedDataProvider.h>

#include <map>
#include <string>

#include "correction/correction.h"
#include "dictionary/check.h"
#include "reference_lines.h"
#include "support/ascii.h"
#include "support/files.h"
#include "support/heap.h"
#include "testkit/quiet_run.h"
#include "testkit/temp_dir.h"
#include "words/review_records.h"
#include "words/scan.h"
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

std::string Replaced(std::string_view as_written, const std::string& replacement) {
  std::string result = replacement;
  if (IsUpper(as_written[0])) result[0] = static_cast<char>(UpperChar(result[0]));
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

std::string Rewritten(const std::string& text, const Changes& changes) {
  const ReferenceText reference = ReferenceLines(text);
  std::string expected;
  for (const ReferenceLine& line : reference.lines)
    expected += CorrectedLine(line.text, changes) + (line.end == LineEnd::kCtrlZ ? "\x1a" : "\r\n");
  return expected + reference.rest;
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
    auto* change = NewRecord<ReviewEntry>(kReviewEntryBytes);
    change->word = link->word;
    const bool mark = in.ConsumeBool();
    const std::string replacement = mark ? MarkText(WordText(link->word)) : ReplacementFrom(in);
    savestr(change->replacement, replacement);
    change->next = ChangeList;
    ChangeList = change;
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
      Stretched(in.ConsumeRandomLengthString(stretch == 1 ? 8000 : 2000), stretch);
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

  Expect(ReadFile(backup) == text, "the backup keeps the document byte for byte");
  Expect(ReadFile(document) == Rewritten(text, changes),
         "the rewritten document is the document with the replacements");
  return 0;
}
