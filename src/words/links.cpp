#include "words/links.h"

#include <bit>
#include <cstring>

#include "support/text/ascii.h"

#if defined(__SSE2__) && !defined(ORX_PLAIN_BYTES)
#include <emmintrin.h>
#endif

namespace {

constexpr std::string_view kMailto = "mailto:";
constexpr std::string_view kWww = "www.";

bool IsAlnum(uint8_t c) {
  return IsLetter(c) || IsDigit(c);
}
bool IsSchemeChar(uint8_t c) {
  return IsAlnum(c) || c == '+' || c == '-' || c == '.';
}
bool IsAddressNameChar(uint8_t c) {
  return IsAlnum(c) || c == '.' || c == '_' || c == '%' || c == '+' || c == '-';
}
bool IsHostChar(uint8_t c) {
  return IsAlnum(c) || c == '.' || c == '-';
}
// A blank or a closing bracket or quote ends a URL.
bool EndsLink(uint8_t c) {
  return c <= ' ' || c == ')' || c == ']' || c == '>' || c == '"' || c == '\'';
}

uint8_t At(std::string_view text, size_t pos) {
  return static_cast<uint8_t>(text[pos]);
}

// Whether text holds word at pos, in either case, with no letter or digit
// right before it.
bool WordStartsAt(std::string_view text, size_t pos, std::string_view word) {
  if (pos + word.size() > text.size() || (pos > 0 && IsAlnum(At(text, pos - 1)))) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (LowerChar(At(text, pos + i)) != word[i]) return false;
  return true;
}

size_t EndOfLink(std::string_view text, size_t pos) {
  while (pos < text.size() && !EndsLink(At(text, pos))) ++pos;
  return pos;
}

// Past the host in brackets at pos, an IPv6 address (http://[::1]:8080/),
// whose "]" closes no bracket around the link; pos when there is none.
size_t PastBracketedHost(std::string_view text, size_t pos) {
  if (pos >= text.size() || text[pos] != '[') return pos;
  size_t end = pos + 1;
  while (end < text.size() && (IsAlnum(At(text, end)) || text[end] == ':' || text[end] == '.'))
    ++end;
  return end < text.size() && text[end] == ']' ? end + 1 : pos;
}

// The start of the scheme whose "://" stands at colon; colon when there is
// none. A scheme begins with a letter.
size_t SchemeStart(std::string_view text, size_t colon) {
  size_t start = colon;
  while (start > 0 && IsSchemeChar(At(text, start - 1))) --start;
  while (start < colon && !IsLetter(At(text, start))) ++start;
  return start;
}

// The end of the address whose @ stands at at, with its name's start in
// start; at when there is no address: a name, and a host of two labels or more.
size_t AddressEnd(std::string_view text, size_t at, size_t& start) {
  start = at;
  while (start > 0 && IsAddressNameChar(At(text, start - 1))) --start;
  size_t end = at + 1;
  while (end < text.size() && IsHostChar(At(text, end))) ++end;
  while (end > at + 1 && (text[end - 1] == '.' || text[end - 1] == '-')) --end;
  const std::string_view host = text.substr(at + 1, end - at - 1);
  const size_t dot = host.find('.');
  if (start == at || dot == 0 || dot == std::string_view::npos) return at;
  return end;
}

// The link or address that the byte at pos, a ':', '.' or '@', belongs to, as
// [start, end); end is 0 when it belongs to none.
TextPart LinkAt(std::string_view text, size_t pos) {
  const uint8_t c = At(text, pos);
  if (c == ':' && text.substr(pos + 1, 2) == "//") {
    const size_t start = SchemeStart(text, pos);
    if (start < pos)
      return {uint32_t(start), uint32_t(EndOfLink(text, PastBracketedHost(text, pos + 3)))};
  } else if (c == ':' && pos + 1 >= kMailto.size() &&
             WordStartsAt(text, pos + 1 - kMailto.size(), kMailto)) {
    return {uint32_t(pos + 1 - kMailto.size()), uint32_t(EndOfLink(text, pos))};
  } else if (c == '.' && pos + 1 >= kWww.size() && pos + 1 < text.size() &&
             !EndsLink(At(text, pos + 1)) && WordStartsAt(text, pos + 1 - kWww.size(), kWww)) {
    return {uint32_t(pos + 1 - kWww.size()), uint32_t(EndOfLink(text, pos))};
  } else if (c == '@') {
    size_t start = 0;
    const size_t end = AddressEnd(text, pos, start);
    if (end > pos) return {uint32_t(start), uint32_t(end)};
  }
  return {0, 0};
}

bool MayStartLink(char c) {
  return c == ':' || c == '.' || c == '@';
}

// A first look at a byte that may belong to a link, cheaper than LinkAt's:
// a '.' right after "www" in either case, a ':' before "//" or after
// "mailto", and an '@'.
bool MayBelongToLink(std::string_view text, size_t pos) {
  const char c = text[pos];
  if (c == '.') {
    if (pos < 3) return false;
    uint32_t before, www;
    std::memcpy(&before, text.data() + pos - 3, sizeof before);
    std::memcpy(&www, kWww.data(), sizeof www);
    return (before | 0x20202020u) == www;
  }
  if (c == ':') return text.substr(pos + 1, 2) == "//" || pos + 1 >= kMailto.size();
  return c == '@';
}

bool LinkStartsAt(std::string_view text, size_t pos) {
  return MayBelongToLink(text, pos) && LinkAt(text, pos).end != 0;
}

#if defined(__SSE2__) && !defined(ORX_PLAIN_BYTES)
// The bytes of sixteen that may belong to a link, a bit each.
uint32_t MarksOf(const char* sixteen) {
  const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sixteen));
  const __m128i marks = _mm_or_si128(
      _mm_or_si128(_mm_cmpeq_epi8(in, _mm_set1_epi8(':')), _mm_cmpeq_epi8(in, _mm_set1_epi8('@'))),
      _mm_cmpeq_epi8(in, _mm_set1_epi8('.')));
  return static_cast<uint32_t>(_mm_movemask_epi8(marks));
}

}  // namespace

