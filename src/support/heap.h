// The heap: 500000 bytes, accounted. Each record is counted at its size in the
// classic layout (2-byte integers, 4-byte references), whatever it takes here,
// so that the free-memory figures and the point where memory runs out are the
// same on every machine.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t kHeapBytes = 500000;

// Returns size zero-filled bytes counted as `accounted` bytes; when fewer than
// that are free the run ends with run-time error 203.
void* GetMem(size_t size, uint32_t accounted);
// Gives back the accounted bytes of a block.
void FreeMem(void* block, uint32_t accounted);
// The largest free block, in accounted bytes.
uint32_t MaxAvail();
// Releases everything (between tests).
void ResetHeap();

template <typename T>
T* NewRecord(uint32_t accounted) {
  static_assert(alignof(T) <= 8, "blocks are aligned at 8 bytes");
  return static_cast<T*>(GetMem(sizeof(T), accounted));
}
