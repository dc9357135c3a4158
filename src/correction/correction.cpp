#include "correction/correction.h"

#include <string>
#include <string_view>
#include <unordered_map>

#include "support/ascii.h"
#include "support/console.h"
#include "support/files.h"
#include "support/line_reader.h"
#include "support/located_names.h"
#include "support/progress_intervals.h"
#include "support/rewrite.h"
#include "support/short_string.h"
#include "words/review_records.h"
#include "words/scan.h"
#include "words/word_tree.h"

std::string DocBackup;
int32_t ReplacedWords = 0;
int32_t MarkedWords = 0;

namespace {

constexpr size_t kShownChars = 57;
constexpr size_t kShownRestChars = 60;

int32_t LineCount = 0;
int32_t Changes = 0;

// The counts row, rewritten in place from its first column.
void WriteCounts() {
  Write("\r   ");
  WriteInt(LineCount);
  Write(" lines, ");
  WriteInt(Changes);
  Write(" changes made");
}

void ShowProgress() {
  WriteCounts();
  Write(".");
  ShowScreenSoon();
}

// Beside ChangeList, an index from each changed word to its first entry:
// walking the list for every word of the document made the correction's time
// grow with the number of changes. It lives outside the accounted heap.
std::unordered_map<std::string_view, const ReviewEntry*> ChangeIndex;

void IndexChanges() {
  ChangeIndex.clear();
  for (const ReviewEntry* e = ChangeList; e; e = e->next) ChangeIndex.emplace(WordText(e->word), e);
}

const ReviewEntry* FindChange(std::string_view lower_word) {
  auto found = ChangeIndex.find(lower_word);
  return found == ChangeIndex.end() ? nullptr : found->second;
}

// A capital first letter as written gives the replacement a capital first
// letter, and nothing more.
std::string WithCaseOf(std::string_view as_written, std::string_view replacement) {
  std::string result(replacement);
  if (!result.empty() && IsUpper(as_written[0]))
    result[0] = static_cast<char>(UpperChar(result[0]));
  return result;
}

// The start of the line as changed so far: the output made, the replacement
// and what follows the word. Only the bytes shown are put together, so that a
// long line's output is not copied at every change.
std::string ShownAfter(std::string_view output, std::string_view replacement,
                       std::string_view following) {
  std::string after(output.substr(0, kShownChars));
  after.append(replacement.substr(0, kShownChars));
  after.append(following.substr(0, kShownRestChars));
  return after.substr(0, kShownChars);
}

// The report of the latest change, each row written in full: a long word or
// replacement runs on into the rows below, and at the window's bottom the
// window scrolls. The cursor goes back three rows, to where the next report or
// progress line is written over this one.
void ReportChange(std::string_view source, std::string_view output, std::string_view as_written,
                  std::string_view replacement, size_t rest) {
  WriteCounts();
  WriteLn(".");
  Write("   Line: ");
  WriteInt(LineCount);
  Write("  Word: ");
  Write(as_written);
  Write("  Changed to: ");
  Write(replacement);
  ClrEol();
  WriteLn();
  Write("   Before: ");
  WriteDocumentText(source.substr(0, kShownChars));
  ClrEol();
  WriteLn();
  Write("   After:  ");
  WriteDocumentText(ShownAfter(output, replacement, source.substr(rest)));
  ClrEol();
  GotoXY(1, WhereY() - 3);
  ShowScreenSoon();
}

// A heap string keeps only the first 255 bytes of a mark, and the word index
// only the first 255 letters of a word, so the mark of a long word is made
// whole again from the word as it stands, lowered.
std::string ReplacementOf(const ReviewEntry* change, std::string_view lower_word) {
  std::string_view stored = StrText(change->replacement);
  std::string mark = MarkText(lower_word);
  bool cut_mark = stored.size() == kShortStrCapacity && mark.starts_with(stored);
  return cut_mark ? mark : std::string(stored);
}

// Appends the word starting at source[pos] to output, replaced when it has
// an entry; returns the position after the word.
size_t CorrectWord(std::string_view source, size_t pos, std::string& output) {
  std::string_view as_written = source.substr(pos, WordLengthAt(source, pos));
  size_t next = pos + as_written.size();
  std::string lower(as_written);
  for (char& c : lower) c = static_cast<char>(LowerChar(c));
  // A replacement is put in as it stands and never looked up again. A word
  // is recorded by its first 255 letters, and looked up by them.
  const ReviewEntry* change =
      lower.size() > 1 ? FindChange(std::string_view(lower).substr(0, kShortStrCapacity)) : nullptr;
  if (!change) {
    output.append(as_written);
    return next;
  }
  Changes++;
  const std::string replacement = ReplacementOf(change, lower);
  if (replacement == MarkText(lower)) MarkedWords++;
  std::string cased = WithCaseOf(as_written, replacement);
  ReportChange(source, output, as_written, cased, next);
  output.append(cased);
  return next;
}

std::string CorrectLine(std::string_view source) {
  std::string output;
  size_t pos = 0;
  while (pos < source.size()) {
    if (IsLetter(source[pos]))
      pos = CorrectWord(source, pos, output);
    else
      output.push_back(source[pos++]);
  }
  return output;
}

// Each line is written back ended as it was read: by CR LF, or by its 26.
// What follows a 26 where a line begins is no part of the text, and is kept
// after it as it stands.
void CorrectLines() {
  std::string source;
  while (!Eof(InFile)) {
    if (LineCount % kDocumentLinesPerShowing == 0) ShowProgress();
    LineCount++;
    const LineEnd end = GetLine(InFile, source);
    Write(OutFile, CorrectLine(source));
    Write(OutFile, WrittenLineEnd(end));
  }
  CopyRest(InFile, OutFile);
}

}  // namespace

void CorrectDocument() {
  if (ChangeCount == 0) return;
  std::string target = RewriteTarget(DocFile);
  std::string backup = BackupName(target);
  // Said once the backup is made, so that a failure never claims one.
  BeginRewrite(target, backup);
  HighVideo();
  WriteLn();
  WriteLn(" Your original document is saved in " + backup);
  LineCount = 0;
  Changes = 0;
  MarkedWords = 0;
  WriteLn(" Making corrections in your document:");
  LowVideo();
  IndexChanges();
  CorrectLines();
  WriteCounts();
  WriteLn();
  for (int i = 0; i < 4; i++) WriteLn();
  FinishRewrite();
  DocBackup = backup;
  ReplacedWords = Changes;
}

void ResetCorrection() {
  DocBackup.clear();
  ReplacedWords = MarkedWords = 0;
}
