// Links and e-mail addresses, which are no words in any document: a URL (a
// scheme of letters, digits, + - . followed by "://", a host starting "www.",
// or a "mailto:" address), up to the next blank or a closing ) ] > " ', and an
// address name@host.domain.
#pragma once

#include <string_view>

#include "words/text_parts.h"

// Whether text may hold a link or an address: false for most lines, told
// quickly, and then text holds none.
bool MayHoldLink(std::string_view text);

// Takes the links and addresses out of the parts of text, in place: a part
// that holds one becomes the parts before and after it.
void RemoveLinks(std::string_view text, TextParts& parts);
