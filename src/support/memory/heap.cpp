#include "support/memory/heap.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "support/platform/end_of_run.h"
#include "support/platform/error_numbers.h"
#include "support/platform/syscalls.h"

// Blocks come from large zero-filled chunks: nothing is given back to the
// system before the run ends, and the chunks make allocation cheap.
struct alignas(8) HeapChunk {
  HeapChunk* previous;
  size_t bytes;  // the chunk's whole size, itself included
};

HeapState Heap;

namespace {

// Every page of a chunk is made at once, used or not: a small chunk wastes
// few of them at the end of the run, where a page costs a few microseconds.
constexpr size_t kChunkBytes = 64 * 1024;

// Makes zero-filled memory the chunk blocks are cut from.
void StartChunk(void* memory, size_t bytes) {
  auto* chunk = static_cast<HeapChunk*>(memory);
  chunk->previous = Heap.chunk;
  chunk->bytes = bytes;
  Heap.chunk = chunk;
  Heap.free = reinterpret_cast<char*>(chunk + 1);
  Heap.free_end = reinterpret_cast<char*>(chunk) + bytes;
}

void AddChunk(size_t at_least) {
  const size_t bytes = std::max(sizeof(HeapChunk) + at_least, kChunkBytes);
  void* memory = Sys.map_memory(bytes);
  if (!memory) RunError(kErrHeapOverflow, "allocating memory");
  StartChunk(memory, bytes);
}

// Doubles the accounted size until the block fits with the spare a grown
// heap keeps. The accounting is a figure: the chunks behind it are made as
// blocks need them, and only their memory can be refused.
void GrowHeap(uint32_t accounted) {
  const uint64_t needed = uint64_t{Heap.used_bytes} + accounted + kGrownHeapSpare;
  uint64_t size = Heap.size_bytes;
  while (size < needed) size *= 2;
  if (size > UINT32_MAX) RunError(kErrHeapOverflow, "allocating memory: the heap is full at 4 GB");
  Heap.size_bytes = static_cast<uint32_t>(size);
  Heap.growth_bytes = Heap.size_bytes - kGrownHeapSpare;
}

}  // namespace

void* GetMemFromNewChunk(size_t size, uint32_t accounted) {
  if (accounted > Heap.growth_bytes - Heap.used_bytes) GrowHeap(accounted);
  if (static_cast<size_t>(Heap.free_end - Heap.free) < size) AddChunk(size);
  return GetMem(size, accounted);
}

// The bytes stay in their chunk: released blocks are rare (a replaced string),
// and the accounting is what the free-memory figures show.
void FreeMem(void*, uint32_t accounted) {
  Heap.used_bytes -= accounted;
}

void ResetHeap() {
  for (HeapChunk* chunk = Heap.chunk; chunk;) {
    HeapChunk* previous = chunk->previous;
    Sys.unmap_memory(chunk, chunk->bytes);
    chunk = previous;
  }
  Heap = {};
}

void EndRunWhenMemoryIsRefused() {
  std::set_new_handler([] {
    // The message and the clean-up steps may ask for a little memory
    // themselves: should that be refused too, the library aborts.
    std::set_new_handler(nullptr);
    RunError(kErrHeapOverflow, "allocating memory");
  });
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
  if (bytes <= sizeof(HeapChunk) + static_cast<size_t>(Heap.free_end - Heap.free)) {
    UnmapTable(table, bytes);
    return;
  }
  std::memset(table, 0, bytes);
  StartChunk(table, bytes);
}
