// The check and the update on arbitrary dictionaries, sorted or not, and
// arbitrary choices in the review: after the scan of a document, the check
// lists as unknown exactly the words that a merge with the dictionary's lines
// finds missing; the backup keeps the dictionary byte for byte, and the new
// dictionary holds every old line that the line reader delivers (trailing
// blanks removed, whatever its length) once, in its order, ended as it was
// (a last line without a line end gets one when a word follows it), and every
// word chosen for adding once, in ascending order, ended as the first old line
// is (LF when it has no line end), and nothing else but, at its end, the
// bytes after the old dictionary's data unchanged.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "dictionary/check.h"
#include "dictionary/update.h"
#include "reference_lines.h"
#include "support/files/files.h"
#include "testkit/quiet_run.h"
#include "testkit/temp_dir.h"
#include "words/review_records.h"
#include "words/scan.h"
#include "words/word_tree.h"

namespace {

std::string SortedLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  lines.push_back(text.substr(start));
  std::sort(lines.begin(), lines.end());
  std::string sorted;
  for (const std::string& line : lines) sorted += line + "\n";
  return sorted;
}

// A line as the new dictionary holds it: its text and its end.
using Written = std::pair<std::string, std::string>;

std::vector<Written> OldLines(const ReferenceText& text) {
  std::vector<Written> lines;
  for (const ReferenceLine& line : text.lines) {
    std::string t = line.text;
    t.erase(t.find_last_not_of(' ') + 1);
    lines.emplace_back(t, line.EndBytes());
  }
  return lines;
}

// The line end of the words added: the first old line's, LF when it has none.
std::string AddedLineEnd(const std::vector<Written>& old) {
  return old.empty() || old[0].second.empty() ? "\n" : old[0].second;
}

// Whether the check listed as unknown exactly the words that a merge with the
// dictionary's lines, comparing a word with one line after another, finds
// missing; the index's root word counts only when the document holds it.
bool UnknownAsMerged(const std::vector<Written>& lines) {
  const ReviewEntry* unknown = UnknownList;
  size_t i = 0;
  for (const WordLink* link = SortedWords; link; link = link->next) {
    const std::string word(WordText(link->word));
    while (i < lines.size() && lines[i].first < word) ++i;
    if (i < lines.size() && lines[i].first == word) continue;
    if (link->word == WordRoot && !WordRoot->lines) continue;
    if (!unknown || unknown->word != link->word) return false;
    unknown = unknown->next;
  }
  return !unknown;
}

// The replacement of each unknown word as the review could leave it; returns
// the words to be added.
std::vector<Written> ChooseReplacements(FuzzedDataProvider& in, const std::string& line_end) {
  std::vector<Written> added;
  for (ReviewEntry* e = UnknownList; e; e = e->next) {
    const std::string word(WordText(e->word));
    const std::string choices[] = {std::string(kAddMarker), "", MarkText(word), "xyz"};
    const std::string& replacement = choices[in.ConsumeIntegralInRange(0, 3)];
    savestr(e->replacement, replacement);
    if (replacement == kAddMarker) added.emplace_back(word, line_end);
  }
  return added;
}

// The lines of a file's text, each as its bytes with its LF; the last one
// without an LF when the text does not end in one.
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const size_t end = std::min(text.find('\n'), text.size() - 1);
    lines.emplace_back(text.substr(0, end + 1));
    text.remove_prefix(end + 1);
  }
  return lines;
}

// Whether a written line is the line expected: its text and end, or, for an
// old line without an end that is not the last line written, its text and the
// added words' end.
bool IsLine(const std::string& written, const Written& line, bool last, const std::string& end) {
  if (written == line.first + line.second) return true;
  return !last && line.second.empty() && written == line.first + end;
}

// Whether written is old and added merged, each in its own order.
bool IsMerge(const std::vector<std::string>& written, const std::vector<Written>& old,
             const std::vector<Written>& added) {
  const std::string end = AddedLineEnd(old);
  if (written.size() != old.size() + added.size()) return false;
  // reachable[j]: the lines so far can be i old lines and j added words.
  std::vector<bool> reachable(added.size() + 1, false);
  reachable[0] = true;
  for (size_t k = 0; k < written.size(); ++k) {
    std::vector<bool> next(added.size() + 1, false);
    for (size_t j = 0; j <= added.size() && j <= k; ++j) {
      if (!reachable[j]) continue;
      const size_t i = k - j;
      const bool last = k + 1 == written.size();
      if (i < old.size() && IsLine(written[k], old[i], last, end)) next[j] = true;
      if (j < added.size() && IsLine(written[k], added[j], last, end)) next[j + 1] = true;
    }
    reachable = std::move(next);
  }
  return reachable[added.size()];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const bool sort = in.ConsumeBool();
  const std::string text = in.ConsumeRandomLengthString(2000);
  std::string words = in.ConsumeRandomLengthString(4000);
  if (sort) words = SortedLines(words);
  const std::string document = ScratchDir() + "/DOC.TXT";
  const std::string dictionary = ScratchDir() + "/ORTHEX.DCT";
  const std::string backup = ScratchDir() + "/ORTHEX.DC$";
  TryErase(backup);
  TryErase(dictionary);
  // Each check makes the index of its dictionary and searches it.
  std::filesystem::remove_all(ScratchDir() + "/cache");
  WriteFile(document, text);
  WriteFile(dictionary, words);
  StartQuietRun(document, dictionary);
  ScanDocument();
  CheckDictionary();
  const ReferenceText old = ReferenceLines(words);
  Expect(UnknownAsMerged(OldLines(old)), "the unknown words are the words the lines lack");
  const std::vector<Written> added = ChooseReplacements(in, AddedLineEnd(OldLines(old)));
  AddCount = 1;
  UpdateDictionary();

  Expect(ReadFile(backup) == words, "the backup keeps the dictionary byte for byte");
  const std::string made = ReadFile(dictionary);
  Expect(made.ends_with(old.rest), "the bytes after the old data follow unchanged");
  const std::vector<std::string> written =
      SplitLines(std::string_view(made).substr(0, made.size() - old.rest.size()));
  Expect(IsMerge(written, OldLines(old), added),
         "the new dictionary is the old lines and the added words merged");
  return 0;
}
