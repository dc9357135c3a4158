#include "correction/correction.h"

#include <string>
#include <string_view>
#include <unordered_map>

#include "support/files/document_coding.h"
#include "support/files/files.h"
#include "support/files/line_reader.h"
#include "support/files/located_names.h"
#include "support/files/rewrite.h"
#include "support/screen/console.h"
#include "support/screen/progress_intervals.h"
#include "support/screen/screen_layout.h"
#include "support/text/ascii.h"
#include "support/text/short_string.h"
#include "support/text/unicode.h"
#include "support/text/utf8.h"
#include "words/checked_spans.h"
#include "words/review_records.h"
#include "words/utf8_words.h"
#include "words/word_rule.h"
#include "words/word_tree.h"

std::string DocBackup;
std::string DocKept;
bool DocKeptCutShort = false;
int32_t ReplacedWords = 0;
int32_t MarkedWords = 0;

namespace {

constexpr std::string_view kBackupSaved = " Your original document is saved in ";

constexpr size_t kShownChars = 57;
constexpr size_t kShownRestChars = 60;

// Hashed as the word index hashes, by the word's head: the library's hash
// reads every byte of every word of the document.
struct WordHasher {
  size_t operator()(std::string_view w) const { return HashOfWord(w, HeadOf(w)) >> 32; }
};

struct CorrectionState {
  int32_t line_count = 0;
  int32_t changes = 0;
  // Beside ChangeList, an index from each changed word to its first entry:
  // walking the list for every word of the document made the correction's
  // time grow with the number of changes. It lives outside the accounted
  // heap; its keys are the words' text in the heap.
  std::unordered_map<std::string_view, const ReviewEntry*, WordHasher> change_index;
  // The checked parts of the line being corrected.
  TextParts parts;
};
CorrectionState Correction;

// The counts row, rewritten in place from its first column.
void WriteCounts() {
  Write("\r   ");
  WriteInt(Correction.line_count);
  Write(" lines, ");
  WriteInt(Correction.changes);
  Write(" changes made");
}

void ShowProgress() {
  WriteCounts();
  Write(".");
  ShowScreenSoon();
}

void IndexChanges() {
  for (const ReviewEntry* e = ChangeList; e; e = e->next)
    Correction.change_index.emplace(WordText(e->word), e);
}

// The entry of a word as it stands, found by the word as recorded.
const ReviewEntry* FindChange(std::string_view as_written) {
  ShortStr recorded;
  RecordedWord(as_written, recorded);
  auto found = Correction.change_index.find(recorded.View());
  return found == Correction.change_index.end() ? nullptr : found->second;
}

// Whether a word of the code page is written in capitals throughout: at
// least two letters, none of them small.
bool IsAllCapitals(std::string_view word) {
  int letters = 0;
  for (const char c : word) {
    if (IsLower(c)) return false;
    letters += IsUpper(c);
  }
  return letters >= 2;
}

std::string UpperCased(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = static_cast<char>(UpperChar(c));
  return result;
}

// A word written in capitals throughout gives a replacement in capitals; a
// capital first letter alone gives the replacement a capital first letter,
// and nothing more: A to Z in the code page, any capital (É, Ж) in UTF-8,
// which is the coding of a UTF-8 document and of what a UTF-8 terminal types
// into an ASCII one.
std::string WithCaseOf(std::string_view as_written, std::string_view replacement) {
  if (TypedCoding() == TextCoding::kUtf8) {
    if (IsUtf8AllCapitals(as_written)) return Utf8UpperCased(replacement);
    if (!StartsWithUtf8Capital(as_written)) return std::string(replacement);
    return WithUtf8CapitalFirst(replacement);
  }
  if (IsAllCapitals(as_written)) return UpperCased(replacement);
  std::string result(replacement);
  if (!result.empty() && IsUpper(as_written[0]))
    result[0] = static_cast<char>(UpperChar(result[0]));
  return result;
}

// A word written with the typographic apostrophe U+2019, and no other, gets
// it in its replacement too, in place of each ' there: the suggestions and the
// typed text hold the plain one, and a document keeps the apostrophe it has.
std::string WithApostrophesOf(std::string_view as_written, const std::string& replacement) {
  std::string typographic;
  AppendUtf8(typographic, kTypographicApostrophe);
  if (DocumentCoding != TextCoding::kUtf8 || as_written.find(typographic) == std::string::npos ||
      as_written.find('\'') != std::string::npos)
    return replacement;
  std::string result;
  for (char c : replacement)
    if (c == '\'')
      result += typographic;
    else
      result += c;
  return result;
}

// The first characters of text that the report shows, cut as the screen shows
// them: a typed correction may be UTF-8 in an ASCII document.
std::string_view Shown(std::string_view text, size_t chars) {
  return CellSpan(text, 0, chars, TypedCoding());
}

// The start of the line as changed so far: the output made, the replacement
// and what follows the word. Only the characters shown are put together, so
// that a long line's output is not copied at every change.
std::string ShownAfter(std::string_view output, std::string_view replacement,
                       std::string_view following) {
  std::string after(Shown(output, kShownChars));
  after.append(Shown(replacement, kShownChars));
  after.append(Shown(following, kShownRestChars));
  return std::string(Shown(after, kShownChars));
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
  WriteInt(Correction.line_count);
  Write("  Word: ");
  WriteDocumentText(as_written);
  Write("  Changed to: ");
  WriteDocumentText(replacement);
  ClrEol();
  WriteLn();
  Write("   Before: ");
  WriteDocumentText(Shown(source, kShownChars));
  ClrEol();
  WriteLn();
  Write("   After:  ");
  WriteDocumentText(ShownAfter(output, replacement, source.substr(rest)));
  ClrEol();
  GotoXY(1, WhereY() - 3);
  ShowScreenSoon();
}

// The text that replaces a word as it stands, and whether it is the word's
// mark. A mark brackets the word as it stands, lowered, with its apostrophes
// as written: a heap string keeps only the first 255 bytes of a mark, and the
// word index only the first 255 of a word, so a long word's mark is made whole
// again from the word itself.
std::string ReplacementOf(const ReviewEntry* change, std::string_view as_written, bool& marked) {
  marked = DecisionOf(change) == Decision::kMarked;
  return marked ? MarkText(MarkedWord(as_written)) : std::string(StrText(change->replacement));
}

// Appends the word starting at source[pos] to output, replaced when it has
// an entry; returns the position after the word, which ends by part_end at
// the latest.
size_t CorrectWord(std::string_view source, size_t pos, size_t part_end, std::string& output) {
  const WordSpan word = WordAt(source.substr(0, part_end), pos);
  const std::string_view as_written = source.substr(pos, word.length);
  const size_t next = pos + word.length;
  // A replacement is put in as it stands and never looked up again.
  const ReviewEntry* change = word.counts ? FindChange(as_written) : nullptr;
  if (!change) {
    output.append(as_written);
    return next;
  }
  Correction.changes++;
  bool marked = false;
  const std::string replacement = ReplacementOf(change, as_written, marked);
  if (marked) MarkedWords++;
  // A mark stands as the word lowered, whatever its case.
  std::string cased =
      marked ? replacement : WithApostrophesOf(as_written, WithCaseOf(as_written, replacement));
  ReportChange(source, output, as_written, cased, next);
  output.append(cased);
  return next;
}

// Only the words in the line's checked parts are looked up; every other
// byte is copied as it stands.
std::string CorrectLine(std::string_view source) {
  CheckedParts(static_cast<uint32_t>(Correction.line_count), source, Correction.parts);
  std::string output;
  size_t pos = 0;
  for (const TextPart& part : Correction.parts) {
    output.append(source.substr(pos, part.start - pos));
    const std::string_view checked = source.substr(0, part.end);
    for (pos = part.start; pos < part.end;) {
      if (IsLetterAt(checked, pos))
        pos = CorrectWord(source, pos, part.end, output);
      else
        output.push_back(source[pos++]);
    }
  }
  output.append(source.substr(pos));
  return output;
}

// Each line is written back with the line end it had (LF, CR LF, or none
// for a last line without one), so that only the changed lines differ. What
// follows a 26 where a line begins is no part of the text, and is kept after
// it as it stands.
void CorrectLines() {
  std::string source;
  while (!Eof(InFile)) {
    if (Correction.line_count % kDocumentLinesPerShowing == 0) ShowProgress();
    Correction.line_count++;
    const LineEnd end = GetLine(InFile, source);
    Write(OutFile, CorrectLine(source));
    Write(OutFile, LineEndBytes(end));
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
  Write(kBackupSaved);
  WriteName(FittedName(backup, kMainLineCells - kBackupSaved.size()));
  WriteLn();
  Correction = {};
  MarkedWords = 0;
  WriteLn(" Making corrections in your document:");
  LowVideo();
  IndexChanges();
  CorrectLines();
  WriteCounts();
  WriteLn();
  for (int i = 0; i < 4; i++) WriteLn();
  ReplacedWords = Correction.changes;
  if (FinishRewrite())
    DocBackup = backup;
  else
    DocKept = KeepNewTextBeside();
  DocKeptCutShort = !DocKept.empty() && NewTextCutShort();
}

void ResetCorrection() {
  Correction = {};
  DocBackup = {};
  DocKept = {};
  DocKeptCutShort = false;
  ReplacedWords = MarkedWords = 0;
}
