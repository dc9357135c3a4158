// Code page 437: the Unicode glyph of every byte the console's cells hold, and
// the byte of a glyph.
#pragma once

#include <cstdint>

// The Unicode character drawn for a code-page-437 byte.
char32_t Cp437Glyph(uint8_t byte);

// The byte from 128 up whose glyph is c, or -1 when the code page has none.
int Cp437ByteOf(char32_t c);
