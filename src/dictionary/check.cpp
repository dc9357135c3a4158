#include "dictionary/check.h"

#include <algorithm>
#include <string>
#include <vector>

#include "dictionary/dictionary_lines.h"
#include "dictionary/language_rules.h"
#include "dictionary/line_index.h"
#include "support/files/files.h"
#include "support/files/line_reader.h"
#include "support/files/located_names.h"
#include "support/files/read_at.h"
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
  bool sorted;  // the dictionary's index says its lines are in ascending order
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
  Check.lines_read +=
      static_cast<int32_t>(PassLinesBelow(next, word_head, before_showing, walk.sorted));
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

// Starts the list of unknown words and the counts.
ReviewEntry** StartMerge(bool counts_shown) {
  ResetReviewRecords();
  ResetCheck();
  Check.counts_shown = counts_shown;
  // A check that shows no counts has no showing to stop before.
  if (!counts_shown) Check.next_showing = INT32_MAX;
  return &UnknownList;
}

// A word is known when the walk stands at its own text (order 0) and unknown
// when it stands at a greater line.
void DecideWord(WordNode* node, int order, ReviewEntry**& tail) {
  if (order < 0 && !IsUnusedRoot(node))
    AppendUnknown(node, tail);
  else
    ++Check.known_count;
}

// Walks SortedWords and the dictionary side by side: each word passes the
// lines less than it and is known when the walk then stands at its own text.
// A dictionary whose index says it is sorted is passed a block of lines at a
// time where the lines allow it; the walk stops at the same lines.
void MergeWords(bool counts_shown, bool sorted) {
  ReviewEntry** tail = StartMerge(counts_shown);
  DictWalk walk = {{}, 0, {}, sorted};
  MarkLinesAfterFile(walk);
  WordLink* ahead = LinkAhead(SortedWords);
  for (WordLink* link = SortedWords; link; link = link->next) {
    FetchWordAhead(ahead);
    const std::string_view word = WordText(link->word);
    const uint64_t head = HeadOf(word);
    int order;
    while ((order = CompareStr(word, head, walk.line, walk.head)) > 0) NextDictLine(walk, head);
    DecideWord(link->word, order, tail);
  }
  BringFileUpToWalk(walk);
}

// Counts the lines that the walk reads to have read `read` of them, showing
// the counts before each line where the walk shows them.
void CountLinesTo(int64_t read) {
  while (Check.next_showing < read) {
    Check.lines_read = Check.next_showing;
    ShowCounts();
    Check.next_showing += kDictionaryLinesPerShowing;
  }
  Check.lines_read = static_cast<int32_t>(read);
}

// Where the search placed a word: the lines the walk reads to place it, and
// the order of the word against the line it stands at then.
struct Placing {
  int64_t lines_read;
  int order;
};

// The same merge by a search of the sorted dictionary's lines: each word goes
// straight to the line the walk would stop at, and then the counts go as the
// walk would have counted and shown them. False, with nothing shown, when a
// read fails, which leaves the merge to the walk.
bool SearchWords(const LineIndex& index, bool counts_shown) {
  // Made once for every word and the root: grown by doubling, the list would
  // take fresh pages at every step, each a few microseconds to make.
  std::vector<Placing> placings;
  placings.reserve(static_cast<size_t>(UniqueCount) + 1);
  LineSearch search = StartSearch(InFile.handle, index);
  for (WordLink* link = SortedWords; link; link = link->next) {
    const std::string_view word = WordText(link->word);
    const int order = SeekWord(search, word, HeadOf(word));
    if (search.failed) return false;
    placings.push_back({LinesReadTo(search), order});
  }
  ReviewEntry** tail = StartMerge(counts_shown);
  const Placing* placing = placings.data();
  for (WordLink* link = SortedWords; link; link = link->next, ++placing) {
    CountLinesTo(placing->lines_read);
    DecideWord(link->word, placing->order, tail);
  }
  return true;
}

