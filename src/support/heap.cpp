#include "support/heap.h"

#include <cstdlib>
#include <cstring>

#include "support/end_of_run.h"
#include "support/error_numbers.h"

char* HeapFree = nullptr;
char* HeapFreeEnd = nullptr;
uint32_t HeapUsedBytes = 0;

namespace {

// Blocks come from large zero-filled chunks: nothing is given back to the
// system before the run ends, and the chunks make allocation cheap.
struct alignas(8) Chunk {
  Chunk* previous;
};

constexpr size_t kChunkBytes = 256 * 1024;

Chunk* CurrentChunk = nullptr;

void AddChunk(size_t at_least) {
  size_t size = at_least > kChunkBytes ? at_least : kChunkBytes;
  auto* chunk = static_cast<Chunk*>(std::calloc(1, sizeof(Chunk) + size));
  if (!chunk) RunError(kErrHeapOverflow, "allocating memory");
  chunk->previous = CurrentChunk;
  CurrentChunk = chunk;
  HeapFree = reinterpret_cast<char*>(chunk + 1);
  HeapFreeEnd = HeapFree + size;
}

}  // namespace

void* GetMemFromNewChunk(size_t size, uint32_t accounted) {
  if (accounted > MaxAvail())
    RunError(kErrHeapOverflow, "allocating memory: the 500000-byte heap is full");
  AddChunk(size);
  return GetMem(size, accounted);
}

// The bytes stay in their chunk: released blocks are rare (a replaced string),
// and the accounting is what the free-memory figures show.
void FreeMem(void*, uint32_t accounted) {
  HeapUsedBytes -= accounted;
}

void ResetHeap() {
  while (CurrentChunk) {
    Chunk* previous = CurrentChunk->previous;
    std::free(CurrentChunk);
    CurrentChunk = previous;
  }
  HeapFree = HeapFreeEnd = nullptr;
  HeapUsedBytes = 0;
}
