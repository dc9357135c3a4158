#include "support/text/cp437.h"

#include <gtest/gtest.h>
#include <locale.h>
#include <wchar.h>

#include <set>

#include "testkit/cp437_text.h"

// Every glyph must take exactly one column, or the terminal's rows would
// shift against the console's cells.
TEST(Cp437Glyph, EveryByteHasAPrintableOneColumnGlyph) {
  locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  ASSERT_NE(utf8, nullptr);
  locale_t previous = uselocale(utf8);
  std::set<char32_t> glyphs;
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    char32_t glyph = Cp437Glyph(static_cast<uint8_t>(b));
    EXPECT_EQ(wcwidth(static_cast<wchar_t>(glyph)), 1);
    EXPECT_TRUE(glyph >= 0xA0 || (glyph >= 0x20 && glyph < 0x7F)) << "a control code";
    glyphs.insert(glyph);
  }
  uselocale(previous);
  freelocale(utf8);
  EXPECT_EQ(glyphs.size(), 255u);  // byte 0 is drawn as a blank, like 32
}

TEST(Cp437Glyph, TextBecomesUtf8) {
  EXPECT_EQ(Cp437ToUtf8("a\x01\x7f\x82\xc9\xcd\xbb\xdb"),
            "a\u263A\u2302\u00E9\u2554\u2550\u2557\u2588");
  EXPECT_EQ(Cp437ToUtf8(""), "");
}
