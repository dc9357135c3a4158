#include "support/screen/line_entry.h"

#include <string>
#include <string_view>

#include "support/screen/console.h"
#include "support/text/ascii.h"
#include "support/text/cp437.h"
#include "support/text/utf8.h"

namespace {

constexpr size_t kLineEntryLimit = 126;

struct LineEntryState {
  ShortStr previous;  // the entry Ctrl-D and Ctrl-F bring back
};
LineEntryState LineEntry;

// An entry being typed: its text, the byte where keys go in (always the start
// of a character, never between a character and its marks), the first byte
// shown, and its field: the window-relative place where it starts and the
// cells its text may take, the field's last cell being left for the cursor.
struct Entry {
  std::string text;
  size_t at = 0;
  size_t first = 0;
  int x = 1, y = 1;
  size_t room = 0;
  TextCoding coding = TextCoding::kCodePage;
};

size_t CharLength(const Entry& e, size_t pos) {
  return e.coding == TextCoding::kUtf8 ? DecodeUtf8(e.text, pos).length : 1;
}

size_t Cells(const Entry& e, size_t from, size_t to) {
  return CellsOfText(std::string_view(e.text).substr(from, to - from), e.coding);
}

bool TakesNoCell(const Entry& e, size_t pos) {
  return Cells(e, pos, pos + CharLength(e, pos)) == 0;
}

// The place after the character at pos and the marks that go with it.
size_t PlaceAfter(const Entry& e, size_t pos) {
  pos += CharLength(e, pos);
  while (pos < e.text.size() && TakesNoCell(e, pos)) pos += CharLength(e, pos);
  return pos;
}

size_t CharBefore(const Entry& e, size_t pos) {
  size_t start = pos - 1;
  if (e.coding == TextCoding::kUtf8)
    while (start > 0 && IsContinuationByte(static_cast<uint8_t>(e.text[start]))) --start;
  return start;
}

// The place before pos: the character before it, with its marks.
size_t PlaceBefore(const Entry& e, size_t pos) {
  size_t start = CharBefore(e, pos);
  while (start > 0 && TakesNoCell(e, start)) start = CharBefore(e, start);
  return start;
}

size_t Characters(const Entry& e) {
  if (e.coding == TextCoding::kCodePage) return e.text.size();
  size_t characters = 0;
  for (char b : e.text) characters += !IsContinuationByte(static_cast<uint8_t>(b));
  return characters;
}

// Chooses the part shown: the place where keys go in, and as much of the text
// as fits. Draws it in the field and puts the cursor at that place.
void ShowEntry(Entry& e) {
  if (e.at < e.first) e.first = e.at;
  while (e.first < e.at && Cells(e, e.first, e.at) > e.room) e.first = PlaceAfter(e, e.first);
  while (e.first > 0 && Cells(e, PlaceBefore(e, e.first), e.text.size()) <= e.room)
    e.first = PlaceBefore(e, e.first);
  GotoXY(e.x, e.y);
  ClrEol();
  size_t used = 0, cursor = 0;
  for (size_t pos = e.first; pos < e.text.size();) {
    const size_t next = PlaceAfter(e, pos);
    const size_t cells = Cells(e, pos, next);
    if (used + cells > e.room) break;
    // Marks with no character before them in the entry would go over the
    // cell before the field.
    if (cells > 0) WriteDocumentText(std::string_view(e.text).substr(pos, next - pos));
    used += cells;
    if (next <= e.at) cursor = used;
    pos = next;
  }
  GotoXY(e.x + static_cast<int>(cursor), e.y);
}

// Puts a character's bytes in where keys go in, when it is one of the first
// 126 characters and fits whole; returns whether it did.
bool Insert(Entry& e, std::string_view ch) {
  if (Characters(e) >= kLineEntryLimit || e.text.size() + ch.size() > kShortStrCapacity)
    return false;
  e.text.insert(e.at, ch);
  e.at += ch.size();
  // Marks the entry began with go with a character put in before them.
  while (e.at < e.text.size() && TakesNoCell(e, e.at)) e.at += CharLength(e, e.at);
  return true;
}

// Puts text in character by character, as far as they fit; in UTF-8 a byte
// that is not UTF-8 is left out, as it is when typed.
void InsertText(Entry& e, std::string_view text) {
  for (size_t pos = 0; pos < text.size();) {
    const Utf8Char ch = DecodeUtf8(text, pos);
    const size_t length = e.coding == TextCoding::kUtf8 ? ch.length : 1;
    if (e.coding == TextCoding::kCodePage || ch.valid) Insert(e, text.substr(pos, length));
    pos += length;
  }
}

void EraseBefore(Entry& e) {
  if (e.at == 0) return;
  const size_t start = CharBefore(e, e.at);
  e.text.erase(start, e.at - start);
  e.at = start;
}

void Clear(Entry& e) {
  e.text.clear();
  e.at = 0;
}

void EraseAt(Entry& e) {
  if (e.at < e.text.size()) e.text.erase(e.at, PlaceAfter(e, e.at) - e.at);
}

// Brings back, at the entry's end, the previous entry's character that stands
// there; false when there is none (the previous entry is no longer, no UTF-8
// character starts there, or it does not fit).
bool BringBackChar(Entry& e) {
  const std::string_view previous = LineEntry.previous.View();
  const size_t end = e.text.size();
  if (end >= previous.size()) return false;
  const Utf8Char ch = DecodeUtf8(previous, end);
  if (e.coding == TextCoding::kUtf8 && !ch.valid) return false;
  const size_t at = e.at;
  e.at = end;
  if (Insert(e, previous.substr(end, e.coding == TextCoding::kUtf8 ? ch.length : 1))) return true;
  e.at = at;
  return false;
}

// Replaces the entry with the choice step places on from the one taken last;
// the first step forward takes the first choice, the first step back the last.
void TakeChoice(Entry& e, std::span<const ShortStr> choices, int& chosen, int step) {
  if (choices.empty()) return;
  const int count = static_cast<int>(choices.size());
  chosen = chosen < 0 ? (step > 0 ? 0 : count - 1) : (chosen + step + count) % count;
  Clear(e);
  InsertText(e, choices[chosen].View());
}

void TakeKeyWithoutChar(Entry& e, uint8_t scan, std::span<const ShortStr> choices, int& chosen) {
  switch (scan) {
    case kScanLeft:
      if (e.at > 0) e.at = PlaceBefore(e, e.at);
      break;
    case kScanRight:
      if (e.at < e.text.size()) e.at = PlaceAfter(e, e.at);
      break;
    case kScanHome:
      e.at = 0;
      break;
    case kScanEnd:
      e.at = e.text.size();
      break;
    case kScanDel:
      EraseAt(e);
      break;
    case kScanShiftTab:
      TakeChoice(e, choices, chosen, -1);
      break;
    // The Esc of a key held with Alt is an Esc here, the key after it typed
    // as it is: under tmux and screen, Esc and a key typed soon after it
    // arrive as that.
    case kScanAltPrefix:
      Clear(e);
      break;
  }
}

// Whether a key above 127 begins a UTF-8 character: it does when the keyboard
// types UTF-8, and in a UTF-8 entry whatever the keyboard is said to type.
bool KeysAreUtf8(const Entry& e) {
  return e.coding == TextCoding::kUtf8 || KeyboardCoding() == TextCoding::kUtf8;
}

// Reads the keys that complete the UTF-8 character that first begins and puts
// it in, as its UTF-8 or as the code page's byte for it; a character the code
// page has no byte for is left out. Returns a key read that is no part of the
// character, to be taken next, or -1.
int TypeCharacter(Entry& e, uint8_t first) {
  std::string bytes(1, static_cast<char>(first));
  const size_t length = SequenceLength(first);
  while (bytes.size() < length) {
    const uint8_t next = ReadKey();
    if (!IsContinuationByte(next)) return next;
    bytes += static_cast<char>(next);
  }
  if (length == 0) return -1;
  const Utf8Char ch = DecodeUtf8(bytes, 0);
  if (!ch.valid) return -1;
  if (e.coding == TextCoding::kUtf8) {
    Insert(e, bytes);
  } else if (const int byte = Cp437ByteOf(ch.c); byte >= 0) {
    const char held = static_cast<char>(byte);
    Insert(e, std::string_view(&held, 1));
  }
  return -1;
}

}  // namespace