// Whether the search of a sorted dictionary beats the walk: a word searched
// costs about as much as kLinesPerWordSearched lines walked.
constexpr uint64_t kLinesPerWordSearched = 32;

// Merges the words against the dictionary open on InFile, nothing of it read
// yet: by a search of its lines where its index says it is sorted and the
// words are few beside its lines, else by the walk. Returns whether it searched,
// leaving index for the searches after.
bool MergeOrSearchWords(LineIndex& index, bool counts_shown) {
  SourceIdentity id;
  const bool sorted = IdentityOfOpen(InFile.handle, id) && id.size == InFile.unread &&
                      IndexOfDictionary(InFile.handle, id, index) && index.sorted;
  const bool searchable =
      sorted && static_cast<uint64_t>(UniqueCount) * kLinesPerWordSearched < index.lines;
  if (searchable && SearchWords(index, counts_shown)) return true;
  MergeWords(counts_shown, sorted);
  return false;
}

// A word to look for in a file, and the unknown entry that is known if the
// file holds it.
struct Lookup {
  std::string word;
  ReviewEntry* entry;
  bool found;
};

// Marks the lookups, in ascending order of their words, whose word is a line
// of the sorted dictionary open on InFile, by the search; false when a read
// fails.
bool FindInSorted(const LineIndex& index, std::vector<Lookup>& lookups) {
  LineSearch search = StartSearch(InFile.handle, index);
  for (Lookup& lookup : lookups)
    lookup.found = lookup.found || SeekWord(search, lookup.word, HeadOf(lookup.word)) == 0;
  return !search.failed;
}

// Marks the lookups, in ascending order of their words, whose word is a line
// of the file open on InFile, which it closes: one forward pass over both.
void FindInOpenFile(std::vector<Lookup>& lookups) {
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

// The same of the named file; a file that is not there holds no words.
void FindInFile(const std::string& name, std::vector<Lookup>& lookups) {
  if (name.empty() || lookups.empty() || TryOpenWithIoBuffer(name) != 0) return;
  FindInOpenFile(lookups);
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
// lines are not counted as the dictionary's; they are listed for it only when
// there is one to open, as most runs have none.
void CheckUserList() {
  if (UserList.empty() || !UnknownList || TryOpenWithIoBuffer(UserList) != 0) return;
  std::vector<Lookup> lookups;
  for (ReviewEntry* entry = UnknownList; entry; entry = entry->next)
    lookups.push_back({std::string(WordText(entry->word)), entry, false});
  FindInOpenFile(lookups);
  TakeOutFound(lookups);
}

// The words after an elision of the language ("l'étudierons") at the start
// of an unknown word, in ascending order, each with its entry: the word is
// known when the rest of it is, in the dictionary or the user's own list.
std::vector<Lookup> ElisionLookups() {
  std::vector<Lookup> lookups;
  for (ReviewEntry* entry = UnknownList; entry; entry = entry->next) {
    const std::string_view word = WordText(entry->word);
    if (const size_t elision = ElisionLength(word))
      lookups.push_back({std::string(word.substr(elision)), entry, false});
  }
  std::sort(lookups.begin(), lookups.end(),
            [](const Lookup& a, const Lookup& b) { return CompareStr(a.word, b.word) < 0; });
  return lookups;
}

// The merge with the dictionary open on InFile, and the checks that follow
// it: the user's own list and the elisions. The elisions are looked for in a
// dictionary that was searched by the same search, before it is closed; a
// word the user's list knows is then looked for in vain, which changes
// nothing.
void CheckWords(bool counts_shown) {
  LineIndex index;
  bool searched = MergeOrSearchWords(index, counts_shown);
  std::vector<Lookup> elisions = ElisionLookups();
  if (searched) searched = FindInSorted(index, elisions);
  Close(InFile);
  CheckUserList();
  if (!searched) FindInFile(DictName, elisions);
  FindInFile(UserList, elisions);
  TakeOutFound(elisions);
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
