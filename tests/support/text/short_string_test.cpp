#include "support/text/short_string.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// Every pair of lengths up to 17, equal or differing in one byte at any
// place, with the bytes 0 and 255 that sit at the ends of the order.
TEST(ShortStringTest, CompareAgreesWithTheByteOrderAtEveryLength) {
  auto less = [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return static_cast<uint8_t>(x) < static_cast<uint8_t>(y);
    });
  };
  auto expected = [&](const std::string& a, const std::string& b) {
    return less(a, b) ? -1 : (less(b, a) ? 1 : 0);
  };
  for (size_t la = 0; la <= 17; ++la) {
    for (size_t lb = 0; lb <= 17; ++lb) {
      for (size_t at = 0; at <= std::min(la, lb); ++at) {
        for (char c : {'\0', 'a', '\xff'}) {
          std::string a(la, 'a'), b(lb, 'a');
          if (at < lb) b[at] = c;
          SCOPED_TRACE(std::to_string(la) + " " + std::to_string(lb) + " " + std::to_string(at));
          ASSERT_EQ(Sign(CompareStr(a, b)), expected(a, b));
          ASSERT_EQ(Sign(CompareStr(b, a)), expected(b, a));
        }
      }
    }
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
