// Code page 437: the Unicode glyph of every byte the console's cells hold, and
// UTF-8 text made of them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The Unicode character drawn for a code-page-437 byte.
char32_t Cp437Glyph(uint8_t byte);

// The byte from 128 up whose glyph is c, or -1 when the code page has none.
int Cp437ByteOf(char32_t c);

// Code-page-437 bytes as UTF-8 text of their glyphs.
std::string Cp437ToUtf8(std::string_view bytes);
