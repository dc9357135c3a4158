/*
 * Checks savestr and freestr by looking at the stored bytes and at the free count from MaxAvail.
 * The expected counts are absolute, so SetUp has to bring the run back to its start before each
 * test. Low-memory warnings are read from the rows of the fake console.
 */
#include "support/memory/heap_strings.h"

#include <gtest/gtest.h>

#include "run/run_state.h"
#include "support/memory/heap.h"
#include "testkit/fake_console.h"
#include "testkit/run_end.h"

namespace {

class HeapStringsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetRun();
    UseTestSyscalls();
    UseFakeConsole();
  }
};

TEST_F(HeapStringsTest, StringTakesItsLengthPlusTwo) {
  StrPtr p = nullptr;
  savestr(p, "");
  EXPECT_EQ(p[0], 0);
  EXPECT_EQ(p[1], 0);
  EXPECT_EQ(MaxAvail(), kHeapBytes - 2);
  std::string long_text(255, 'q');
  savestr(p, long_text);
  EXPECT_EQ(MaxAvail(), kHeapBytes - 257);
  EXPECT_EQ(p[256], 255);
  EXPECT_EQ(StrText(p), long_text);
  freestr(p);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(MaxAvail(), kHeapBytes);
}

TEST_F(HeapStringsTest, SavingItsOwnTextGivesAnEqualCopy) {
  StrPtr p = nullptr;
  savestr(p, "gamma");
  // The source lies inside the block being replaced, so its text has to survive until it is
  // copied. Only 5 + 2 bytes stay counted, so the old block is given back.
  savestr(p, StrText(p));
  EXPECT_EQ(StrText(p), "gamma");
  EXPECT_EQ(MaxAvail(), kHeapBytes - 7);
}

TEST_F(HeapStringsTest, DamagedGuardEndsTheRunWith200) {
  StrPtr p = nullptr;
  savestr(p, "abc");
  // The guard of "abc" is the byte after its text, at 3 + 1.
  p[4] = 'x';
  EXPECT_EQ(ExitCodeOf([&] { freestr(p); }), 200);
  freestr(p = nullptr);
}

// The first 500000 bytes warn as the fixed heap did; once a string no longer
// fits, the heap grows, and a heap that grows never warns again.
TEST_F(HeapStringsTest, LowMemoryWarnsUntilTheHeapGrows) {
  GetMem(8, MaxAvail() - 103);
  StrPtr p = nullptr;
  savestr(p, "word");
  EXPECT_EQ(StrText(p), "word");
  EXPECT_EQ(ScreenRow(1).substr(0, 30), "out of heap, savestr: [word]  ");
  savestr(p, std::string(200, 'z'));
  EXPECT_EQ(StrText(p), std::string(200, 'z'));
  // The 6 bytes of "word" are given back and 202 are taken; they exceed the 103 then free, so the
  // heap doubles.
  EXPECT_EQ(MaxAvail(), 2 * kHeapBytes - (kHeapBytes - 103 + 202));
  EXPECT_EQ(ScreenRow(2).substr(0, 24), "out of heap, savestr: [z");
  const std::string longest(255, 'y');
  for (int i = 0; i < 10000; ++i) {
    StrPtr q = nullptr;
    savestr(q, longest);
  }
  EXPECT_EQ(ScreenRow(5), std::string(80, ' '));  // the warning of the 200 bytes took 2 to 4
}

}  // namespace
