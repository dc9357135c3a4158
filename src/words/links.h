// Links and e-mail addresses, which are no words in any document: a URL (a
// scheme of letters, digits, + - . followed by "://", a host starting "www.",
// or a "mailto:" address), up to the next blank or a closing ) ] > " ', and an
// address name@host.domain.
#pragma once

#include <string_view>

#include "words/text_parts.h"

// Whether text holds a link or an address: false for most lines, told
// quickly.
bool HoldsLink(std::string_view text);

// Appends to kept what of the part of text lies outside its links and
// addresses: the part itself when it holds none, else the parts around them.
void KeepOutsideLinks(std::string_view text, TextPart part, TextParts& kept);
