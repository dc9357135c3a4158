#include "dictionary/check.h"

#include <algorithm>
#include <string>
#include <vector>

#include "dictionary/dictionary_lines.h"
#include "dictionary/language_rules.h"
#include "support/files/files.h"
#include "support/files/line_reader.h"
#include "support/files/located_names.h"
#include "support/memory/heap_strings.h"
#include "support/platform/end_of_run.h"
#include "support/screen/console.h"
#include "support/screen/frame.h"
#include "support/screen/idle_wait.h"
#include "support/screen/progress_intervals.h"
#include "support/screen/screen_layout.h"
#include "support/text/short_string.h"
#include "words/review_records.h"
#include "words/word_tree.h"

namespace {

// The current dictionary line once the file is exhausted; greater than every word.
constexpr std::string_view kEndMarker = "\xff";

// How long the final counts stand before the review's screen replaces them.
constexpr int32_t kFinalCountsPauseMs = 200;

struct CheckState {
  // The counts the check box shows besides UnknownCount, and the count of
  // lines read at which they are shown next.
  int32_t lines_read = 0;
  int32_t known_count = 0;
  int32_t next_showing = 0;
  // Where a line is kept when it cannot be seen in the file's buffer.
  std::string dict_line_copy;
  // Whether the check box shows the counts: not in a check without a screen.
  bool counts_shown = true;
};
CheckState Check;

// The walk's place in the dictionary: the line it stands at, with its head,
// and the marked lines after it in the file's buffer. The walk takes most
// lines from the buffer itself, and brings the file's own position up to date
// before the line reader takes one.
struct DictWalk {
  std::string_view line;
  uint64_t head;
  MarkedLines next;
};

void DrawCheckBox() {
  DrawCountsBox(kCheckBox, " Checking dictionary ", DictName,
                "     Dictionary words      Known words     Unknown words");
}

// Rewrites the counts row in place, the numbers ending in columns 15, 35, 51.
void ShowCounts() {
  WriteChar('\r');
  WriteInt(Check.lines_read, 15);
  WriteInt(Check.known_count, 20);
  WriteInt(UnknownCount, 16);
  ShowScreenSoon();
}

// Counts a line read, showing the counts first at every kDictionaryLinesPerShowing.
void CountLine() {
  if (Check.lines_read == Check.next_showing && Check.counts_shown) {
    ShowCounts();
    Check.next_showing += kDictionaryLinesPerShowing;
  }
  ++Check.lines_read;
}

// A run that could not read its dictionary ends with the opening's error
// number, never as a run that checked the document.
void OpenDictionary() {
  const int error = TryOpenWithIoBuffer(DictName);
  if (error == 0) return;
  WriteLn(" Can't open dictionary file.");
  Halt(error);
}

void DropTrailingBlanks(DictWalk& walk) {
  if (walk.line.empty() || walk.line.back() != ' ') return;
  walk.line = WithoutTrailingBlanks(walk.line);
  walk.head = HeadOf(walk.line);
}

void BringFileUpToWalk(const DictWalk& walk) {
  ReadBufferedUpTo(InFile, walk.next.pos);
}

void MarkLinesAfterFile(DictWalk& walk) {
  const std::string_view rest = BufferedRest(InFile);
  StartMarkedLines(walk.next, rest.data(), rest.data() + rest.size());
}

// Moves the walk one line on through the line reader; past the last line it
// stands at the end marker, which no word passes, so nothing is read after
// the dictionary's end.
[[gnu::noinline]] void ReadDictLine(DictWalk& walk) {
  BringFileUpToWalk(walk);
  if (Eof(InFile)) {
    walk.line = kEndMarker;
    walk.head = HeadOf(kEndMarker);
  } else {
    CountLine();
    walk.line = GetLineView(InFile, Check.dict_line_copy);
    walk.head = HeadOf(walk.line);
    DropTrailingBlanks(walk);
  }
  MarkLinesAfterFile(walk);
}

// Counts the lines after the walk's line whose heads are below word_head, and
// so the lines themselves below the word, without taking them: comparing the
// word with each would pass them all the same. It stops before a line that
// the counts are shown before.
void PassLinesBelow(DictWalk& walk, uint64_t word_head) {
  MarkedLines next = walk.next;
  const int32_t before_showing = Check.next_showing - Check.lines_read;
  int32_t passed = 0;
  for (; passed < before_showing && MarkAhead(next); ++passed) {
    if (HeadAtMost(next) >= word_head) break;
    PassMarkedLine(next);
  }
  Check.lines_read += passed;
  walk.next = next;
}

// Moves the walk on past the lines plainly below the word whose head is
// word_head to the next line, taking that line from the buffer where it can.
void NextDictLine(DictWalk& walk, uint64_t word_head) {
  PassLinesBelow(walk, word_head);
  if (TakeMarkedLine(walk.next, walk.line, walk.head)) {
    CountLine();
    DropTrailingBlanks(walk);
    return;
  }
  ReadDictLine(walk);
}

void AppendUnknown(WordNode* node, ReviewEntry**& tail) {
  ReviewEntry* entry = NewReviewEntry(node, nullptr);
  savestr(entry->replacement, "");
  *tail = entry;
  tail = &entry->next;
  ++UnknownCount;
}

// The word index's own root word, which the document does not hold: a
// dictionary without "root" (those of most languages) must not make it an
// unknown word of the document. It is counted as known, so that the known
// and unknown figures still count every word of the list.
bool IsUnusedRoot(const WordNode* node) {
  return node == WordRoot && !node->lines;
}

// The words lie in the heap in the order they came in, not in the order they
// are walked: each is fetched this many words before its turn, so that the
// walk does not wait for memory at every word.
constexpr int kWordsFetchedAhead = 4;

WordLink* LinkAhead(WordLink* link) {
  for (int i = 0; link && i < kWordsFetchedAhead; ++i) link = link->next;
  return link;
}

void FetchWordAhead(WordLink*& ahead) {
  if (!ahead) return;
  __builtin_prefetch(ahead->word);
  ahead = ahead->next;
}

// Walks SortedWords and the dictionary side by side: each word passes the
// lines less than it and is known when the walk then stands at its own text.
void MergeWords(bool counts_shown) {
  ResetReviewRecords();
  ReviewEntry** tail = &UnknownList;
  ResetCheck();
  Check.counts_shown = counts_shown;
  DictWalk walk = {{}, 0, {}};
  MarkLinesAfterFile(walk);
  WordLink* ahead = LinkAhead(SortedWords);
  for (WordLink* link = SortedWords; link; link = link->next) {
    FetchWordAhead(ahead);
    const std::string_view word = WordText(link->word);
    const uint64_t head = HeadOf(word);
    int order;
    while ((order = CompareStr(word, head, walk.line, walk.head)) > 0) NextDictLine(walk, head);
    if (order < 0 && !IsUnusedRoot(link->word))
      AppendUnknown(link->word, tail);
    else
      ++Check.known_count;
  }
  BringFileUpToWalk(walk);
}

// A word to look for in a file, and the unknown entry that is known if the
// file holds it.
struct Lookup {
  std::string word;
  ReviewEntry* entry;
  bool found;
};

// Marks the lookups, in ascending order of their words, whose word is a line
// of the file: one forward pass over both. A file that is not there holds no
// words.
void FindInFile(const std::string& name, std::vector<Lookup>& lookups) {
  if (name.empty() || lookups.empty() || TryOpenWithIoBuffer(name) != 0) return;
  std::string line;
  bool ended = false;
  for (Lookup& lookup : lookups) {
    while (!ended && CompareStr(line, lookup.word) < 0) {
      ended = Eof(InFile);
      if (!ended) {
        GetLine(InFile, line);
        TrimTrailingBlanks(line);
      }
    }
    lookup.found = lookup.found || (!ended && line == lookup.word);
  }
  Close(InFile);
}

// Takes the entries of the lookups found out of UnknownList: they are known.
void TakeOutFound(const std::vector<Lookup>& lookups) {
  std::vector<const ReviewEntry*> known;
  for (const Lookup& lookup : lookups)
    if (lookup.found) known.push_back(lookup.entry);
  std::sort(known.begin(), known.end());
  for (ReviewEntry** link = &UnknownList; *link;) {
    if (std::binary_search(known.begin(), known.end(), *link)) {
      *link = (*link)->next;
      --UnknownCount;
      ++Check.known_count;
    } else {
      link = &(*link)->next;
    }
  }
}

// The words the dictionary lacks are looked for in the user's own list, whose
// lines are not counted as the dictionary's.
void CheckUserList() {
  std::vector<Lookup> lookups;
  for (ReviewEntry* entry = UnknownList; entry; entry = entry->next)
    lookups.push_back({std::string(WordText(entry->word)), entry, false});
  FindInFile(UserList, lookups);
  TakeOutFound(lookups);
}

// A word that begins with an elision of the language ("l'étudierons") is
// known when the rest of it is, in the dictionary or the user's own list.
void CheckElisions() {
  std::vector<Lookup> lookups;
  for (ReviewEntry* entry = UnknownList; entry; entry = entry->next) {
    const std::string_view word = WordText(entry->word);
    if (const size_t elision = ElisionLength(word))
      lookups.push_back({std::string(word.substr(elision)), entry, false});
  }
  std::sort(lookups.begin(), lookups.end(),
            [](const Lookup& a, const Lookup& b) { return CompareStr(a.word, b.word) < 0; });
  FindInFile(DictName, lookups);
  FindInFile(UserList, lookups);
  TakeOutFound(lookups);
}

// The merge with the dictionary open on InFile, and the checks that follow
// it: the user's own list and the elisions.
void CheckWords(bool counts_shown) {
  MergeWords(counts_shown);
  Close(InFile);
  CheckUserList();
  CheckElisions();
}

}  // namespace

void ResetCheck() {
  Check = {};
}

void CheckDictionary() {
  DrawCheckBox();
  OpenDictionary();
  CheckWords(true);
  ShowCounts();
  IdleWait(kFinalCountsPauseMs);
  TextColor(kWhite);
}

bool CheckDictionaryUnseen() {
  if (TryOpenWithIoBuffer(DictName) != 0) return false;
  CheckWords(false);
  return true;
}
