// The heap: 500000 bytes, accounted, that grow when they are full. Each record
// is counted at a fixed size (2-byte integers, 4-byte references), whatever it
// takes here, so that the free-memory figures are the same on every machine. A
// heap that is full doubles its accounted size instead of ending the run, so a
// document of any size that the machine's memory holds is checked; up to its
// first 500000 bytes every figure is the one the fixed heap showed. Only memory
// that the system refuses ends the run, with run-time error 203.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t kHeapBytes = 500000;

// Once the heap has grown, it grows again before its free part falls below
// this: more than savestr's warning asks of the largest free block (a
// 255-byte string and 100), so that the warning, which says that memory is
// about to run out, is not shown for a heap that grows. Before that, the
// warning comes at the same words as in the fixed heap.
constexpr uint32_t kGrownHeapSpare = 356;

struct HeapChunk;
// What the inline GetMem reads and heap.cpp keeps.
struct HeapState {
  // The free part of the chunk blocks are cut from.
  char* free = nullptr;
  char* free_end = nullptr;
  uint32_t used_bytes = 0;  // accounted
  // The heap's accounted size, and the bytes in use past which a block makes
  // it grow.
  uint32_t size_bytes = kHeapBytes;
  uint32_t growth_bytes = kHeapBytes;
  // The newest chunk, which leads to the ones before it.
  HeapChunk* chunk = nullptr;
};
extern HeapState Heap;

// GetMem's way when the block does not fit the current chunk or the heap:
// the heap grows when it must, and the block is cut from a new chunk when
// the current one is short. Memory that the system refuses ends the run
// with run-time error 203.
void* GetMemFromNewChunk(size_t size, uint32_t accounted);

// The largest free block, in accounted bytes, of the heap as it has grown.
inline uint32_t MaxAvail() {
  return Heap.size_bytes - Heap.used_bytes;
}

// Returns size zero-filled bytes counted as `accounted` bytes; the heap grows
// when it is full, and memory that the system refuses ends the run with
// run-time error 203. Inline, because the scan asks for a block for nearly
// every word it reads.
inline void* GetMem(size_t size, uint32_t accounted) {
  // The records hold references and integers no wider than 8 bytes; packing
  // blocks at 8 rather than 16 keeps a document's words, nodes and lines in
  // fewer cache lines, which the walk down the word tree feels.
  size = (size + 7) & ~size_t{7};
  if (accounted > Heap.growth_bytes - Heap.used_bytes ||
      static_cast<size_t>(Heap.free_end - Heap.free) < size)
    return GetMemFromNewChunk(size, accounted);
  char* block = Heap.free;
  Heap.free += size;
  Heap.used_bytes += accounted;
  return block;
}
// Makes an allocation outside the heap (a line, a table of the standard
// library) that the system refuses end the run with run-time error 203, as
// the heap's own do, after the clean-up steps: the terminal restored and no
// half-made file left, where the standard library would abort.
void EndRunWhenMemoryIsRefused();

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
