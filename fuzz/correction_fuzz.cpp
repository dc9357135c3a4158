// The correction on arbitrary documents and change lists: the backup keeps
// the document byte for byte, and the rewritten document, line ends ignored,
// is the document as the line reader delivers it with each changed word put
// back as its replacement (an initial capital carried over).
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

using Changes = std::map<std::string, std::string, std::less<>>;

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

std::string CorrectedLine(std::string_view line, const Changes& changes) {
  std::string out;
  for (size_t pos = 0; pos < line.size();) {
    if (!IsLetter(line[pos])) {
      out.push_back(line[pos++]);
      continue;
    }
    std::string_view word = WordAt(line, pos);
    std::string lower;
    for (char c : word) lower.push_back(static_cast<char>(LowerChar(c)));
    auto change = word.size() > 1 ? changes.find(lower) : changes.end();
    out += change == changes.end() ? std::string(word) : Replaced(word, change->second);
    pos += word.size();
  }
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

// Gives some words of the index an entry in ChangeList.
Changes ChooseChanges(FuzzedDataProvider& in) {
  Changes changes;
  for (WordLink* link = SortedWords; link && in.remaining_bytes() > 0; link = link->next) {
    if (!in.ConsumeBool()) continue;
    auto* change = NewRecord<ReviewEntry>(kReviewEntryBytes);
    change->word = link->word;
    const std::string replacement = ReplacementFrom(in);
    savestr(change->replacement, replacement);
    change->next = ChangeList;
    ChangeList = change;
    changes.emplace(WordText(link->word), replacement);
  }
  return changes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const std::string text = in.ConsumeRandomLengthString(8000);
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
  std::string expected;
  for (const ReferenceLine& line : ReferenceLines(text))
    expected += CorrectedLine(line.text, changes);
  Expect(WithoutLineEnds(ReadFile(document)) == expected,
         "the rewritten document is the document with the replacements");
  return 0;
}
