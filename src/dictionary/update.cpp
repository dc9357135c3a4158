#include "dictionary/update.h"

#include <algorithm>
#include <string>
#include <vector>

#include "dictionary/dictionary_lines.h"
#include "dictionary/line_index.h"
#include "support/files/files.h"
#include "support/files/line_reader.h"
#include "support/files/located_names.h"
#include "support/files/rewrite.h"
#include "support/memory/heap_strings.h"
#include "support/screen/console.h"
#include "support/screen/progress_intervals.h"
#include "support/screen/screen_layout.h"
#include "support/text/short_string.h"
#include "words/review_records.h"
#include "words/word_tree.h"

std::string DictWritten;
std::string DictBackup;
std::string DictKept;
std::string DictWordsKept;
std::vector<std::string> DictListsMerged;
int DictHolder = 0;
int DictWaitSignal = 0;
int32_t WordsAdded = 0;

namespace {

constexpr std::string_view kBackupSaved = " Original dictionary saved in ";
constexpr std::string_view kAddingFrom = " Adding new words to dictionary from ";
constexpr std::string_view kNewListMade = " New list of your own words made: ";

struct MergeState {
  int32_t lines_written = 0;
  // The old line in hand with its line end, and whether the old dictionary is
  // used up. The flag, not a sentinel text, marks the end, so that no old line
  // is mistaken for it.
  std::string old_line;
  LineEnd old_line_end = LineEnd::kEndOfData;
  bool old_lines_done = false;
  // The words go into a list made anew: there are no old lines.
  bool new_list = false;
  // The line end of the words added: that of the dictionary's first line, so
  // that a dictionary keeps one kind of line end; LF when it has none.
  std::string_view added_line_end = "\n";
  // Whether the last line written has no line end (an old last line without
  // one), which a word added after it gives it.
  bool line_open = false;
  // The words an earlier run kept beside the file when it could not add them,
  // in order, and the lists they came from.
  std::vector<std::string> kept_words;
  std::vector<std::string> kept_lists;
};
MergeState Merge;

// Merges into a dictionary that other programs keep changing meanwhile, after
// which the merged words are kept beside it.
constexpr int kMergesAtMost = 5;

void ReadOldLine() {
  if (Eof(InFile)) {
    Merge.old_lines_done = true;
    return;
  }
  Merge.old_line_end = GetLine(InFile, Merge.old_line);
  TrimTrailingBlanks(Merge.old_line);
}

void WriteDictionaryLine(std::string_view text, std::string_view line_end) {
  if (Merge.line_open) Write(OutFile, Merge.added_line_end);
  Write(OutFile, text);
  Write(OutFile, line_end);
  Merge.line_open = line_end.empty();
}

// The old line in hand against a word; past the end it is greater than all.
int CompareOldLine(std::string_view word) {
  return Merge.old_lines_done ? 1 : CompareStr(Merge.old_line, word);
}

void CopyOldLine() {
  ++Merge.lines_written;
  WriteDictionaryLine(Merge.old_line, LineEndBytes(Merge.old_line_end));
  ReadOldLine();
}

void WriteCounts() {
  WriteChar('\r');
  Write("   ");
  WriteInt(Merge.lines_written);
  Write(" dictionary words, ");
  WriteInt(WordsAdded);
  Write(" words added");
}

void ShowProgressAtIntervals() {
  if (Merge.lines_written % kDictionaryLinesPerShowing != 0) return;
  WriteCounts();
  ShowScreenSoon();
}

// Writes the word into the new dictionary and reports it on the row below the
// progress row, coming back to the progress row.
void AddWord(std::string_view word) {
  ++WordsAdded;
  ++Merge.lines_written;
  WriteDictionaryLine(word, Merge.added_line_end);
  WriteLn();
  Write("   Add: ");
  WriteDocumentText(word);
  ClrEol();
  GotoXY(1, WhereY() - 1);
}

// The words the merge goes through: the entries of UnknownList and the words
// an earlier run kept, in one ascending order; a kept word equal to an
// entry's is one word, added.
struct MergeCursor {
  ReviewEntry* entry;
  size_t kept;
};

// The word in hand, and whether it is added; false when none is left. order
// is where the entry's word stands to the kept word (-1: only the entry's).
bool WordInHand(const MergeCursor& at, std::string_view& word, bool& added, int& order) {
  const bool has_kept = at.kept < Merge.kept_words.size();
  if (!at.entry && !has_kept) return false;
  order = !at.entry  ? 1
          : has_kept ? CompareStr(WordText(at.entry->word), Merge.kept_words[at.kept])
                     : -1;
  word = order <= 0 ? WordText(at.entry->word) : std::string_view(Merge.kept_words[at.kept]);
  added = order >= 0 || DecisionOf(at.entry) == Decision::kAdded;
  return true;
}

void RetireWord(MergeCursor& at, int order) {
  if (order <= 0) at.entry = at.entry->next;
  if (order >= 0) at.kept++;
}

// One step copies the old line when it is less than the word in hand, and
// retires the word once the old line is not less: a word already there (the
// file changed since the check) is not written again.
void MergeEntries() {
  MergeCursor at = {UnknownList, 0};
  std::string_view word;
  bool added;
  int order;
  while (WordInHand(at, word, added, order)) {
    if (CompareOldLine(word) < 0) CopyOldLine();
    int old_order = CompareOldLine(word);
    if (old_order >= 0) {
      if (old_order > 0 && added) AddWord(word);
      RetireWord(at, order);
    }
    ShowProgressAtIntervals();
  }
}

// The last old line is written without a showing: the final counts follow.
void CopyRemainingLines() {
  while (!Merge.old_lines_done) {
    if (!Eof(InFile)) ShowProgressAtIntervals();
    CopyOldLine();
  }
}

void AnnounceBackup(const std::string& backup) {
  HighVideo();
  WriteLn();
  Write(kBackupSaved);
  WriteName(FittedName(backup, kMainLineCells - kBackupSaved.size()));
  WriteLn();
}

void AnnounceNewList(const std::string& list) {
  HighVideo();
  WriteLn();
  Write(kNewListMade);
  WriteName(FittedName(list, kMainLineCells - kNewListMade.size()));
  WriteLn();
}

// The words an earlier run kept beside the file go in with this run's; a list
// that cannot be read stays for a later run.
void ReadKeptWords(const std::string& target) {
  for (const std::string& list : WordsKeptBeside(target)) {
    TextFile words;
    Assign(words, list);
    if (TryOpenForReading(words) != 0) continue;
    std::string line;
    while (!Eof(words)) {
      GetLine(words, line);
      TrimTrailingBlanks(line);
      if (!line.empty()) Merge.kept_words.push_back(line);
    }
    Close(words);
    Merge.kept_lists.push_back(list);
  }
  std::vector<std::string>& words = Merge.kept_words;
  std::sort(words.begin(), words.end(),
            [](const std::string& a, const std::string& b) { return CompareStr(a, b) < 0; });
  words.erase(std::unique(words.begin(), words.end()), words.end());
}

// Where another run keeps the file past the wait, the words to add are kept
// beside it, so that no decision of the review is lost.
void KeepAddedWords(const std::string& target, const LockWaitEnd& wait) {
  std::vector<std::string> words;
  for (ReviewEntry* entry = UnknownList; entry; entry = entry->next)
    if (DecisionOf(entry) == Decision::kAdded) words.emplace_back(WordText(entry->word));
  WordsAdded = static_cast<int32_t>(words.size());
  DictHolder = wait.holder;
  DictWaitSignal = wait.signal;
  DictWordsKept = KeepWordsBeside(target, words);
}

// The words go into the dictionary, or into the user's own list, each kept as
// its backup; the list is made anew for the user's first words. Each is said
// once it is made. False when the words were kept beside the file instead.
bool BeginMerge() {
  DictWritten = AddsToUserList ? UserList : DictName;
  const std::string target = RewriteTarget(DictWritten);
  FileId there;
  Merge = {};
  Merge.new_list = !IdentityOf(target, there);
  if (Merge.new_list) {
    BeginNewFile(target);
    AnnounceNewList(target);
    return true;
  }
  const LockWaitEnd wait = WaitToRewrite(target);
  if (!wait.taken) {
    KeepAddedWords(target, wait);
    return false;
  }
  std::string backup = BackupName(target);
  BeginRewrite(target, backup);
  AnnounceBackup(backup);
  DictBackup = backup;
  ReadKeptWords(target);
  return true;
}

void AnnounceMerge() {
  Write(kAddingFrom);
  WriteName(FittedName(DocName, kMainLineCells - kAddingFrom.size() - 1));
  WriteLn(":");
  LowVideo();
}

// Reads the old dictionary once, writing each of its lines once with the added
// words at their places.
void MergeNewWords() {
  WordsAdded = 0;
  Merge.old_lines_done = Merge.new_list;
  if (!Merge.new_list) ReadOldLine();
  const std::string_view first_end = Merge.old_lines_done ? "" : LineEndBytes(Merge.old_line_end);
  Merge.added_line_end = first_end.empty() ? "\n" : first_end;
  MergeEntries();
  CopyRemainingLines();
  // What follows a 26 where a line begins is no part of the dictionary, and
  // is kept after it as it stands.
  if (!Merge.new_list) CopyRest(InFile, OutFile);
}

}  // namespace

void UpdateDictionary() {
  if (AddCount == 0) return;
  for (int merges = 1;; merges++) {
    if (!BeginMerge()) return;
    AnnounceMerge();
    MergeNewWords();
    WriteCounts();
    WriteLn();
    WriteLn();
    if (FinishRewrite()) {
      // The kept words are in the file now.
      for (const std::string& list : Merge.kept_lists) TryErase(list);
      DictListsMerged = Merge.kept_lists;
      // The next check finds the new dictionary's index ready, in place of
      // the old one's.
      if (!AddsToUserList) KeepIndexOf(DictWritten);
      return;
    }
    if (merges == kMergesAtMost) break;
    DropNewText();
    HighVideo();
    WriteLn(" The dictionary was changed meanwhile; merging the words into it again.");
  }
  DictBackup = {};
  DictKept = KeepNewTextBeside();
}

void ResetUpdate() {
  Merge = {};
  DictWritten = {};
  DictBackup = {};
  DictKept = {};
  DictWordsKept = {};
  DictListsMerged = {};
  DictHolder = 0;
  DictWaitSignal = 0;
  WordsAdded = 0;
}
