#include "dictionary/check.h"

#include <string>

#include "support/console.h"
#include "support/end_of_run.h"
#include "support/files.h"
#include "support/frame.h"
#include "support/heap.h"
#include "support/heap_strings.h"
#include "support/idle_wait.h"
#include "support/line_reader.h"
#include "support/located_names.h"
#include "support/progress_intervals.h"
#include "support/screen_layout.h"
#include "support/short_string.h"
#include "words/review_records.h"
#include "words/word_tree.h"

namespace {

// The current dictionary line once the file is exhausted; greater than every word.
constexpr std::string_view kEndMarker = "\xff";

// The counts the check box shows besides UnknownCount, and the count of lines
// read at which they are shown next.
int32_t LinesRead = 0;
int32_t KnownCount = 0;
int32_t NextShowing = 0;
// The dictionary line the walk stands at with its head, and where it is kept
// when it cannot be seen in the file's buffer.
std::string_view DictLine;
uint64_t DictHead = 0;
std::string DictLineCopy;

void DrawCheckBox() {
  DrawCountsBox(kCheckBox, " Checking dictionary " + DictName + ":",
                "     Dictionary words      Known words     Unknown words");
}

// Rewrites the counts row in place, the numbers ending in columns 15, 35, 51.
void ShowCounts() {
  WriteChar('\r');
  WriteInt(LinesRead, 15);
  WriteInt(KnownCount, 20);
  WriteInt(UnknownCount, 16);
  ShowScreenSoon();
}

void OpenDictionary() {
  if (TryOpenWithIoBuffer(DictName) == 0) return;
  WriteLn(" Can't open dictionary file.");
  Halt(0);
}

// Moves DictLine one line on; past the last line it becomes the end marker,
// which no word passes, so nothing is read after the dictionary's end.
void ReadDictLine() {
  if (Eof(InFile)) {
    DictLine = kEndMarker;
    DictHead = HeadOf(kEndMarker);
    return;
  }
  if (LinesRead == NextShowing) {
    ShowCounts();
    NextShowing += kDictionaryLinesPerShowing;
  }
  ++LinesRead;
  DictLine = GetShortLineView(InFile, DictLineCopy, DictHead);
  if (!DictLine.empty() && DictLine.back() == ' ') {
    DictLine = WithoutTrailingBlanks(DictLine);
    DictHead = HeadOf(DictLine);
  }
}

void AppendUnknown(WordNode* node, ReviewEntry**& tail) {
  ReviewEntry* entry = NewRecord<ReviewEntry>(kReviewEntryBytes);
  entry->word = node;
  savestr(entry->replacement, "");
  *tail = entry;
  tail = &entry->next;
  ++UnknownCount;
}

// Walks SortedWords and the dictionary side by side: each word passes the
// lines less than it and is known when the walk then stands at its own text.
void MergeWords() {
  ResetReviewRecords();
  ReviewEntry** tail = &UnknownList;
  LinesRead = KnownCount = NextShowing = 0;
  DictLine = {};
  DictHead = 0;
  for (WordLink* link = SortedWords; link; link = link->next) {
    const std::string_view word = WordText(link->word);
    const uint64_t head = HeadOf(word);
    int order;
    while ((order = CompareStr(word, head, DictLine, DictHead)) > 0) ReadDictLine();
    if (order < 0)
      AppendUnknown(link->word, tail);
    else
      ++KnownCount;
  }
}

}  // namespace

void CheckDictionary() {
  DrawCheckBox();
  OpenDictionary();
  MergeWords();
  ShowCounts();
  Close(InFile);
  IdleWait(200);
  TextColor(kWhite);
}

void TrimTrailingBlanks(std::string& line) {
  line.resize(WithoutTrailingBlanks(line).size());
}
