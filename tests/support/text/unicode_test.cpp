#include "support/text/unicode.h"

#include <gtest/gtest.h>
#include <locale.h>
#include <wchar.h>
#include <wctype.h>

namespace {

TEST(UnicodeTest, LettersOfLatinGreekAndCyrillicMakeWords) {
  struct Case {
    char32_t c;
    CharClass cls;
  } cases[] = {
      {'a', CharClass::kLetter},           {'Z', CharClass::kLetter},
      {0xE9, CharClass::kLetter},          {0xC9, CharClass::kLetter},    // é É
      {0xDF, CharClass::kLetter},          {0x0153, CharClass::kLetter},  // ß œ
      {0x03B1, CharClass::kLetter},        {0x03A9, CharClass::kLetter},  // α Ω
      {0x0434, CharClass::kLetter},        {0x0416, CharClass::kLetter},  // д Ж
      {0x1E9E, CharClass::kLetter},        {0xAA, CharClass::kLetter},    // ẞ ª
      {'\'', CharClass::kApostrophe},      {0x2019, CharClass::kApostrophe},
      {0x0301, CharClass::kMark},          {0x0483, CharClass::kMark},
      {'1', CharClass::kOutsideWords},     {'-', CharClass::kOutsideWords},
      {0xD7, CharClass::kOutsideWords},  // ×
      {0xB5, CharClass::kOutsideWords},  // the micro sign is no Greek letter
      {0x2018, CharClass::kOutsideWords},  {0x201C, CharClass::kOutsideWords},
      {0x05D0, CharClass::kOutsideWords},  // Hebrew
      {0x65E5, CharClass::kOutsideWords},  // 日
      {0x1F600, CharClass::kOutsideWords}, {0xFEFF, CharClass::kOutsideWords},
      {0x2184, CharClass::kLetter},        {0x2185, CharClass::kOutsideWords},  // ↄ ↅ
      {0x2500, CharClass::kOutsideWords},  {0x2FFF, CharClass::kOutsideWords},  // ─
      {0x2C60, CharClass::kLetter},        {0xA7FF, CharClass::kLetter},        // Ⱡ ꟿ
      {0x1E030, CharClass::kLetter},       {0x1E06E, CharClass::kOutsideWords},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ClassOf(c.c), c.cls) << std::hex << static_cast<uint32_t>(c.c);
}

TEST(UnicodeTest, SimpleCaseMappings) {
  struct Case {
    char32_t c, lower, title;
  } cases[] = {
      {'A', 'a', 'A'},          {'z', 'z', 'Z'},          {0xC9, 0xE9, 0xC9},  // É
      {0xE9, 0xE9, 0xC9},       {0xFF, 0xFF, 0x178},      {0x0100, 0x0101, 0x0100},
      {0x0101, 0x0101, 0x0100}, {0xDF, 0xDF, 0xDF},       {0x1E9E, 0xDF, 0x1E9E},    // ß ẞ
      {0x0130, 'i', 0x0130},    {0x0131, 0x0131, 'I'},    {0x03A3, 0x03C3, 0x03A3},  // İ ı Σ
      {0x03C2, 0x03C2, 0x03A3}, {0x2126, 0x03C9, 0x2126}, {0x0416, 0x0436, 0x0416},  // ς Ω Ж
      {0x0436, 0x0436, 0x0416}, {0x01C4, 0x01C6, 0x01C5}, {0x01C6, 0x01C6, 0x01C5},  // Ǆ ǆ
      {'1', '1', '1'},          {0x65E5, 0x65E5, 0x65E5}, {0x0345, 0x0345, 0x0345},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<uint32_t>(c.c));
    EXPECT_EQ(LowerCase(c.c), c.lower);
    EXPECT_EQ(TitleCase(c.c), c.title);
  }
  EXPECT_TRUE(IsCapital(0xC9));
  EXPECT_TRUE(IsCapital(0x01C5));
  EXPECT_FALSE(IsCapital(0xE9));
  EXPECT_FALSE(IsCapital('1'));
}

// The terminal lays characters out by the C library's count and the C library
// lower-cases by the same Unicode data, so both must agree with the tables on
// every character it knows. Only the title case of the digraphs differs: the
// C library has no title case and gives their capitals.
TEST(UnicodeTest, AgreesWithTheCLibrary) {
  locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  ASSERT_NE(utf8, nullptr);
  locale_t previous = uselocale(utf8);
  for (char32_t c = 1; c < 0x110000; ++c) {
    if (c >= 0xD800 && c < 0xE000) continue;
    const wint_t w = static_cast<wint_t>(c);
    const int width = wcwidth(static_cast<wchar_t>(c));
    if (width >= 0) {
      ASSERT_EQ(CellsOf(c), width) << std::hex << static_cast<uint32_t>(c);
    }
    if (ClassOf(c) != CharClass::kLetter || !iswalpha(w)) continue;
    ASSERT_EQ(LowerCase(c), towlower(w)) << std::hex << w;
    const bool digraph = (c >= 0x01C4 && c <= 0x01CC) || (c >= 0x01F1 && c <= 0x01F3);
    if (!digraph) {
      ASSERT_EQ(TitleCase(c), towupper(w)) << std::hex << w;
    }
  }
  uselocale(previous);
  freelocale(utf8);
}

}  // namespace
