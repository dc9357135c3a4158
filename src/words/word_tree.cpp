#include "words/word_tree.h"

#include <algorithm>
#include <type_traits>
#include <utility>
#include <vector>

#include "support/memory/heap.h"
#include "support/text/short_string.h"

LineRef** LineRefBlocks = nullptr;
WordNode* WordRoot = nullptr;
WordLink* SortedWords = nullptr;
int32_t UniqueCount = 0;
int32_t LineNo = 0;

namespace {

// The line records' blocks, 4096 records each, in a table that grows with
// the document: its first 32 entries hold every record that the first 500000
// bytes of the heap can count (each takes more than 5 of its bytes). Place 0,
// the first of the first block, stands for none and holds no record.
constexpr uint32_t kLineRefsPerBlock = 1u << kLineRefBlockBits;
constexpr uint32_t kFirstLineRefBlocks = 32;
static_assert(kHeapBytes / kLineRefBytes < kFirstLineRefBlocks * kLineRefsPerBlock);
// Places are 32 bits: more than the records that a heap of 4 GB, the most
// it grows to, can count.

// Every word in the order it first occurred, with its head beside it so that
// sorting them compares numbers and rarely reads a word's text.
struct NewWord {
  uint64_t head;
  WordNode* node;
};

// The index from each word to its place in the new words, by open addressing.
// A slot holds what a look-up asks and what recording a line needs, so that
// most look-ups read nothing else: the word's head, whether the word is
// longer than it, and the last record of its line list, which holds the last
// line recorded. A word holds no NUL, so one of at most eight bytes is its
// head, and only one of exactly eight shares its head with longer words. In
// 16 bytes, four slots share a cache line, and the index of a 250 KB text
// takes 128 KB less of the pages that each cost a few microseconds to make.
struct IndexSlot {
  uint64_t head;
  // 1 + the word's place in the new words, with kLongerThanHead for a word of
  // more than eight bytes; 0 in an empty slot.
  uint32_t word;
  uint32_t last_ref;  // its place; 0 while the list is empty
};
static_assert(sizeof(IndexSlot) == 16);
// UniqueCount, an int32_t, counts the words below it.
constexpr uint32_t kLongerThanHead = 1u << 31;

// What the scan builds besides the named globals; its tables live outside
// the accounted heap.
struct WordTreeState {
  // The entries of LineRefBlocks, the place the next line record takes, and
  // the free part of the current block.
  uint32_t line_ref_block_count = 0;
  uint32_t next_line_ref_place = 1;
  LineRef* line_ref_free = nullptr;
  LineRef* line_ref_free_end = nullptr;
  std::vector<NewWord, TableAllocator<NewWord>> new_words;
  // The index's table; its size is 2 to the power 64 - index_shift. Once the
  // scan is done with a table, the heap takes its memory for the records made
  // after it.
  IndexSlot* index = nullptr;
  size_t index_size = 0;
  int index_shift = 64;
  size_t index_used = 0;
  LinesKept lines_kept = LinesKept::kEvery;
};
WordTreeState Tree;

// Gives every table back to the system but one the heap has taken.
void ForgetTree() {
  for (uint32_t i = 0; i < Tree.line_ref_block_count; ++i)
    if (LineRefBlocks[i]) UnmapTable(LineRefBlocks[i], kLineRefsPerBlock * sizeof(LineRef));
  if (LineRefBlocks) UnmapTable(LineRefBlocks, Tree.line_ref_block_count * sizeof(LineRef*));
  LineRefBlocks = nullptr;
  if (Tree.index) UnmapTable(Tree.index, Tree.index_size * sizeof(IndexSlot));
  Tree = {};
}

// Doubles the table of blocks, or makes its first entries.
void GrowLineRefBlocks() {
  const uint32_t old_count = Tree.line_ref_block_count;
  const uint32_t count = old_count ? 2 * old_count : kFirstLineRefBlocks;
  auto** blocks = static_cast<LineRef**>(MapTable(count * sizeof(LineRef*)));
  if (LineRefBlocks) {
    std::copy(LineRefBlocks, LineRefBlocks + old_count, blocks);
    UnmapTable(LineRefBlocks, old_count * sizeof(LineRef*));
  }
  LineRefBlocks = blocks;
  Tree.line_ref_block_count = count;
}

void StartLineRefBlock() {
  const uint32_t index = Tree.next_line_ref_place >> kLineRefBlockBits;
  if (index >= Tree.line_ref_block_count) GrowLineRefBlocks();
  LineRef*& block = LineRefBlocks[index];
  block = static_cast<LineRef*>(MapTable(kLineRefsPerBlock * sizeof(LineRef)));
  Tree.line_ref_free = block + (Tree.next_line_ref_place & (kLineRefsPerBlock - 1));
  Tree.line_ref_free_end = block + kLineRefsPerBlock;
}

// Appends a record of line to a line list, as AppendLineRef does; lines is
// asked for only when the list is empty. The heap counts the record exactly
// as if the record were cut from it.
template <typename ListStart>
[[gnu::always_inline]] inline void LinkLineRef(uint32_t& last, uint32_t line, ListStart lines) {
  GetMem(0, kLineRefBytes);
  if (Tree.line_ref_free == Tree.line_ref_free_end) StartLineRefBlock();
  LineRef* ref = Tree.line_ref_free++;
  ref->line = line;  // the memory comes zero-filled: no next record yet
  const uint32_t place = Tree.next_line_ref_place++;
  if (last)
    LineRefAt(last)->next.place = place;
  else
    lines() = ref;
  last = place;
}

// Every index starts from this word; it has lines only when the document has it.
constexpr std::string_view kRootWord = "root";

WordNode* NodeOf(const IndexSlot& slot) {
  return Tree.new_words[(slot.word & ~kLongerThanHead) - 1].node;
}

// The slot is the top bits of the word's hash.
size_t HashWord(std::string_view w, uint64_t head) {
  return static_cast<size_t>(HashOfWord(w, head) >> Tree.index_shift);
}

// Equal heads and lengths leave only the bytes past the head to compare, in
// line: a call would make every look-up save registers for it.
bool HoldsWord(const IndexSlot& slot, std::string_view w, uint64_t head) {
  const bool longer = w.size() > 8;
  return slot.head == head && ((slot.word & kLongerThanHead) != 0) == longer &&
         (!longer || CompareStr(WordText(NodeOf(slot)), head, w, head) == 0);
}

// The slot that holds w, or the empty slot where it would go. In line: the
// scan looks up every word it reads, and a call cost a look-up about a third
// of its instructions, saving and restoring registers.
[[gnu::always_inline]] inline IndexSlot* FindSlot(std::string_view w, uint64_t head) {
  const size_t mask = Tree.index_size - 1;
  for (size_t i = HashWord(w, head);; i = (i + 1) & mask)
    if (!Tree.index[i].word || HoldsWord(Tree.index[i], w, head)) return &Tree.index[i];
}

// A table of empty slots: the memory comes zero-filled.
void SizeIndex(int bits) {
  Tree.index_size = size_t{1} << bits;
  Tree.index = static_cast<IndexSlot*>(MapTable(Tree.index_size * sizeof(IndexSlot)));
  Tree.index_shift = 64 - bits;
}

// Doubles the index and places every word again; the load stays at most a
// half, so the probes stay short.
void GrowIndex() {
  IndexSlot* const old = Tree.index;
  const size_t old_size = Tree.index_size;
  SizeIndex(64 - Tree.index_shift + 1);
  for (size_t i = 0; i < old_size; ++i)
    if (old[i].word) *FindSlot(WordText(NodeOf(old[i])), old[i].head) = old[i];
  GiveTableToHeap(old, old_size * sizeof(IndexSlot));
}

void EndIndex() {
  if (Tree.index) GiveTableToHeap(Tree.index, Tree.index_size * sizeof(IndexSlot));
  Tree.index = nullptr;
  Tree.index_size = Tree.index_used = 0;
}

// Records LineNo at the end of the slot's word's line list. The scan only
// ever increases LineNo, so comparing with the last line recorded keeps the
// list ascending and free of repeats. A repeat would be allocated and
// released at once, which leaves the heap as it was, so it is not allocated
// at all. The last record is the one a new record is linked to anyway.
void AddLineRef(IndexSlot& slot) {
  const auto line = static_cast<uint32_t>(LineNo);
  if (const LineRef* last = LineRefAt(slot.last_ref); last && last->line == line) return;
  LinkLineRef(slot.last_ref, line, [&]() -> LineRef*& { return NodeOf(slot)->lines; });
}

// Fills the empty slot that the search for w has just found with a new word.
WordNode* AddWord(IndexSlot* slot, std::string_view w, uint64_t head) {
  WordNode* node = NewRecord<WordNode>(kWordNodeBytes);
  savestr(node->word, w);
  Tree.new_words.push_back({head, node});
  const uint32_t place = static_cast<uint32_t>(Tree.new_words.size());
  *slot = {head, place | (w.size() > 8 ? kLongerThanHead : 0), 0};
  return node;
}

// An index large enough for the distinct words a document of that size holds
// as a rule (about 14 times the square root of its bytes in English text),
// at half load: each of its pages costs a few microseconds to make, and
// growing it makes them again. The slots are compared squared with 28 * 28
// times the bytes: a square root would be the program's one call into the
// mathematics library, which costs every run about 0.1 ms to load. A
// document of 4 GB or more asks for the most slots all the same.
int IndexBitsFor(uint64_t document_bytes) {
  const uint64_t squared_bound = 28 * 28 * std::min<uint64_t>(document_bytes, uint64_t{1} << 32);
  int bits = 10;
  while (bits < 16 && (uint64_t{1} << (2 * bits)) < squared_bound) ++bits;
  return bits;
}

void NoteSlotUsed() {
  if (++Tree.index_used * 2 > Tree.index_size) GrowIndex();
}

// A radix sort's pass waited, word after word, on the counter that the word
// before had just moved on: a processor that has seen a load read what a
// store just wrote waits for that store at every turn after. So a long list
// of words is taken in kStripes stripes of equal length (the last one with
// the rest as well), a word from each in turn, each stripe with counters and
// instructions of its own: as many chains that run side by side. A short one
// is taken as one stripe, whose counters cost less to clear and add up.
constexpr size_t kStripes = 8;
constexpr size_t kWordsForStripes = 1024;

// Calls visit(stripe, i) for every word's place i, each stripe's in order;
// the stripe is a constant, so that each has its own instructions.
template <size_t Stripes, typename Visit, size_t... Stripe>
void VisitStripes(size_t count, Visit visit, std::index_sequence<Stripe...>) {
  const size_t length = count / Stripes;
  for (size_t i = 0; i < length; ++i)
    (visit(std::integral_constant<size_t, Stripe>{}, Stripe * length + i), ...);
  for (size_t i = Stripes * length; i < count; ++i)
    visit(std::integral_constant<size_t, Stripes - 1>{}, i);
}
template <size_t Stripes, typename Visit>
void VisitStripes(size_t count, Visit visit) {
  VisitStripes<Stripes>(count, visit, std::make_index_sequence<Stripes>{});
}

// One pass of a radix sort: the words in the order of their heads' byte at
// shift, keeping the order they came in among those that share it, moved to
// spare; returns false, moving nothing, when they all share that byte.
template <size_t Stripes>
bool SortByHeadByte(const NewWord* words, NewWord* spare, size_t count, int shift) {
  auto byte_of = [shift](const NewWord& word) { return (word.head >> shift) & 255; };
  uint32_t first[Stripes][256] = {};
  VisitStripes<Stripes>(count, [&](auto stripe, size_t i) { ++first[stripe][byte_of(words[i])]; });
  uint32_t sharing = 0;
  for (const auto& counts : first) sharing += counts[byte_of(words[0])];
  if (sharing == count) return false;
  uint32_t sum = 0;
  for (int b = 0; b < 256; ++b)
    for (auto& counts : first) sum += std::exchange(counts[b], sum);
  VisitStripes<Stripes>(
      count, [&](auto stripe, size_t i) { spare[first[stripe][byte_of(words[i])]++] = words[i]; });
  return true;
}

// Words that share their head (the first eight bytes) in the order of their
// text.
void SortRunsOfEqualHeads(NewWord* words, size_t count) {
  auto by_text = [](const NewWord& a, const NewWord& b) {
    return CompareStr(WordText(a.node), a.head, WordText(b.node)) < 0;
  };
  NewWord* const end = words + count;
  for (NewWord* run = words; run != end;) {
    NewWord* run_end = run + 1;
    while (run_end != end && run_end->head == run->head) ++run_end;
    if (run_end - run > 1) std::sort(run, run_end, by_text);
    run = run_end;
  }
}

// The words in ascending order. The heads decide the order of nearly every
// two words, and sorting them as numbers, a byte at a time from the lowest,
// costs a few passes over the list instead of a comparison for every step of
// a comparison sort. The passes go to and fro between the new words and a spare
// list of the same size outside the accounted heap; the result is in one.
const NewWord* SortNewWords() {
  const size_t count = Tree.new_words.size();
  NewWord* words = Tree.new_words.data();
  auto* spare = static_cast<NewWord*>(GetMem(count * sizeof(NewWord), 0));
  const auto pass = count >= kWordsForStripes ? SortByHeadByte<kStripes> : SortByHeadByte<1>;
  for (int shift = 0; shift < 64; shift += 8)
    if (pass(words, spare, count, shift)) std::swap(words, spare);
  SortRunsOfEqualHeads(words, count);
  return words;
}

}  // namespace