// Ctrl-S and Ctrl-D are left and right, side by side under the left hand: the
// one takes a character back, the other copies one from the previous entry,
// as Ctrl-F copies the rest of it. Ctrl-A and Esc erase the whole entry.
void ReadLine(ShortStr& line, std::span<const ShortStr> choices) {
  Entry e;
  e.coding = TypedCoding();
  e.x = WhereX();
  e.y = WhereY();
  e.room = WindowWidth() > e.x ? static_cast<size_t>(WindowWidth() - e.x) : 0;
  int chosen = -1;  // the choice last put into the entry, or none yet
  int held = -1;    // a key read past a broken UTF-8 character
  for (;;) {
    ShowEntry(e);
    const uint8_t c = held >= 0 ? static_cast<uint8_t>(held) : ReadKey();
    held = -1;
    switch (c) {
      case kKeyWithoutChar:
        TakeKeyWithoutChar(e, ReadKey(), choices, chosen);
        break;
      case kTab:
        TakeChoice(e, choices, chosen, 1);
        break;
      case kBackspace:
      case Ctrl('S'):
      case kDelete:
        EraseBefore(e);
        break;
      case Ctrl('A'):
      case kEscape:
        Clear(e);
        break;
      case Ctrl('D'):
        BringBackChar(e);
        break;
      case Ctrl('F'):
        while (BringBackChar(e)) {
        }
        break;
      case kLineFeed:
      case kCarriageReturn:
        e.at = e.text.size();
        ShowEntry(e);
        SetStr(line, e.text);
        LineEntry.previous = line;
        WriteLn();
        return;
      default:
        if (c < kFirstPrintable) break;
        if (c >= 0x80 && KeysAreUtf8(e)) {
          held = TypeCharacter(e, c);
        } else {
          const char typed = static_cast<char>(c);
          Insert(e, std::string_view(&typed, 1));
        }
    }
  }
}

void ResetLineEntry() {
  LineEntry = {};
}
