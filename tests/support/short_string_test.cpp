#include "support/short_string.h"

#include <gtest/gtest.h>

#include <string>

namespace {

int Sign(int v) {
  return (v > 0) - (v < 0);
}

// The order is the unsigned byte order with a prefix first, whether the
// strings differ in their first eight bytes, later, or not at all.
TEST(ShortStringTest, CompareIsUnsignedByteOrderWithPrefixFirst) {
  struct Case {
    std::string a, b;
    int order;
  } cases[] = {
      {"", "", 0},
      {"", "a", -1},
      {"can", "can't", -1},
      {"can't", "cane", -1},
      {"abcdefgh", "abcdefgh", 0},
      {"abcdefgh", "abcdefghi", -1},
      {"abcdefghij", "abcdefghik", -1},
      {"abcdefghijklmnopq", "abcdefghijklmnopr", -1},
      {"abcdefgX", "abcdefgY", -1},
      {"a\x80", "a\x7f", 1},
      {"abcdefgh\xff", "abcdefgh\x01", 1},
      {"\xff", "zzzzzzzzzzzz", 1},
      {"Zebra", "apple", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a + " vs " + c.b);
    EXPECT_EQ(Sign(CompareStr(c.a, c.b)), c.order);
    EXPECT_EQ(Sign(CompareStr(c.b, c.a)), -c.order);
  }
}

TEST(ShortStringTest, StoringKeepsTheFirst255Bytes) {
  ShortStr s;
  SetStr(s, std::string(300, 'x'));
  EXPECT_EQ(s.len, 255);
  AppendChar(s, 'y');
  EXPECT_EQ(s.View(), std::string(255, 'x'));
}

}  // namespace
