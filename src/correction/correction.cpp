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
#include "words/review_records.h"
#include "words/scan.h"
#include "words/word_tree.h"

std::string DocBackup;
int32_t ReplacedWords = 0;
int32_t MarkedWords = 0;

namespace {

constexpr size_t kShownChars = 57;
constexpr size_t kShownRestChars = 60;
// The change row stops short of the window's last column: a row that filled
// it would wrap and push the report down a row at every change.
constexpr size_t kChangeRowRoom = 75;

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

// The four report rows of the latest change; the cursor goes back to the
// counts row, which the next report or progress line overwrites.
void ReportChange(std::string_view source, std::string_view output, std::string_view as_written,
                  std::string_view replacement, size_t rest) {
  WriteCounts();
  WriteLn(".");
  std::string changed = "   Line: " + std::to_string(LineCount) +
                        "  Word: " + std::string(as_written) +
                        "  Changed to: " + std::string(replacement);
  if (changed.size() > kChangeRowRoom) changed = changed.substr(0, kChangeRowRoom - 3) + "...";
  Write(changed);
  ClrEol();
  WriteLn();
  Write("   Before: ");
  Write(source.substr(0, kShownChars));
  ClrEol();
  WriteLn();
  std::string after(output);
  after.append(replacement).append(source.substr(rest, kShownRestChars));
  Write("   After:  ");
  Write(std::string_view(after).substr(0, kShownChars));
  ClrEol();
  GotoXY(1, WhereY() - 3);
  ShowScreenSoon();
}

// A heap string keeps only the first 255 bytes of a mark, so the mark of a
// word of 254 letters or more is made whole again from the word itself.
std::string ReplacementOf(const ReviewEntry* change) {
  std::string_view stored = StrText(change->replacement);
  std::string mark = MarkText(WordText(change->word));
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
  // A replacement is put in as it stands and never looked up again.
  const ReviewEntry* change = lower.size() > 1 ? FindChange(lower) : nullptr;
  if (!change) {
    output.append(as_written);
    return next;
  }
  Changes++;
  const std::string replacement = ReplacementOf(change);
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

// Each piece the line reader delivers counts as a line, as in the scan, but
// a long line is written back as one line: it is ended only after its last piece.
void CorrectLines() {
  ShortStr source;
  while (!Eof(InFile)) {
    if (LineCount % kDocumentLinesPerShowing == 0) ShowProgress();
    LineCount++;
    bool continues = GetLine(InFile, source);
    Write(OutFile, CorrectLine(source.View()));
    if (!continues) WriteLn(OutFile);
  }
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
