// The console's cells as the tests read them: code-page-437 bytes as UTF-8
// text of the glyphs the terminal draws for them.
#pragma once

#include <string>
#include <string_view>

// Code-page-437 bytes as UTF-8 text of their glyphs.
std::string Cp437ToUtf8(std::string_view bytes);
