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

void NewWordNode(WordNode*& link, std::string_view w) {
  link = NewRecord<WordNode>(kWordNodeBytes);
  savestr(link->word, w);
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
std::vector<WordNode*> Index;  // open addressing; the size is a power of two
size_t IndexUsed = 0;
const WordNode* IndexedRoot = nullptr;

uint32_t HashWord(std::string_view w) {
  uint32_t h = 2166136261u;
  for (unsigned char c : w) h = (h ^ c) * 16777619u;
  return h;
}

// The slot that holds w's node, or the empty slot where it would go.
WordNode** IndexSlot(std::string_view w) {
  const size_t mask = Index.size() - 1;
  for (size_t i = HashWord(w) & mask;; i = (i + 1) & mask)
    if (!Index[i] || WordText(Index[i]) == w) return &Index[i];
}

// Doubles the index and places every node again; the load stays at most a
// half, so the probes stay short.
void GrowIndex() {
  std::vector<WordNode*> old = std::move(Index);
  Index.assign(old.size() * 2, nullptr);
  for (WordNode* node : old)
    if (node) *IndexSlot(WordText(node)) = node;
}

// Fills the empty slot that the search for node's word has just found.
void AddToIndex(WordNode** slot, WordNode* node) {
  *slot = node;
  if (++IndexUsed * 2 > Index.size()) GrowIndex();
}

// The scan makes a new root for every run; the index follows it. It starts
// large enough for the words of most documents.
void IndexFromRoot() {
  Index.assign(8192, nullptr);
  IndexUsed = 0;
  IndexedRoot = WordRoot;
  AddToIndex(IndexSlot(WordText(WordRoot)), WordRoot);
}

}  // namespace

void ResetWordTree() {
  Index.clear();
  IndexedRoot = nullptr;
  WordRoot = nullptr;
  SortedWords = nullptr;
  UniqueCount = 0;
  LineNo = 0;
}

void InsertWord(std::string_view w) {
  if (IndexedRoot != WordRoot) IndexFromRoot();
  WordNode** slot = IndexSlot(w);
  if (*slot) {
    AddLineRef(*slot);
    return;
  }
  WordNode** link = &WordRoot;
  while (*link) {
    int order = CompareStr(w, WordText(*link));
    if (order == 0) {
      AddLineRef(*link);
      return;
    }
    link = order > 0 ? &(*link)->greater : &(*link)->lesser;
  }
  NewWordNode(*link, w);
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