void ResetWordTree() {
  ForgetTree();
  WordRoot = nullptr;
  SortedWords = nullptr;
  UniqueCount = 0;
  LineNo = 0;
}

// The index is sized for the words a document of that length holds as a rule.
void StartWordTree(uint64_t document_bytes, LinesKept kept) {
  ForgetTree();
  Tree.lines_kept = kept;
  const int bits = IndexBitsFor(document_bytes);
  Tree.new_words.reserve(size_t{1} << (bits - 1));
  SizeIndex(bits);
  const uint64_t head = HeadOf(kRootWord);
  WordRoot = AddWord(FindSlot(kRootWord, head), kRootWord, head);
  NoteSlotUsed();
}

void InsertWord(std::string_view w, uint64_t head) {
  IndexSlot* slot = FindSlot(w, head);
  if (slot->word) {
    // The root word is in the index before the document names it.
    if (Tree.lines_kept == LinesKept::kEvery || !slot->last_ref) AddLineRef(*slot);
    return;
  }
  AddWord(slot, w, head);
  AddLineRef(*slot);
  NoteSlotUsed();
  ++UniqueCount;
}

void AppendLineRef(WordNode* node, uint32_t& last, uint32_t line) {
  LinkLineRef(last, line, [node]() -> LineRef*& { return node->lines; });
}

// The index is done with: the heap takes its table for the sort's spare
// list, the links and the records of the phases after the scan. The links
// are made from the greatest word down, each put in front of the list.
void BuildSortedList() {
  EndIndex();
  const NewWord* sorted = SortNewWords();
  SortedWords = nullptr;
  for (size_t i = Tree.new_words.size(); i-- > 0;) {
    SortedWords = NewReviewEntry(sorted[i].node, SortedWords);
  }
}
