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

// The order of w, whose head is given, against the node's word. A node keeps
// its word's head, so that most comparisons in the tree and the index need not
// read the word's text.
int CompareWithNode(std::string_view w, uint64_t head, const WordNode* node) {
  if (head != node->head) return head < node->head ? -1 : 1;
  return CompareStr(w, WordText(node));
}

// Equal heads and lengths leave only the bytes past the head to compare.
bool IsNodeWord(std::string_view w, uint64_t head, const WordNode* node) {
  if (head != node->head) return false;
  const std::string_view text = WordText(node);
  return text.size() == w.size() && (w.size() <= 8 || text.substr(8) == w.substr(8));
}

void NewWordNode(WordNode*& link, std::string_view w, uint64_t head) {
  link = NewRecord<WordNode>(kWordNodeBytes);
  savestr(link->word, w);
  link->head = head;
  AddLineRef(link);
}

void PrependLink(WordNode* node) {
  WordLink* link = NewRecord<WordLink>(kReviewEntryBytes);
  link->word = node;
  link->next = SortedWords;
  SortedWords = link;
}

// The node visited just before node when walking from the greatest word down:
// the least node of its greater subtree (whose lesser link may already be the
// thread back to node).
WordNode* LeastGreater(WordNode* node) {
  WordNode* p = node->greater;
  while (p->lesser && p->lesser != node) p = p->lesser;
  return p;
}

// Beside the tree, an index from each word to its node spares a walk down
// the tree for every occurrence of a word already seen. It lives outside the
// accounted heap; the tree, the lists and every figure stay as they were.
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
  WordRoot = nullptr;
  SortedWords = nullptr;
  UniqueCount = 0;
  LineNo = 0;
}

void StartWordTree() {
  WordRoot = NewRecord<WordNode>(kWordNodeBytes);
  savestr(WordRoot->word, kRootWord);
  WordRoot->head = HeadOf(kRootWord);
  IndexFromRoot();
}

void InsertWord(std::string_view w) {
  const uint64_t head = HeadOf(w);
  WordNode** slot = IndexSlot(w, head);
  if (*slot) {
    AddLineRef(*slot);
    return;
  }
  WordNode** link = &WordRoot;
  while (*link) {
    int order = CompareWithNode(w, head, *link);
    if (order == 0) {
      AddLineRef(*link);
      return;
    }
    link = order > 0 ? &(*link)->greater : &(*link)->lesser;
  }
  NewWordNode(*link, w, head);
  AddToIndex(slot, *link);
  ++UniqueCount;
}

// Visits the subtree from its greatest word to its least and puts each in
// front of SortedWords, which thus gains the words in ascending order. The walk
// needs no stack at any depth: before descending into a greater subtree it
// threads that subtree's least node back to the node through its null lesser
// link, and it removes the thread on coming back that way.
void BuildSortedList(WordNode* node) {
  while (node) {
    if (!node->greater) {
      PrependLink(node);
      node = node->lesser;
      continue;
    }
    WordNode* before = LeastGreater(node);
    if (!before->lesser) {
      before->lesser = node;
      node = node->greater;
    } else {
      before->lesser = nullptr;
      PrependLink(node);
      node = node->lesser;
    }
  }
}
