// The heap: 500000 bytes, accounted. Each record is counted at its size in the
// classic layout (2-byte integers, 4-byte references), whatever it takes here,
// so that the free-memory figures and the point where memory runs out are the
// same on every machine.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t kHeapBytes = 500000;

struct HeapChunk;
// What the inline GetMem reads and heap.cpp keeps.
struct HeapState {
  // The free part of the chunk blocks are cut from.
  char* free = nullptr;
  char* free_end = nullptr;
  uint32_t used_bytes = 0;  // accounted
  // The newest chunk, which leads to the ones before it.
  HeapChunk* chunk = nullptr;
};
extern HeapState Heap;

// GetMem's way when the block does not fit the current chunk: it ends the run
// with run-time error 203 when the heap is full, else cuts the block from a
// new chunk.
void* GetMemFromNewChunk(size_t size, uint32_t accounted);
// Ends the run with run-time error 203.
[[noreturn]] void HeapOverflow();

// The largest free block, in accounted bytes.
inline uint32_t MaxAvail() {
  return kHeapBytes - Heap.used_bytes;
}

// Returns size zero-filled bytes counted as `accounted` bytes; when fewer than
// that are free the run ends with run-time error 203. Inline, because the scan
// asks for a block for nearly every word it reads.
inline void* GetMem(size_t size, uint32_t accounted) {
  // The records hold references and integers no wider than 8 bytes; packing
  // blocks at 8 rather than 16 keeps a document's words, nodes and lines in
  // fewer cache lines, which the walk down the word tree feels.
  size = (size + 7) & ~size_t{7};
  if (accounted > kHeapBytes - Heap.used_bytes ||
      static_cast<size_t>(Heap.free_end - Heap.free) < size)
    return GetMemFromNewChunk(size, accounted);
  char* block = Heap.free;
  Heap.free += size;
  Heap.used_bytes += accounted;
  return block;
}
// Gives back the accounted bytes of a block.
void FreeMem(void* block, uint32_t accounted);
// Releases everything (between tests).
void ResetHeap();

template <typename T>
T* NewRecord(uint32_t accounted) {
  static_assert(alignof(T) <= 8, "blocks are aligned at 8 bytes");
  return static_cast<T*>(GetMem(sizeof(T), accounted));
}

// Memory outside the accounted heap, for the tables that find the records
// quickly (the word index): zero-filled, with its pages made at once, which
// costs far less than taking them one fault at a time. When the system has
// none left, the run ends with run-time error 203.
void* MapTable(size_t bytes);
void UnmapTable(void* table, size_t bytes);
// Gives a table that MapTable made, and that its owner no longer needs, to the
// heap to cut blocks from: cleared, its pages cost far less than new ones.
void GiveTableToHeap(void* table, size_t bytes);

// Puts a standard container's elements in such memory.
template <typename T>
struct TableAllocator {
  using value_type = T;
  TableAllocator() = default;
  template <typename U>
  TableAllocator(const TableAllocator<U>&) {}
  T* allocate(size_t n) { return static_cast<T*>(MapTable(n * sizeof(T))); }
  void deallocate(T* table, size_t n) { UnmapTable(table, n * sizeof(T)); }
  friend bool operator==(const TableAllocator&, const TableAllocator&) { return true; }
};
