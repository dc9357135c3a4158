#include "words/word_tree.h"

#include <algorithm>
#include <vector>

#include "support/heap.h"
#include "support/short_string.h"

WordNode* WordRoot = nullptr;
WordLink* SortedWords = nullptr;
int32_t UniqueCount = 0;
int32_t LineNo = 0;

namespace {

// Every tree starts from this word; it has lines only when the document has it.
constexpr std::string_view kRootWord = "root";

// Records LineNo at the end of the node's line list. The scan only ever
// increases LineNo, so comparing with the last element keeps the list
// ascending and free of repeats. A repeat would be allocated and released at
// once, which leaves the heap as it was, so it is not allocated at all.
void AddLineRef(WordNode* node) {
  if (node->last_line && node->last_line->line == static_cast<uint32_t>(LineNo)) return;
  LineRef* ref = NewRecord<LineRef>(kLineRefBytes);
  ref->line = static_cast<uint32_t>(LineNo);
  (node->last_line ? node->last_line->next : node->lines) = ref;
  node->last_line = ref;
}

// Equal heads and lengths leave only the bytes past the head to compare.
bool IsNodeWord(std::string_view w, uint64_t head, const WordNode* node) {
  if (head != node->head) return false;
  const std::string_view text = WordText(node);
  return text.size() == w.size() && (w.size() <= 8 || text.substr(8) == w.substr(8));
}

// Every word in the order it first occurred, with its head beside it so that
// sorting them compares numbers and rarely reads a word's text. It lives
// outside the accounted heap.
struct NewWord {
  uint64_t head;
  WordNode* node;
};
std::vector<NewWord> NewWords;

WordNode* NewWordNode(std::string_view w, uint64_t head) {
  WordNode* node = NewRecord<WordNode>(kWordNodeBytes);
  savestr(node->word, w);
  node->head = head;
  NewWords.push_back({head, node});
  return node;
}

// Inlined into the sort.
constexpr auto SortsBefore = [](const NewWord& a, const NewWord& b) {
  if (a.head != b.head) return a.head < b.head;
  return CompareStr(WordText(a.node), a.head, WordText(b.node)) < 0;
};

// The index from each word to its node. It lives outside the accounted heap.
std::vector<WordNode*> Index;  // open addressing; the size is 2 to the power 64 - IndexShift
int IndexShift = 64;
size_t IndexUsed = 0;

// Most words lie whole in their head; the bytes past it are mixed in one at
// a time. The slot is the top bits of the product, the only ones that every
// bit of the head reaches: a short word's head has its bytes in its top
// bits, which a multiplication carries only upwards.
size_t HashWord(std::string_view w, uint64_t head) {
  uint64_t h = head ^ w.size();
  for (size_t i = 8; i < w.size(); ++i) h = (h ^ static_cast<uint8_t>(w[i])) * 0x100000001b3u;
  return static_cast<size_t>((h * 0x9e3779b97f4a7c15u) >> IndexShift);
}

// The slot that holds w's node, or the empty slot where it would go.
WordNode** IndexSlot(std::string_view w, uint64_t head) {
  const size_t mask = Index.size() - 1;
  for (size_t i = HashWord(w, head);; i = (i + 1) & mask)
    if (!Index[i] || IsNodeWord(w, head, Index[i])) return &Index[i];
}

void SizeIndex(int bits) {
  Index.assign(size_t{1} << bits, nullptr);
  IndexShift = 64 - bits;
}

// Doubles the index and places every node again; the load stays at most a
// half, so the probes stay short.
void GrowIndex() {
  std::vector<WordNode*> old = std::move(Index);
  SizeIndex(64 - IndexShift + 1);
  for (WordNode* node : old)
    if (node) *IndexSlot(WordText(node), node->head) = node;
}

// Fills the empty slot that the search for node's word has just found.
void AddToIndex(WordNode** slot, WordNode* node) {
  *slot = node;
  if (++IndexUsed * 2 > Index.size()) GrowIndex();
}

// The index starts large enough for the words of most documents.
void IndexFromRoot() {
  SizeIndex(13);
  IndexUsed = 0;
  AddToIndex(IndexSlot(WordText(WordRoot), WordRoot->head), WordRoot);
}

}  // namespace

void ResetWordTree() {
  Index.clear();
  IndexUsed = 0;
  NewWords.clear();
  WordRoot = nullptr;
  SortedWords = nullptr;
  UniqueCount = 0;
  LineNo = 0;
}

void StartWordTree() {
  NewWords.clear();
  WordRoot = NewWordNode(kRootWord, HeadOf(kRootWord));
  IndexFromRoot();
}

void InsertWord(std::string_view w) {
  const uint64_t head = HeadOf(w);
  WordNode** slot = IndexSlot(w, head);
  if (*slot) {
    AddLineRef(*slot);
    return;
  }
  WordNode* node = NewWordNode(w, head);
  AddLineRef(node);
  AddToIndex(slot, node);
  ++UniqueCount;
}

// The links are made from the greatest word down, each put in front of the
// list, as a walk of the classic tree made them.
void BuildSortedList() {
  std::sort(NewWords.begin(), NewWords.end(), SortsBefore);
  SortedWords = nullptr;
  for (auto word = NewWords.rbegin(); word != NewWords.rend(); ++word) {
    WordLink* link = NewRecord<WordLink>(kReviewEntryBytes);
    link->word = word->node;
    link->next = SortedWords;
    SortedWords = link;
  }
}
