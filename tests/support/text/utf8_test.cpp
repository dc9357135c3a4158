/*
 * Tests UTF-8 support on two levels: bytes, where text is detected, decoded and encoded, and
 * screen cells, where it is measured, cut and shortened. Tables of cases drive most tests, with
 * the case put into the trace. In kUtf8 a wide character takes two cells and a combining mark
 * none; in kCodePage a byte is a cell.
 */
#include "support/text/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Feeds one running check with pieces of the given size, so a character may be split between two
// calls and what is known of it must live on in check. The last piece may be shorter, as substr
// stops at the end. A piece of 0 would never advance.
bool IsUtf8InPieces(std::string_view text, size_t piece) {
  Utf8Check check;
  for (size_t at = 0; at < text.size(); at += piece) CheckUtf8(check, text.substr(at, piece));
  return IsUtf8Document(check);
}

// A document is UTF-8 when it is well-formed and holds a character beyond
// ASCII; the answer may not depend on where the reads cut the text.
TEST(Utf8Test, DetectionOfUtf8Documents) {
  struct Case {
    const char* name;
    std::string text;
    bool utf8;
  } cases[] = {
      {"empty", "", false},
      {"ASCII", "Dear Sir,\r\nI'm a cat.\r\n\x1a", false},
      {"accents", "Le caf\xc3\xa9 na\xc3\xafve.\n", true},
      {"curly quotes",
       "\xe2\x80\x9c"
       "Don\xe2\x80\x99t\xe2\x80\x9d\n",
       true},
      {"emoji and CJK", "ok \xf0\x9f\x98\x80 \xe6\x97\xa5\n", true},
      {"byte order mark only", "\xef\xbb\xbfplain\n", true},
      {"code page 437 accents", "caf\x82 na\x8bve\n", false},
      {"code page 437 frame", "\xc9\xcd\xcd\xbb\n\xba  \xba\n", false},
      {"Latin-1 accent", "caf\xe9\n", false},
      {"cut at the end", "caf\xc3", false},
      {"lead without continuation", "\xc3(", false},
      {"lone continuation", "ab\x80", false},
      {"overlong slash", "\xc0\xaf", false},
      {"overlong three bytes", "\xe0\x80\xaf", false},
      {"surrogate", "\xed\xa0\x80", false},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", false},
      {"byte FF", "text\xff", false},
      {"valid then broken far on", "caf\xc3\xa9" + std::string(100, 'x') + "\x82", false},
      {"last code point", "\xf4\x8f\xbf\xbf", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Sizes run from single bytes to one more than the text, so each case is also read whole; the
    // empty text still gets one round.
    for (size_t piece = 1; piece <= c.text.size() + 1; ++piece) {
      SCOPED_TRACE(piece);
      EXPECT_EQ(IsUtf8InPieces(c.text, piece), c.utf8);
    }
  }
}

// A sequence that is cut short, broken, overlong or a surrogate gives its first byte as the
// character, with length 1 and valid false, so a reader can step on by that one byte.
TEST(Utf8Test, DecodesCharactersAndStandsBadBytesForThemselves) {
  struct Case {
    std::string text;
    char32_t c;
    int length;
    bool valid;
  } cases[] = {
      {"a", 'a', 1, true},
      {"\xc3\xa9x", 0xE9, 2, true},
      {"\xe2\x80\x99", 0x2019, 3, true},
      {"\xf0\x9f\x98\x80", 0x1F600, 4, true},
      {"\x82", 0x82, 1, false},
      {"\xc3", 0xC3, 1, false},
      {"\xe2\x80", 0xE2, 1, false},
      {"\xc3(", 0xC3, 1, false},
      {"\xed\xa0\x80", 0xED, 1, false},
      {"\xc0\x80", 0xC0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Utf8Char ch = DecodeUtf8(c.text, 0);
    EXPECT_EQ(ch.c, c.c);
    EXPECT_EQ(ch.length, c.length);
    EXPECT_EQ(ch.valid, c.valid);
  }
}

TEST(Utf8Test, EveryCodePointComesBackFromItsBytes) {
  for (char32_t c = 0; c < 0x110000; ++c) {
    // UTF-8 has no valid form for surrogates; the decoding test above expects their bytes to be
    // refused.
    if (c >= 0xD800 && c < 0xE000) continue;
    std::string bytes;
    AppendUtf8(bytes, c);
    const Utf8Char ch = DecodeUtf8(bytes, 0);
    ASSERT_TRUE(ch.valid) << static_cast<uint32_t>(c);
    ASSERT_EQ(ch.c, c);
    ASSERT_EQ(ch.length, bytes.size());
    ASSERT_EQ(SequenceLength(static_cast<uint8_t>(bytes[0])), bytes.size());
  }
  for (int b : {0x80, 0xBF, 0xC0, 0xC1, 0xF5, 0xFF}) EXPECT_EQ(SequenceLength(b), 0u) << b;
}

TEST(Utf8Test, CellsAndCutsCountCharacters) {
  struct Case {
    const char* name;
    std::string text;
    size_t cells;
    size_t room;
    std::string fitting;
  } cases[] = {
      {"ASCII", "hello", 5, 3, "hel"},
      {"accents", "caf\xc3\xa9s", 5, 4, "caf\xc3\xa9"},
      {"cut before a two-byte letter", "caf\xc3\xa9", 4, 3, "caf"},
      {"wide characters", "\xe6\x97\xa5\xe6\x9c\xac", 4, 3, "\xe6\x97\xa5"},
      {"combining mark stays with its letter", "cafe\xcc\x81s", 5, 4, "cafe\xcc\x81"},
      {"byte that is not UTF-8", "ab\x82\x63", 4, 3, "ab\x82"},
      {"emoji", "\xf0\x9f\x98\x80!", 3, 2, "\xf0\x9f\x98\x80"},
      {"room for everything", "\xc3\xa9t\xc3\xa9", 3, 10, "\xc3\xa9t\xc3\xa9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CellsOfText(c.text, TextCoding::kUtf8), c.cells);
    // With two wide characters and room for 3 cells, the second would need cells 3 and 4, so the
    // first stands alone. In a room of 4, the mark after "cafe" takes no cell and is kept with its
    // e.
    EXPECT_EQ(CellSpan(c.text, 0, c.room, TextCoding::kUtf8), c.fitting);
    EXPECT_EQ(CellsOfText(c.text, TextCoding::kCodePage), c.text.size());
    EXPECT_EQ(CellSpan(c.text, 0, c.room, TextCoding::kCodePage), c.text.substr(0, c.room));
  }
}

// A span from a cell inside a character, or at a mark, starts at the next
// character.
TEST(Utf8Test, SpansFromACellStartAtACharacter) {
  struct Case {
    std::string text;
    size_t from, cells;
    std::string span;
  } cases[] = {
      {"\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", 1, 4, "\xe6\x9c\xac\xe8\xaa\x9e"},
      {"\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", 2, 3, "\xe6\x9c\xac"},
      {"cafe\xcc\x81s", 4, 9, "s"},
      {"cafe\xcc\x81s", 3, 1, "e\xcc\x81"},
      {"\xcc\x81"
       "ab",
       0, 1,
       "\xcc\x81"
       "a"},
      {"caf\xc3\xa9", 3, 5, "\xc3\xa9"},
      {"abc", 5, 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " from " + std::to_string(c.from));
    // From cell 1, inside the first wide character, the span starts at cell 2 with the next one.
    // From cell 4 of the marked "cafe", the mark is passed over and the span starts at s.
    EXPECT_EQ(CellSpan(c.text, c.from, c.cells, TextCoding::kUtf8), c.span);
  }
  EXPECT_EQ(CellSpan("abcdef", 2, 3, TextCoding::kCodePage), "cde");
  EXPECT_EQ(CellSpan("abc", 5, 2, TextCoding::kCodePage), "");
}

// A name too long for its place keeps its end, cut before a character.
TEST(FittedNameTest, KeepsTheEndOfANameCutBeforeACharacter) {
  struct Case {
    const char* name;
    std::string text;
    size_t cells;
    std::string fitted;
    TextCoding coding;
  } cases[] = {
      {"fits", "LETTER.TXT", 10, "LETTER.TXT", TextCoding::kUtf8},
      {"one too many", "/LETTER.TXT", 10, "...TER.TXT", TextCoding::kUtf8},
      {"a folder lost", "/home/me/Documents/LETTER.TXT", 21, "...cuments/LETTER.TXT",
       TextCoding::kUtf8},
      {"UTF-8 by characters", "caf\xc3\xa9s/caf\xc3\xa9.txt", 11, "...caf\xc3\xa9.txt",
       TextCoding::kUtf8},
      {"wide characters", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e.txt", 9, "...\xe8\xaa\x9e.txt",
       TextCoding::kUtf8},
      {"no half of a wide character", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e.txt", 8, "....txt",
       TextCoding::kUtf8},
      {"a mark stays with its letter",
       "abcde\xcc\x81"
       "f",
       5,
       "...e\xcc\x81"
       "f",
       TextCoding::kUtf8},
      {"not UTF-8: a byte a cell", "abcd\xe9", 4, "...\xe9", TextCoding::kCodePage},
      {"control codes: a byte a cell", "a\x1b\xc3\xa9", 4, "a\x1b\xc3\xa9", TextCoding::kCodePage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The dots count as cells: "/LETTER.TXT" has 11 characters for 10 cells, so 7 follow the dots.
    // Of the wide name in 8 cells, 5 are left for the end; ".txt" takes 4 and a wide character
    // needs 2, so one cell stays unused.
    EXPECT_EQ(FittedName(c.text, c.cells), c.fitted);
    EXPECT_EQ(CodingOfName(c.text), c.coding);
  }
}

}  // namespace
