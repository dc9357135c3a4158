#include "support/heap.h"

#include <cstdlib>
#include <cstring>

#include "support/process.h"

namespace {

// Blocks come from large zero-filled chunks: nothing is given back to the
// system before the run ends, and the chunks make allocation cheap.
struct Chunk {
  Chunk* previous;
  size_t used;
  size_t size;
};

constexpr size_t kChunkBytes = 256 * 1024;

Chunk* CurrentChunk = nullptr;
uint32_t LiveBytes = 0;

// The records hold references and integers no wider than 8 bytes; packing
// blocks at 8 rather than 16 keeps a document's words, nodes and lines in
// fewer cache lines, which the walk down the word tree feels.
constexpr size_t kBlockAlignment = 8;

size_t Aligned(size_t n) {
  return (n + kBlockAlignment - 1) & ~(kBlockAlignment - 1);
}

void AddChunk(size_t at_least) {
  size_t size = at_least > kChunkBytes ? at_least : kChunkBytes;
  auto* chunk = static_cast<Chunk*>(std::calloc(1, Aligned(sizeof(Chunk)) + size));
  if (!chunk) RunError(kErrHeapOverflow, "allocating memory");
  chunk->previous = CurrentChunk;
  chunk->size = size;
  CurrentChunk = chunk;
}

}  // namespace

void* GetMem(size_t size, uint32_t accounted) {
  if (accounted > MaxAvail())
    RunError(kErrHeapOverflow, "allocating memory: the 500000-byte heap is full");
  size = Aligned(size);
  if (!CurrentChunk || CurrentChunk->size - CurrentChunk->used < size) AddChunk(size);
  char* block = reinterpret_cast<char*>(CurrentChunk) + Aligned(sizeof(Chunk)) + CurrentChunk->used;
  CurrentChunk->used += size;
  LiveBytes += accounted;
  return block;
}

// The bytes stay in their chunk: released blocks are rare (a replaced string),
// and the accounting is what the free-memory figures show.
void FreeMem(void*, uint32_t accounted) {
  LiveBytes -= accounted;
}

uint32_t MaxAvail() {
  return kHeapBytes - LiveBytes;
}

void ResetHeap() {
  while (CurrentChunk) {
    Chunk* previous = CurrentChunk->previous;
    std::free(CurrentChunk);
    CurrentChunk = previous;
  }
  LiveBytes = 0;
}
