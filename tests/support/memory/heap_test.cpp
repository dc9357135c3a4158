#include "support/memory/heap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <new>

#include "support/platform/syscalls.h"
#include "testkit/run_end.h"
#include "testkit/syscall_faults.h"

namespace {

class HeapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseTestSyscalls();
    ResetHeap();
  }
  void TearDown() override {
    ResetHeap();
    UseTestSyscalls();
  }
};

// Blocks smaller and larger than a chunk, each zero-filled over its whole
// size, counted at their accounted size only.
TEST_F(HeapTest, BlocksOfEverySizeAreZeroFilledAndCountedAsAccounted) {
  for (size_t size : {size_t{1}, size_t{48}, size_t{200000}, size_t{600000}, size_t{8}}) {
    SCOPED_TRACE(size);
    const uint32_t free_before = MaxAvail();
    auto* block = static_cast<unsigned char*>(GetMem(size, 6));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 8, 0u);
    EXPECT_TRUE(std::all_of(block, block + size, [](unsigned char b) { return b == 0; }));
    std::fill(block, block + size, 0xff);
    EXPECT_EQ(MaxAvail(), free_before - 6);
  }
}

// The heap doubles its accounted size when a block does not fit; once grown,
// it grows again before its free part falls below the spare it keeps.
TEST_F(HeapTest, AFullHeapGrowsInsteadOfEndingTheRun) {
  GetMem(8, MaxAvail());
  EXPECT_EQ(MaxAvail(), 0u);
  GetMem(8, 6);
  EXPECT_EQ(MaxAvail(), 2 * kHeapBytes - kHeapBytes - 6);
  GetMem(8, MaxAvail() - kGrownHeapSpare);
  EXPECT_EQ(MaxAvail(), kGrownHeapSpare);
  GetMem(8, 1);
  EXPECT_EQ(MaxAvail(), 4 * kHeapBytes - 2 * kHeapBytes + kGrownHeapSpare - 1);
  GetMem(8, 10 * kHeapBytes);
  EXPECT_EQ(MaxAvail(), 16 * kHeapBytes - 2 * kHeapBytes + kGrownHeapSpare - 1 - 10 * kHeapBytes);
}

TEST_F(HeapTest, AHeapGrownPast4GBEndsTheRunWith203) {
  GetMem(8, 2'000'000'000);
  EXPECT_EQ(ExitCodeOf([] { StdoutOf([] { GetMem(8, 2'500'000'000); }); }), 203);
}

TEST_F(HeapTest, MemoryTheSystemRefusesEndsTheRunWith203) {
  AddFault({.call = "map_memory", .error = ENOMEM, .from_then_on = true});
  EXPECT_EQ(ExitCodeOf([] { StdoutOf([] { GetMem(16, 16); }); }), 203);
}

// An allocation of the standard library that the system refuses ends the run
// as the heap's own do, not by an abort.
TEST_F(HeapTest, MemoryTheSystemRefusesTheLibraryEndsTheRunWith203) {
  EndRunWhenMemoryIsRefused();
  const std::new_handler handler = std::get_new_handler();
  ASSERT_NE(handler, nullptr);
#if defined(__SANITIZE_ADDRESS__)
  // The address sanitizer's allocator reports a refused size itself.
  EXPECT_EQ(ExitCodeOf([handler] { StdoutOf(handler); }), 203);
#else
  EXPECT_EQ(ExitCodeOf([] { StdoutOf([] { ::operator delete(::operator new(SIZE_MAX / 4)); }); }),
            203);
#endif
  std::set_new_handler(nullptr);
}

}  // namespace