// Sixteen bytes at a time: only a ':', '.' or '@' may belong to a link, and
// only those few bytes are looked at more closely. The last sixteen are taken
// where they end with the text (their bytes already seen left out), or
// padded in a text shorter than that.
bool HoldsLink(std::string_view text) {
  const size_t size = text.size();
  for (size_t pos = 0; pos < size; pos += 16) {
    uint32_t found;
    if (pos + 16 <= size) {
      found = MarksOf(text.data() + pos);
    } else if (size >= 16) {
      found = MarksOf(text.data() + size - 16) >> (pos + 16 - size);
    } else {
      char padded[16] = {};
      std::memcpy(padded, text.data(), size);
      found = MarksOf(padded);
    }
    for (; found; found &= found - 1)
      if (LinkStartsAt(text, pos + static_cast<size_t>(std::countr_zero(found)))) return true;
  }
  return false;
}
#else
}  // namespace

bool HoldsLink(std::string_view text) {
  for (size_t pos = 0; pos < text.size(); ++pos)
    if (MayStartLink(text[pos]) && LinkStartsAt(text, pos)) return true;
  return false;
}
#endif

void KeepOutsideLinks(std::string_view text, TextPart part, TextParts& kept) {
  const std::string_view own = text.substr(0, part.end);
  uint32_t from = part.start;
  for (size_t pos = part.start; pos < own.size(); ++pos) {
    if (!MayStartLink(own[pos])) continue;
    TextPart link = LinkAt(own, pos);
    if (link.end == 0) continue;
    if (link.start < from) link.start = from;
    if (link.start > from) kept.push_back({from, link.start});
    from = link.end;
    pos = link.end > pos ? link.end - 1 : pos;
  }
  if (from < part.end) kept.push_back({from, part.end});
}
