#include "support/memory/heap.h"

#include <algorithm>
#include <cstring>

#include "support/platform/end_of_run.h"
#include "support/platform/error_numbers.h"
#include "support/platform/syscalls.h"

char* HeapFree = nullptr;
char* HeapFreeEnd = nullptr;
uint32_t HeapUsedBytes = 0;

namespace {

// Blocks come from large zero-filled chunks: nothing is given back to the
// system before the run ends, and the chunks make allocation cheap.
struct alignas(8) Chunk {
  Chunk* previous;
  size_t bytes;  // the chunk's whole size, itself included
};

// Every page of a chunk is made at once, used or not: a small chunk wastes
// few of them at the end of the run, where a page costs a few microseconds.
constexpr size_t kChunkBytes = 64 * 1024;

Chunk* CurrentChunk = nullptr;

// Makes zero-filled memory the chunk blocks are cut from.
void StartChunk(void* memory, size_t bytes) {
  auto* chunk = static_cast<Chunk*>(memory);
  chunk->previous = CurrentChunk;
  chunk->bytes = bytes;
  CurrentChunk = chunk;
  HeapFree = reinterpret_cast<char*>(chunk + 1);
  HeapFreeEnd = reinterpret_cast<char*>(chunk) + bytes;
}

void AddChunk(size_t at_least) {
  const size_t bytes = std::max(sizeof(Chunk) + at_least, kChunkBytes);
  void* memory = Sys.map_memory(bytes);
  if (!memory) RunError(kErrHeapOverflow, "allocating memory");
  StartChunk(memory, bytes);
}

}  // namespace

void HeapOverflow() {
  RunError(kErrHeapOverflow, "allocating memory: the 500000-byte heap is full");
}

void* GetMemFromNewChunk(size_t size, uint32_t accounted) {
  if (accounted > MaxAvail()) HeapOverflow();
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
    Sys.unmap_memory(CurrentChunk, CurrentChunk->bytes);
    CurrentChunk = previous;
  }
  HeapFree = HeapFreeEnd = nullptr;
  HeapUsedBytes = 0;
}

void* MapTable(size_t bytes) {
  void* table = Sys.map_memory(bytes);
  if (!table) RunError(kErrHeapOverflow, "allocating memory for a table");
  return table;
}

void UnmapTable(void* table, size_t bytes) {
  Sys.unmap_memory(table, bytes);
}

// The rest of the current chunk is left unused when the table holds more.
void GiveTableToHeap(void* table, size_t bytes) {
  if (bytes <= sizeof(Chunk) + static_cast<size_t>(HeapFreeEnd - HeapFree)) {
    UnmapTable(table, bytes);
    return;
  }
  std::memset(table, 0, bytes);
  StartChunk(table, bytes);
}
