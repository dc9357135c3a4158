#include "review/suggest.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#if defined(__x86_64__) && !defined(ORX_PLAIN_BYTES)
#include <immintrin.h>
#endif

#include "dictionary/dictionary_lines.h"
#include "dictionary/language_rules.h"
#include "support/files/cache_file.h"
#include "support/files/files.h"
#include "support/files/line_reader.h"
#include "support/files/located_names.h"
#include "support/platform/command_line.h"
#include "support/screen/console.h"
#include "support/text/ascii.h"
#include "support/text/bits.h"
#include "support/text/utf8.h"
#include "words/review_records.h"
#include "words/utf8_words.h"
#include "words/word_tree.h"

namespace {

// Costs in hundredths of a plain edit. The values are those that ranked the
// intended word best on a set of real misspellings (bench/suggest-accuracy
// names it); a change that moves them is measured there, on the set kept
// apart from tuning as well.
constexpr int kEdit = 100;
// A letter of the meant word left out, and a letter typed that it lacks; less
// when the letter is one of a pair.
constexpr int kLeftOut = 80;
constexpr int kPutIn = 110;
constexpr int kLeftOutOfPair = 63;
constexpr int kPutInPair = 63;
constexpr int kChange = 120;
constexpr int kVowelForVowel = 104;
constexpr int kNeighbourKey = 111;
constexpr int kSwap = 82;
constexpr int kApostrophe = 20;
// A letter with an accent left out, put in or changed (reçu for recu, é for
// e, ß for ss): cheaper than every other slip, at any place in the word.
constexpr int kAccent = 15;
// Added for a possessive ("word's") when no apostrophe was typed: a plural is
// meant more often.
constexpr int kPossessive = 50;
// Added to an edit of the meant word's first letter, and to each letter typed
// before it: people rarely slip at the start of a word.
constexpr int kFirstLetter = 15;
// How much a step apart in sound counts beside a typing edit.
constexpr int kSoundWeight = 17;
// What rarity costs, by commonness class (index 0 unused).
constexpr int kRarity[kUnlistedClass + 1] = {0, 0, 35, 35, 60, 80};

// The least that settles a letter the typed word has too many of, one it has
// too few of, and one of each: a change, or putting in one and leaving out
// the other.
constexpr int kCheapestPutIn = std::min(kPutIn, kPutInPair);
constexpr int kCheapestLeftOut = std::min(kLeftOut, kLeftOutOfPair);
// The least that a letter more on one side than the other costs: put in, left
// out, or changed for an apostrophe, which also settles the apostrophe.
constexpr int kCheapestPutInOrLeftOut = std::min(kCheapestPutIn, kCheapestLeftOut);
static_assert(kChange >= kCheapestPutInOrLeftOut + kApostrophe);
constexpr int kCheapestPair =
    std::min({kChange, kVowelForVowel, kNeighbourKey, kCheapestPutIn + kCheapestLeftOut});
constexpr int kCheapestLetter = std::min({kCheapestPutIn, kCheapestLeftOut, kCheapestPair / 2});
// The least any step of an alignment costs that is more than an apostrophe
// or an accent: a letter put in or left out, changed for another, or two
// swapped.
constexpr int kCheapestEdit =
    std::min({kCheapestPutIn, kCheapestLeftOut, kChange, kVowelForVowel, kNeighbourKey, kSwap});
// The same where no letter of the typed word stands beside its double, and
// where none of the meant word does, each letter left alone there costing the
// full price.
constexpr int kCheapestEditTyped =
    std::min({kPutIn, kCheapestLeftOut, kChange, kVowelForVowel, kNeighbourKey, kSwap});
constexpr int kCheapestEditMeant =
    std::min({kCheapestPutIn, kLeftOut, kChange, kVowelForVowel, kNeighbourKey, kSwap});
constexpr int kCheapestEditOfSingles =
    std::min({kPutIn, kLeftOut, kChange, kVowelForVowel, kNeighbourKey, kSwap});

constexpr int kPoolSize = 128;

// A file of its own, since the document stays open on InFile during the review.
constexpr uint16_t kSuggestBufferSize = 32768;
TextFile SuggestFile;
uint8_t SuggestBuffer[kSuggestBufferSize];

// The rows of letters of each keyboard, in the order of Keyboard.
constexpr int kKeyboards = 3;
using KeyRows = std::array<std::string_view, 3>;
constexpr KeyRows kKeyRows[kKeyboards] = {
    {"qwertyuiop", "asdfghjkl", "zxcvbnm"},
    {"azertyuiop", "qsdfghjklm", "wxcvbn"},
    {"qwertzuiop", "asdfghjkl", "yxcvbnm"},
};

// Each letter's neighbours as a mask of letters: the keys beside it on its own
// row, and on the rows above and below, which stand half a key further right
// and left.
constexpr std::array<uint32_t, 26> NeighboursOn(const KeyRows& rows) {
  std::array<uint32_t, 26> masks{};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < static_cast<int>(rows[row].size()); ++col) {
      uint32_t& mask = masks[rows[row][col] - 'a'];
      auto mark = [&](int r, int c) {
        if (r >= 0 && r < 3 && c >= 0 && c < static_cast<int>(rows[r].size()))
          mask |= 1u << (rows[r][c] - 'a');
      };
      mark(row, col - 1);
      mark(row, col + 1);
      mark(row - 1, col);
      mark(row - 1, col + 1);
      mark(row + 1, col - 1);
      mark(row + 1, col);
    }
  }
  return masks;
}
constexpr std::array<uint32_t, 26> kNeighbours[kKeyboards] = {
    NeighboursOn(kKeyRows[0]), NeighboursOn(kKeyRows[1]), NeighboursOn(kKeyRows[2])};

int KeyboardInUse() {
  return static_cast<int>(Language.keyboard);
}

constexpr bool AdjacentOn(int keyboard, char a, char b) {
  return IsLower(a) && IsLower(b) && (kNeighbours[keyboard][a - 'a'] >> (b - 'a') & 1);
}

constexpr bool IsVowel(char c) {
  return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u' || c == 'y';
}

constexpr int LetterChangeCost(int keyboard, char typed, char meant) {
  if (typed == meant) return 0;
  if (IsVowel(typed) && IsVowel(meant)) return kVowelForVowel;
  if (AdjacentOn(keyboard, typed, meant)) return kNeighbourKey;
  return kChange;
}

// The cost of each letter typed for each other on each keyboard, worked out as
// the program is compiled (not at every start, list runs too) and looked up in
// the distance's inner loop.
using LetterChanges = std::array<std::array<int16_t, 26>, 26>;
constexpr auto kLetterChanges = [] {
  std::array<LetterChanges, kKeyboards> costs{};
  for (int k = 0; k < kKeyboards; ++k)
    for (int t = 0; t < 26; ++t)
      for (int m = 0; m < 26; ++m)
        costs[k][t][m] = static_cast<int16_t>(
            LetterChangeCost(k, static_cast<char>('a' + t), static_cast<char>('a' + m)));
  return costs;
}();

// changes: the costs on the keyboard in use.
int ChangeCost(const LetterChanges& changes, char typed, char meant) {
  const unsigned t = static_cast<unsigned char>(typed) - 'a';
  const unsigned m = static_cast<unsigned char>(meant) - 'a';
  if (t < 26 && m < 26) return changes[t][m];
  return typed == meant ? 0 : kChange;
}

int AtStart(size_t i) {
  return i == 0 ? kFirstLetter : 0;
}

// The letter without its accent of each character from U+00C0 to U+024F, or
// '.' for one that has no such letter.
constexpr std::string_view kLatinBases =
    "aaaaaaaceeeeiiii.nooooo.ouuuuy.saaaaaaaceeeeiiii.nooooo.ouuuuy.y"
    "aaaaaaccccccccddddeeeeeeeeeegggggggghhhhiiiiiiiiii..jjkk.llllll."
    ".llnnnnnn...oooooooorrrrrrssssssssttttttuuuuuuuuuuuuwwyyyzzzzzz."
    "................................oo.............uu..............."
    ".............aaiioouuuuuuuuuu.aaaa....ggkkoooo..j...gg..nnaa...."
    "aaaaeeeeiiiioooorrrruuuusstt..hh......aaeeooooooooyy............"
    "................";
constexpr char32_t kSharpS = 0xDF;

// The Cyrillic letters that are another with a mark: й и, ё е, ї і, ґ г.
char32_t CyrillicBase(char32_t c) {
  switch (c) {
    case 0x439:
      return 0x438;
    case 0x451:
      return 0x435;
    case 0x457:
      return 0x456;
    case 0x491:
      return 0x433;
    default:
      return c;
  }
}

// A character as the distance sees it: its letter without an accent, and the
// character itself where it has one (0 where it has none). ß is two: an s
// with the accent and a plain s, so that it stands one accent from ss.
struct Unit {
  char32_t base;
  char32_t accent;
  bool operator==(const Unit&) const = default;
};

Unit UnitOf(char32_t c) {
  if (c >= 0xC0 && c < 0xC0 + kLatinBases.size() && kLatinBases[c - 0xC0] != '.')
    return {static_cast<char32_t>(kLatinBases[c - 0xC0]), c};
  const char32_t base = CyrillicBase(c);
  return {base, base == c ? 0 : c};
}

bool IsAscii(std::string_view w) {
  for (char c : w)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// The word's units, at most kMaxSuggestedLength; a byte that is no UTF-8 is a
// unit of its own.
int UnitsOf(std::string_view w, Unit* units) {
  int count = 0;
  for (size_t pos = 0; pos < w.size() && count < kMaxSuggestedLength;) {
    const uint8_t b = static_cast<uint8_t>(w[pos]);
    if (b < 0x80) {
      units[count++] = {b, 0};
      ++pos;
      continue;
    }
    const Utf8Char ch = DecodeUtf8(w, pos);
    pos += ch.valid ? ch.length : 1;
    if (!ch.valid) {
      units[count++] = {0x110000u + b, 0};
    } else if (ch.c == kSharpS) {
      units[count++] = {'s', kSharpS};
      if (count < kMaxSuggestedLength) units[count++] = {'s', 0};
    } else {
      units[count++] = UnitOf(ch.c);
    }
  }
  return count;
}

// The word with its accents taken off (résumé as resume, straße as strasse),
// for the quick looks and the sound, which see only a to z and the apostrophe.
std::string_view WithoutAccents(std::string_view w, std::string& folded) {
  if (IsAscii(w)) return w;
  Unit units[kMaxSuggestedLength];
  const int count = UnitsOf(w, units);
  folded.clear();
  for (int i = 0; i < count; ++i) AppendUtf8(folded, units[i].base);
  return folded;
}

int UnitChangeCost(const LetterChanges& changes, Unit typed, Unit meant, int start) {
  if (typed.base == meant.base) return typed.accent == meant.accent ? 0 : kAccent;
  if (typed.base < 0x80 && meant.base < 0x80)
    return ChangeCost(changes, static_cast<char>(typed.base), static_cast<char>(meant.base)) +
           start;
  return kChange + start;
}

// The same for the bytes of ASCII words, each a unit without an accent.
int UnitChangeCost(const LetterChanges& changes, char typed, char meant, int start) {
  return typed == meant ? 0 : ChangeCost(changes, typed, meant) + start;
}

char32_t BaseOf(Unit unit) {
  return unit.base;
}

char32_t BaseOf(char byte) {
  return static_cast<unsigned char>(byte);
}

// The cost of units[i] standing without a partner in the other word: cheap
// for an apostrophe and for one letter of a pair.
template <typename U>
int LoneUnitCost(const U* units, int count, int i, int plain, int paired) {
  const char32_t base = BaseOf(units[i]);
  if (base == '\'') return kApostrophe;
  const bool doubled =
      (i > 0 && BaseOf(units[i - 1]) == base) || (i + 1 < count && BaseOf(units[i + 1]) == base);
  return doubled ? paired : plain;
}

}  // namespace

bool KeysAdjacent(char a, char b) {
  return AdjacentOn(KeyboardInUse(), a, b);
}

namespace {

// A weighted optimal-string-alignment distance of the units, one row at a
// time, given up as soon as a whole row lies above the bound.
template <typename U>
int AlignmentCost(const U* typed, int n, const U* meant, int m, int bound) {
  int lone_meant[kMaxSuggestedLength];
  for (int j = 0; j < m; ++j) lone_meant[j] = LoneUnitCost(meant, m, j, kLeftOut, kLeftOutOfPair);
  const LetterChanges& changes = kLetterChanges[KeyboardInUse()];
  int rows[3][kMaxSuggestedLength + 1];
  int* before = rows[0];
  int* last = rows[1];
  int* row = rows[2];
  last[0] = 0;
  for (int j = 1; j <= m; ++j) last[j] = last[j - 1] + lone_meant[j - 1] + AtStart(j - 1);
  for (int i = 1; i <= n; ++i) {
    const U t = typed[i - 1];
    const int lone_typed = LoneUnitCost(typed, n, i - 1, kPutIn, kPutInPair);
    row[0] = last[0] + lone_typed + kFirstLetter;
    int lowest = row[0];
    // The meant word's first unit pays for an edit of the start.
    if (m > 0) {
      row[1] = std::min({last[0] + UnitChangeCost(changes, t, meant[0], kFirstLetter),
                         last[1] + lone_typed, row[0] + lone_meant[0] + kFirstLetter});
      lowest = std::min(lowest, row[1]);
    }
    for (int j = 2; j <= m; ++j) {
      const U w = meant[j - 1];
      int cost = last[j - 1] + UnitChangeCost(changes, t, w, 0);
      cost = std::min(cost, last[j] + lone_typed);
      cost = std::min(cost, row[j - 1] + lone_meant[j - 1]);
      if (i > 1 && t == meant[j - 2] && typed[i - 2] == w && !(t == w))
        cost = std::min(cost, before[j - 2] + kSwap + AtStart(j - 2));
      row[j] = cost;
      lowest = std::min(lowest, cost);
    }
    if (lowest > bound) return bound + 1;
    std::swap(before, last);
    std::swap(last, row);
  }
  return last[m];
}

}  // namespace

// Two ASCII words are aligned byte by byte, their bytes being their units.
int TypingCost(std::string_view typed_word, std::string_view meant_word, int bound) {
  if (IsAscii(typed_word) && IsAscii(meant_word) && typed_word.size() <= kMaxSuggestedLength &&
      meant_word.size() <= kMaxSuggestedLength)
    return AlignmentCost(typed_word.data(), static_cast<int>(typed_word.size()), meant_word.data(),
                         static_cast<int>(meant_word.size()), bound);
  Unit typed[kMaxSuggestedLength];
  Unit meant[kMaxSuggestedLength];
  const int n = UnitsOf(typed_word, typed);
  const int m = UnitsOf(meant_word, meant);
  return AlignmentCost(typed, n, meant, m, bound);
}

namespace {

// The letter at i, or 0 outside the word.
char At(std::string_view w, size_t i) {
  return i < w.size() ? w[i] : '\0';
}

bool OneOf(char c, std::string_view set) {
  return c != '\0' && set.find(c) != std::string_view::npos;
}

void SoundOfC(std::string_view w, size_t i, ShortStr& key) {
  const char next = At(w, i + 1);
  if (next == 'i' && At(w, i + 2) == 'a') return AppendChar(key, 'X');
  if (next == 'h') return AppendChar(key, i > 0 && w[i - 1] == 's' ? 'K' : 'X');
  if (OneOf(next, "iey")) {
    if (i == 0 || w[i - 1] != 's') AppendChar(key, 'S');
    return;
  }
  AppendChar(key, 'K');
}

void SoundOfG(std::string_view w, size_t i, ShortStr& key) {
  const char next = At(w, i + 1);
  if (next == 'h' && i > 0 && !IsVowel(At(w, i + 2))) return;
  if (next == 'n' && (i + 2 == w.size() || w.substr(i + 2) == "ed")) return;
  if (OneOf(next, "iey") && (i == 0 || w[i - 1] != 'g')) return AppendChar(key, 'J');
  AppendChar(key, 'K');
}

void SoundOfH(std::string_view w, size_t i, ShortStr& key) {
  const char before = i > 0 ? w[i - 1] : '\0';
  if (OneOf(before, "cgpst")) return;
  if (IsVowel(before) && !IsVowel(At(w, i + 1))) return;
  AppendChar(key, 'H');
}

void SoundOfST(std::string_view w, size_t i, ShortStr& key) {
  const char next = At(w, i + 1);
  if (next == 'i' && OneOf(At(w, i + 2), "ao")) return AppendChar(key, 'X');
  if (w[i] == 's') return AppendChar(key, next == 'h' ? 'X' : 'S');
  if (next == 'h') return AppendChar(key, '0');
  if (next == 'c' && At(w, i + 2) == 'h') return;
  AppendChar(key, 'T');
}

// The sound of the letter at i, which is not a repeat of the one before.
void SoundOf(std::string_view w, size_t i, ShortStr& key) {
  const char c = w[i];
  const char next = At(w, i + 1);
  switch (c) {
    case 'b':
      if (!(i + 1 == w.size() && i > 0 && w[i - 1] == 'm')) AppendChar(key, 'B');
      return;
    case 'c':
      return SoundOfC(w, i, key);
    case 'd':
      return AppendChar(key, next == 'g' && OneOf(At(w, i + 2), "eiy") ? 'J' : 'T');
    case 'g':
      return SoundOfG(w, i, key);
    case 'h':
      return SoundOfH(w, i, key);
    case 'k':
      if (i == 0 || w[i - 1] != 'c') AppendChar(key, 'K');
      return;
    case 'p':
      return AppendChar(key, next == 'h' ? 'F' : 'P');
    case 'q':
      return AppendChar(key, 'K');
    case 's':
    case 't':
      return SoundOfST(w, i, key);
    case 'v':
      return AppendChar(key, 'F');
    case 'w':
    case 'y':
      if (IsVowel(next)) AppendChar(key, c == 'w' ? 'W' : 'Y');
      return;
    case 'x':
      AppendChar(key, 'K');
      return AppendChar(key, 'S');
    case 'z':
      return AppendChar(key, 'S');
    default:
      if (IsVowel(c)) {
        if (i == 0) AppendChar(key, 'A');
        return;
      }
      AppendChar(key, static_cast<char>(c - 'a' + 'A'));
  }
}

// Where the sounds start: past a first letter that is not heard ("knee",
// "gnome", "pneumatic", "write", "aesthetic").
size_t FirstSounded(std::string_view w) {
  const std::string_view head = w.substr(0, 2);
  return head == "kn" || head == "gn" || head == "pn" || head == "wr" || head == "ae" ? 1 : 0;
}

}  // namespace

void SoundsLike(std::string_view word, ShortStr& key) {
  ShortStr letters;
  for (char c : word)
    if (IsLower(c)) AppendChar(letters, c);
  const std::string_view w = letters.View();
  key.len = 0;
  if (w.empty()) return;
  size_t i = FirstSounded(w);
  if (w[i] == 'x') {
    AppendChar(key, 'S');
    ++i;
  }
  for (; i < w.size(); ++i)
    if (i == 0 || w[i] != w[i - 1] || w[i] == 'c') SoundOf(w, i, key);
}

namespace {

// A class of kUnknownClass is looked up in the table once the search is done.
constexpr uint8_t kUnknownClass = 0;

struct Candidate {
  uint8_t len;
  char text[kMaxSuggestedLength];
  int cost;
  uint8_t commonness;

  std::string_view View() const { return {text, len}; }
};

// What the quick looks take of a word (below).
using WordKey = uint64_t;

// The word being corrected, with what the filter compares against.
using LetterCounts = std::array<int8_t, 26>;
struct Target {
  std::string_view word;
  ShortStr sound;
  WordKey key;  // its key, of no class
  // How often each letter stands in it, and how many letters and apostrophes.
  LetterCounts counts;
  int letter_count;
  int apostrophes;
  int bound;
  char first;  // its first byte without accents
  // Where each byte stands in it without accents and apostrophes, as a mask
  // of places, when that is all ASCII: for the count of edits between it
  // and another word.
  bool places_known;
  bool doubled;  // a letter stands beside its double
  int places;
  std::array<uint64_t, 128> place_masks;
};
// Above every rank a candidate can have.
constexpr int kNoThreshold = std::numeric_limits<int>::max() / 2;

// The search for one word's suggestions: the word, and the candidates that
// may still be among the suggestions (the pool), each word once. The
// threshold is the kMaxSuggestions-th least of the most ranks (cost and
// rarity) the pool's candidates may have: a word whose least rank lies above
// it has that many ahead of it, and is no suggestion.
struct SearchState {
  Target typed = {};
  Candidate pool[kPoolSize] = {};
  int pool_count = 0;
  int threshold = kNoThreshold;
};
SearchState Search;

// The dearest edits worth suggesting: short words allow fewer.
int CostBound(size_t length) {
  if (length <= 2) return 100;
  if (length <= 4) return 192;
  if (length <= 7) return 264;
  return 400;
}

// The least and the most a word's rarity may add to its cost: a class not yet
// known may be any.
int LeastRarity(uint8_t commonness) {
  return kRarity[commonness];
}

int MostRarity(uint8_t commonness) {
  return kRarity[commonness == kUnknownClass ? kUnlistedClass : commonness];
}

// The dearest typing a word of that class may take and still be a
// suggestion.
int BoundFor(uint8_t commonness) {
  return std::min(Search.typed.bound, Search.threshold - LeastRarity(commonness));
}

// What the quick looks take of a word, worked out once for each word of the
// dictionary and kept in 64 bits: the set of its letters without their
// accents and the set of those it holds more than once (26 bits each), how
// many units it has that are no apostrophe (up to 63) and how many
// apostrophes (up to 3), its commonness class, and whether it is plain ASCII.
constexpr WordKey kLetterSets = (WordKey{1} << 52) - 1;
constexpr int kLettersShift = 52;
constexpr int kApostrophesShift = 58;
constexpr int kClassShift = 60;
constexpr WordKey kAsciiWord = WordKey{1} << 63;
constexpr int kMostCounted = 63;
// The words of each class, count of letters and count of apostrophes lie
// together: a bucket.
constexpr int kBuckets = (kUnlistedClass + 1) * (kMostCounted + 1) * 4;

int LettersOfKey(WordKey key) {
  return static_cast<int>(key >> kLettersShift & 63);
}

int ApostrophesOfKey(WordKey key) {
  return static_cast<int>(key >> kApostrophesShift & 3);
}

uint8_t ClassOfKey(WordKey key) {
  return static_cast<uint8_t>(key >> kClassShift & 7);
}

int Bucket(uint8_t commonness, int letters, int apostrophes) {
  return (commonness * (kMostCounted + 1) + letters) * 4 + apostrophes;
}

int BucketOfKey(WordKey key) {
  return Bucket(ClassOfKey(key), LettersOfKey(key), ApostrophesOfKey(key));
}

// The sets of letters of plain, side by side: those it holds, and those it
// holds more than once.
WordKey LetterSetsOf(std::string_view plain) {
  uint32_t letters = 0;
  uint32_t repeated = 0;
  for (char c : plain) {
    const unsigned slot = static_cast<unsigned char>(c) - 'a';
    const uint32_t letter = slot < 26 ? 1u << slot : 0;
    repeated |= letters & letter;
    letters |= letter;
  }
  return WordKey{repeated} << 26 | letters;
}

// w is a word of at most kMaxSuggestedLength bytes.
WordKey KeyOf(std::string_view w, uint8_t commonness) {
  std::string spare;
  const std::string_view plain = WithoutAccents(w, spare);
  Unit units[kMaxSuggestedLength];
  const int count = UnitsOf(w, units);
  int apostrophes = 0;
  for (int i = 0; i < count; ++i) apostrophes += units[i].base == '\'';
  const WordKey ascii = plain.size() == w.size() && IsAscii(w) ? kAsciiWord : 0;
  return LetterSetsOf(plain) |
         WordKey(std::min(count - apostrophes, kMostCounted)) << kLettersShift |
         WordKey(std::min(apostrophes, 3)) << kApostrophesShift |
         WordKey{commonness} << kClassShift | ascii;
}

// The looks at a key as far as a bound lets them go: the typed word's sets of
// letters, how many letters the sets may differ by, and the bound.
struct KeyLooks {
  WordKey letter_sets;
  int letters_apart;
  int bound;
};

KeyLooks KeyLooksFor(int bound) {
  return {Search.typed.key & kLetterSets, bound < 0 ? -1 : bound / kCheapestLetter, bound};
}

// The least that a word's count of letters and of apostrophes costs: each
// letter one word has more than the other is put in or left out, or changed
// for an apostrophe, and each apostrophe more at least an apostrophe.
int LeastForCounts(int letters, int apostrophes) {
  const WordKey typed = Search.typed.key;
  return std::abs(letters - LettersOfKey(typed)) * kCheapestPutInOrLeftOut +
         std::abs(apostrophes - ApostrophesOfKey(typed)) * kApostrophe;
}

// The first, quickest looks, at a word's key alone: its letters, since each
// letter that one word has and the other lacks, or has once and the other
// more often, is left out or put in, or changed together with another such
// letter; and its counts.
inline bool KeyMayBeNear(WordKey key, const KeyLooks& looks) {
  return BitsIn((key & kLetterSets) ^ looks.letter_sets) <= looks.letters_apart &&
         LeastForCounts(LettersOfKey(key), ApostrophesOfKey(key)) <= looks.bound;
}

// A cost no alignment of w with the typed word can go below: each letter that
// one word has more often than the other is left out, put in or changed, and
// a change settles one such letter on each side.
bool MayBeNear(std::string_view w, int bound) {
  LetterCounts unmatched = Search.typed.counts;
  int letters = 0;
  int matched = 0;
  int apostrophes = 0;
  for (char c : w) {
    const unsigned slot = static_cast<unsigned char>(c) - 'a';
    if (slot < 26) {
      ++letters;
      matched += unmatched[slot]-- > 0;
    } else {
      apostrophes += c == '\'';
    }
  }
  const int extra = Search.typed.letter_count - matched;
  const int missing = letters - matched;
  const int least = std::max(extra - missing, 0) * kCheapestPutIn +
                    std::max(missing - extra, 0) * kCheapestLeftOut +
                    std::min(extra, missing) * kCheapestPair +
                    std::abs(apostrophes - Search.typed.apostrophes) * kApostrophe;
  return least <= bound;
}

// The least count of letters put in, left out, changed or swapped (the
// optimal string alignment distance, a bit a place; Hyyro's algorithm)
// between the typed word and the ASCII word w, both without apostrophes.
// doubled: set when a letter of w stands beside its double.
int EditsApart(std::string_view w, bool& doubled) {
  const Target& typed = Search.typed;
  int edits = typed.places;
  const uint64_t last = typed.places ? uint64_t{1} << (typed.places - 1) : 0;
  uint64_t plus = ~uint64_t{0};
  uint64_t minus = 0;
  uint64_t same = 0;
  uint64_t before = 0;
  doubled = false;
  char last_letter = '\0';
  for (char c : w) {
    if (c == '\'') continue;
    doubled = doubled || (c == last_letter && last_letter != '\0');
    last_letter = c;
    const uint64_t at = typed.place_masks[static_cast<unsigned char>(c) & 127];
    const uint64_t swapped = ((~same & at) << 1) & before;
    same = (((at & plus) + plus) ^ plus) | at | minus | swapped;
    uint64_t up = minus | ~(same | plus);
    uint64_t down = same & plus;
    edits += (up & last) != 0;
    edits -= (down & last) != 0;
    up = (up << 1) | 1;
    down <<= 1;
    plus = down | ~(same | up);
    minus = up & same;
    before = at;
  }
  return edits;
}

// A cost no alignment can go below: each edit between the words, once their
// accents and apostrophes are left aside, costs at least the cheapest edit,
// and more where neither word doubles a letter; and where the words begin
// with other letters, the first step of every alignment pays for it.
bool EditsMayBeNear(std::string_view plain, bool ascii, int bound) {
  if (!Search.typed.places_known || !(ascii || IsAscii(plain))) return true;
  bool doubled;
  const int edits = EditsApart(plain, doubled);
  const int cheapest = Search.typed.doubled
                           ? (doubled ? kCheapestEdit : kCheapestEditMeant)
                           : (doubled ? kCheapestEditTyped : kCheapestEditOfSingles);
  return edits * cheapest + (plain[0] == Search.typed.first ? 0 : kFirstLetter) <= bound;
}

int SoundCost(std::string_view w) {
  ShortStr sound;
  SoundsLike(w, sound);
  return TypingCost(Search.typed.sound.View(), sound.View(), 10 * kEdit) * kSoundWeight / kEdit;
}

int LeastRank(const Candidate& c) {
  return c.cost + LeastRarity(c.commonness);
}

int MostRank(const Candidate& c) {
  return c.cost + MostRarity(c.commonness);
}

int PoolThreshold() {
  if (Search.pool_count < kMaxSuggestions) return kNoThreshold;
  int ranks[kPoolSize];
  for (int i = 0; i < Search.pool_count; ++i) ranks[i] = MostRank(Search.pool[i]);
  std::nth_element(ranks, ranks + kMaxSuggestions - 1, ranks + Search.pool_count);
  return ranks[kMaxSuggestions - 1];
}

void DropCandidatesAboveThreshold() {
  Search.threshold = PoolThreshold();
  int kept = 0;
  for (int i = 0; i < Search.pool_count; ++i)
    if (LeastRank(Search.pool[i]) <= Search.threshold) Search.pool[kept++] = Search.pool[i];
  Search.pool_count = kept;
}

bool InPool(std::string_view w) {
  for (int i = 0; i < Search.pool_count; ++i)
    if (Search.pool[i].View() == w) return true;
  return false;
}

// A pool full of candidates under the threshold (words of unknown class, or
// many ranked alike) gives up its worst for one ranked ahead of it.
void KeepCandidate(std::string_view w, int cost, uint8_t commonness) {
  Candidate candidate;
  candidate.len = static_cast<uint8_t>(w.size());
  std::copy(w.begin(), w.end(), candidate.text);
  candidate.cost = cost;
  candidate.commonness = commonness;
  if (LeastRank(candidate) > Search.threshold || InPool(w)) return;
  int slot = Search.pool_count;
  if (slot == kPoolSize) {
    slot = 0;
    for (int i = 1; i < Search.pool_count; ++i)
      if (LeastRank(Search.pool[i]) > LeastRank(Search.pool[slot])) slot = i;
    if (LeastRank(Search.pool[slot]) <= LeastRank(candidate)) return;
  } else {
    ++Search.pool_count;
  }
  Search.pool[slot] = candidate;
  DropCandidatesAboveThreshold();
}

// Only a line that the word rule reads as one whole word as it is recorded
// (lowered, its accents composed) can be a word of the document: a line with
// a capital, a blank, an invisible character or a byte that is no UTF-8 in
// it is never met by the check, and taken as a correction it would put that
// into the text.
bool IsRecordedWord(std::string_view w) {
  if (!IsUtf8LetterAt(w, 0) || Utf8WordAt(w, 0).length != w.size()) return false;
  ShortStr recorded;
  LowerUtf8Word(w, recorded);
  return recorded.View() == w;
}

// The quick looks and the sound take the words without their accents, which
// cost less than any letter they would count.
void ConsiderWord(std::string_view w, WordKey key) {
  if (w == Search.typed.word) return;
  const int bound = BoundFor(ClassOfKey(key));
  const bool ascii = key & kAsciiWord;
  std::string spare;
  const std::string_view plain = ascii ? w : WithoutAccents(w, spare);
  if (!MayBeNear(plain, bound) || !EditsMayBeNear(plain, ascii, bound)) return;
  const int typing = TypingCost(Search.typed.word, w, bound);
  if (typing > bound || !IsRecordedWord(w)) return;
  const bool possessive = Search.typed.apostrophes == 0 && w.ends_with("'s");
  KeepCandidate(w, typing + SoundCost(plain) + (possessive ? kPossessive : 0), ClassOfKey(key));
}

// A word of a list the index does not hold, whose class is looked up later.
void Consider(std::string_view w) {
  if (w.empty() || w.size() > kMaxSuggestedLength) return;
  const WordKey key = KeyOf(w, kUnknownClass);
  if (KeyMayBeNear(key, KeyLooksFor(BoundFor(kUnknownClass)))) ConsiderWord(w, key);
}

void StartSearch(std::string_view word) {
  Search = {};
  Search.typed.word = word;
  std::string spare;
  const std::string_view plain = WithoutAccents(word, spare);
  SoundsLike(plain, Search.typed.sound);
  Search.typed.key = KeyOf(word, kUnknownClass);
  for (char c : plain) {
    if (IsLower(c)) {
      ++Search.typed.counts[c - 'a'];
      ++Search.typed.letter_count;
    } else if (c == '\'') {
      ++Search.typed.apostrophes;
    }
  }
  Search.typed.bound = CostBound(plain.size());
  Search.typed.first = plain.empty() ? '\0' : plain[0];
  Search.typed.places_known = IsAscii(plain);
  char last_letter = '\0';
  for (char c : plain) {
    if (c == '\'') continue;
    Search.typed.doubled = Search.typed.doubled || (c == last_letter && last_letter != '\0');
    last_letter = c;
    Search.typed.place_masks[static_cast<unsigned char>(c) & 127] |= uint64_t{1}
                                                                     << Search.typed.places++;
  }
}

bool OpenForSuggestions(std::string_view name) {
  Assign(SuggestFile, name);
  if (TryOpenForReading(SuggestFile) != 0) return false;
  SetTextBuf(SuggestFile, SuggestBuffer, kSuggestBufferSize);
  return true;
}

void ConsiderDictionary(std::string_view dictionary) {
  if (!OpenForSuggestions(dictionary)) return;
  std::string spare;
  while (!Eof(SuggestFile)) Consider(WithoutTrailingBlanks(GetLineView(SuggestFile, spare)));
  Close(SuggestFile);
}

void ConsiderAddedWords(const ReviewEntry* unknown) {
  for (const ReviewEntry* entry = unknown; entry; entry = entry->next)
    if (DecisionOf(entry) == Decision::kAdded) Consider(WordText(entry->word));
}

// A table line "word class" with its class, or false for any other line.
bool ParseTableLine(std::string_view line, std::string_view& word, uint8_t& commonness) {
  const size_t blank = line.rfind(' ');
  if (blank == std::string_view::npos || blank + 2 != line.size()) return false;
  const char digit = line[blank + 1];
  if (digit < '1' || digit >= '0' + kUnlistedClass) return false;
  word = line.substr(0, blank);
  commonness = static_cast<uint8_t>(digit - '0');
  return true;
}

// The dictionary as the search reads it, read once and kept in memory, and in
// a cache file while the dictionary and its commonness table stay as they
// are: a header, the key of each word that can be suggested, bucket by
// bucket, where each word's bytes end, and the words' bytes in the same
// order. The keys hold the words' classes when the table is in byte order, so
// that a word's class is that of the table's first line for it whatever the
// other words looked up; else every class is looked up with the search's.
constexpr std::string_view kIndexKind = "suggest-index";
constexpr uint32_t kIndexVersion = 3;

struct IndexHeader {
  uint32_t version;
  uint32_t spare;
  uint64_t has_table;
  SourceIdentity table;
  uint64_t words;
  uint64_t word_bytes;
};

struct SuggestIndex {
  std::string dictionary;
  SourceIdentity identity;
  std::string table;
  std::string data;  // empty when there is none
  uint64_t words = 0;
  // Where each bucket's keys begin, and the last ends.
  uint32_t buckets[kBuckets + 1] = {};
};
SuggestIndex Index;

IndexHeader HeaderOfIndex(std::string_view data) {
  IndexHeader header;
  std::memcpy(&header, data.data(), sizeof header);
  return header;
}

WordKey KeyIn(const std::string& data, size_t k) {
  WordKey key;
  std::memcpy(&key, data.data() + sizeof(IndexHeader) + k * sizeof key, sizeof key);
  return key;
}

uint32_t WordEndIn(const std::string& data, uint64_t words, size_t k) {
  uint32_t end;
  std::memcpy(&end, data.data() + sizeof(IndexHeader) + words * sizeof(WordKey) + k * sizeof end,
              sizeof end);
  return end;
}

std::string_view IndexedWord(size_t k) {
  const uint32_t start = k == 0 ? 0 : WordEndIn(Index.data, Index.words, k - 1);
  const size_t bytes_at = sizeof(IndexHeader) + Index.words * (sizeof(WordKey) + sizeof(uint32_t));
  return std::string_view(Index.data)
      .substr(bytes_at + start, WordEndIn(Index.data, Index.words, k) - start);
}

// Whether data is index data of this version made with this table.
bool MadeWith(const std::string& data, bool has_table, const SourceIdentity& table) {
  if (data.size() < sizeof(IndexHeader)) return false;
  const IndexHeader header = HeaderOfIndex(data);
  return header.version == kIndexVersion && header.has_table == has_table &&
         (!has_table || header.table == table);
}

// The same, and whole: the parts fill it, every word has 1 to
// kMaxSuggestedLength bytes, and the keys lie bucket by bucket with classes
// there are.
bool IndexFits(const std::string& data, bool has_table, const SourceIdentity& table) {
  if (!MadeWith(data, has_table, table)) return false;
  const IndexHeader header = HeaderOfIndex(data);
  const uint64_t room = data.size() - sizeof header;
  constexpr uint64_t kPerWord = sizeof(WordKey) + sizeof(uint32_t);
  if (header.words > room / kPerWord || header.word_bytes != room - header.words * kPerWord)
    return false;
  uint32_t start = 0;
  int bucket = 0;
  for (uint64_t k = 0; k < header.words; ++k) {
    const uint32_t end = WordEndIn(data, header.words, k);
    const WordKey key = KeyIn(data, k);
    if (end <= start || end - start > kMaxSuggestedLength || ClassOfKey(key) > kUnlistedClass ||
        BucketOfKey(key) < bucket)
      return false;
    start = end;
    bucket = BucketOfKey(key);
  }
  return start == header.word_bytes;
}

void FindBuckets() {
  Index.words = HeaderOfIndex(Index.data).words;
  std::fill(std::begin(Index.buckets), std::end(Index.buckets), 0);
  for (uint64_t k = 0; k < Index.words; ++k) ++Index.buckets[BucketOfKey(KeyIn(Index.data, k)) + 1];
  for (int b = 1; b <= kBuckets; ++b) Index.buckets[b] += Index.buckets[b - 1];
}

// True when every parseable line of the table has its word at or after the
// one before.
bool TableInOrder(std::string_view table) {
  if (!OpenForSuggestions(table)) return false;
  std::string spare;
  std::string before;
  bool ordered = true;
  while (ordered && !Eof(SuggestFile)) {
    std::string_view word;
    uint8_t commonness;
    if (!ParseTableLine(GetLineView(SuggestFile, spare), word, commonness)) continue;
    ordered = CompareStr(before, word) <= 0;
    before.assign(word);
  }
  Close(SuggestFile);
  return ordered;
}

std::string_view WordAt(std::string_view words, uint32_t at) {
  return words.substr(at, std::min(words.find('\n', at), words.size()) - at);
}

// The words of the dictionary that can be suggested, each after a line end,
// how many, and whether they stand in byte order; false when it cannot be
// opened.
bool ReadSuggestableWords(std::string_view dictionary, std::string& words, size_t& count,
                          bool& ordered) {
  if (!OpenForSuggestions(dictionary)) return false;
  // Each line end stands before its word instead, so the words fit the file.
  words.reserve(FileSize(SuggestFile) + 1);
  std::string spare;
  count = 0;
  ordered = true;
  size_t last = 0;
  while (!Eof(SuggestFile)) {
    const std::string_view w = WithoutTrailingBlanks(GetLineView(SuggestFile, spare));
    if (w.empty() || w.size() > kMaxSuggestedLength) continue;
    ordered = ordered && (count == 0 || CompareStr(WordAt(words, last), w) <= 0);
    last = words.size() + 1;
    words.append(1, '\n').append(w);
    // The first search of a large dictionary reads it for a second or so:
    // the prompt the user answers is shown meanwhile, as progress is.
    if (++count % 4096 == 0) ShowScreenSoon();
  }
  Close(SuggestFile);
  return true;
}

// Where each word begins, in byte order.
std::vector<uint32_t> SortedStarts(std::string_view words) {
  std::vector<uint32_t> starts;
  for (size_t at = words.find('\n'); at != std::string_view::npos; at = words.find('\n', at + 1))
    starts.push_back(static_cast<uint32_t>(at + 1));
  std::sort(starts.begin(), starts.end(), [words](uint32_t a, uint32_t b) {
    return CompareStr(WordAt(words, a), WordAt(words, b)) < 0;
  });
  return starts;
}

// Calls visit(w) for each of the words in byte order: as they stand, or as
// sorted says where none are sorted already.
template <typename Visit>
void ForEachInByteOrder(std::string_view words, const std::vector<uint32_t>& sorted,
                        Visit&& visit) {
  if (!sorted.empty()) {
    for (const uint32_t start : sorted) visit(WordAt(words, start));
    return;
  }
  for (size_t at = words.find('\n'); at != std::string_view::npos; at = words.find('\n', at + 1))
    visit(WordAt(words, static_cast<uint32_t>(at + 1)));
}

// The class of each word, in byte order: that of the table's first line for
// it, read as far as the word; unknown where the table is not in order.
void ClassesFromTable(std::string_view table, std::string_view words,
                      const std::vector<uint32_t>& sorted, size_t count,
                      std::vector<uint8_t>& classes) {
  classes.assign(count, table.empty() ? kUnlistedClass : kUnknownClass);
  if (table.empty() || !TableInOrder(table) || !OpenForSuggestions(table)) return;
  std::string spare;
  std::string_view word;
  uint8_t commonness = kUnlistedClass;
  bool line_waits = false;
  size_t k = 0;
  ForEachInByteOrder(words, sorted, [&](std::string_view w) {
    while (!(line_waits && CompareStr(word, w) >= 0) && !Eof(SuggestFile))
      line_waits = ParseTableLine(GetLineView(SuggestFile, spare), word, commonness);
    classes[k++] = line_waits && word == w ? commonness : kUnlistedClass;
  });
  Close(SuggestFile);
}

// Reads the dictionary's words into index data; false when it cannot be
// opened. A failed read ends the run through the I/O check. The words are
// read once into memory and put in their buckets' places, key, end and
// bytes, with their keys worked out twice rather than kept: the index's own
// size and the words' are all the memory it takes.
bool BuildIndex(std::string_view dictionary, std::string_view table, bool has_table,
                const SourceIdentity& table_id, std::string& data) {
  std::string words;
  size_t count;
  bool ordered;
  if (!ReadSuggestableWords(dictionary, words, count, ordered)) return false;
  const std::vector<uint32_t> sorted = ordered ? std::vector<uint32_t>() : SortedStarts(words);
  std::vector<uint8_t> classes;
  ClassesFromTable(has_table ? table : "", words, sorted, count, classes);
  // Where each bucket's keys and bytes begin.
  std::vector<uint32_t> keys_at(kBuckets + 1, 0);
  std::vector<uint32_t> bytes_at(kBuckets + 1, 0);
  size_t k = 0;
  ForEachInByteOrder(words, sorted, [&](std::string_view w) {
    const int bucket = BucketOfKey(KeyOf(w, classes[k++]));
    ++keys_at[bucket + 1];
    bytes_at[bucket + 1] += static_cast<uint32_t>(w.size());
  });
  for (int b = 1; b <= kBuckets; ++b) {
    keys_at[b] += keys_at[b - 1];
    bytes_at[b] += bytes_at[b - 1];
  }
  const IndexHeader header = {kIndexVersion, 0,
                              has_table,     has_table ? table_id : SourceIdentity{},
                              count,         words.size() - count};
  const size_t ends_at = sizeof header + count * sizeof(WordKey);
  const size_t word_bytes_at = ends_at + count * sizeof(uint32_t);
  data.assign(word_bytes_at + header.word_bytes, '\0');
  std::memcpy(data.data(), &header, sizeof header);
  k = 0;
  ForEachInByteOrder(words, sorted, [&](std::string_view w) {
    const WordKey key = KeyOf(w, classes[k++]);
    const int bucket = BucketOfKey(key);
    const uint32_t at = keys_at[bucket]++;
    const uint32_t start = bytes_at[bucket];
    const uint32_t end = start + static_cast<uint32_t>(w.size());
    bytes_at[bucket] = end;
    std::memcpy(data.data() + sizeof header + at * sizeof key, &key, sizeof key);
    std::memcpy(data.data() + ends_at + at * sizeof end, &end, sizeof end);
    std::memcpy(data.data() + word_bytes_at + start, w.data(), w.size());
  });
  return true;
}

// Makes Index that of the dictionary with the table (or none: ""), from
// memory (while both are the versions it was made from), from its cache
// file or from the files; false when the dictionary
// cannot be opened. A cache file that is missing, damaged or made with
// another table is made again; one that cannot be written is done without.
bool IndexDictionary(std::string_view dictionary, std::string_view table) {
  if (!Index.data.empty() && Index.dictionary == dictionary && Index.table == table &&
      StillTheVersion(dictionary, Index.identity) &&
      (HeaderOfIndex(Index.data).has_table ? StillTheVersion(table, HeaderOfIndex(Index.data).table)
                                           : table.empty()))
    return true;
  SourceIdentity identity;
  if (!SourceIdentityOf(dictionary, identity)) return false;
  SourceIdentity table_id;
  const bool has_table = !table.empty() && SourceIdentityOf(table, table_id);
  if (!Index.data.empty() && Index.dictionary == dictionary && Index.identity == identity &&
      Index.table == table && MadeWith(Index.data, has_table, table_id))
    return true;
  Index = {};
  Index.dictionary = dictionary;
  Index.identity = identity;
  Index.table = table;
  if (!ReadCacheFile(kIndexKind, identity, Index.data) ||
      !IndexFits(Index.data, has_table, table_id)) {
    if (!BuildIndex(dictionary, table, has_table, table_id, Index.data)) {
      Index = {};
      return false;
    }
    WriteCacheFile(kIndexKind, identity, Index.data);
  }
  FindBuckets();
  return true;
}

// The x86 build makes a key-at-a-time search twice, with the processor's
// own count of bits and without, and takes the one the processor can run.
#if defined(__x86_64__)
#define ORX_WITH_AND_WITHOUT_POPCNT [[gnu::target_clones("popcnt", "default")]]
#else
#define ORX_WITH_AND_WITHOUT_POPCNT
#endif

// The keys from from to to whose sets of letters differ from sets by at most
// apart letters, into near; how many. Each of the three ways gives the same:
// a key at a time, with the processor's own count of bits where it has one
// (a third of the time of BitsIn), or four at a time with AVX2's byte
// shuffles as the count, where the processor has those (a third again). A
// build that takes bytes one at a time (the sanitizers' build, so that the
// tests run both) takes keys one at a time too.
ORX_WITH_AND_WITHOUT_POPCNT uint32_t NearKeysOneByOne(const char* keys, uint32_t from, uint32_t to,
                                                      WordKey sets, int apart, uint32_t* near) {
  uint32_t count = 0;
  for (uint32_t k = from; k < to; ++k) {
    WordKey key;
    std::memcpy(&key, keys + k * sizeof key, sizeof key);
    near[count] = k;
    count += std::popcount((key & kLetterSets) ^ sets) <= apart;
  }
  return count;
}

#if defined(__x86_64__) && !defined(ORX_PLAIN_BYTES)
[[gnu::target("avx2")]] uint32_t NearKeysFourAtATime(const char* keys, uint32_t from, uint32_t to,
                                                     WordKey sets, int apart, uint32_t* near) {
  const __m256i letter_sets = _mm256_set1_epi64x(static_cast<long long>(kLetterSets));
  const __m256i typed = _mm256_set1_epi64x(static_cast<long long>(sets));
  const __m256i nibbles = _mm256_set1_epi8(0x0F);
  const __m256i bits_in_nibble = _mm256_setr_epi8(0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4, 0,
                                                  1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4);
  const __m256i most = _mm256_set1_epi64x(apart);
  uint32_t count = 0;
  uint32_t k = from;
  for (; k + 4 <= to; k += 4) {
    const __m256i key = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(keys + k * 8));
    const __m256i differ = _mm256_xor_si256(_mm256_and_si256(key, letter_sets), typed);
    const __m256i low = _mm256_shuffle_epi8(bits_in_nibble, _mm256_and_si256(differ, nibbles));
    const __m256i high = _mm256_shuffle_epi8(
        bits_in_nibble, _mm256_and_si256(_mm256_srli_epi16(differ, 4), nibbles));
    const __m256i bits = _mm256_sad_epu8(_mm256_add_epi8(low, high), _mm256_setzero_si256());
    unsigned passed = ~static_cast<unsigned>(
                          _mm256_movemask_pd(_mm256_castsi256_pd(_mm256_cmpgt_epi64(bits, most)))) &
                      0xF;
    for (; passed; passed &= passed - 1) near[count++] = k + std::countr_zero(passed);
  }
  return count + NearKeysOneByOne(keys, k, to, sets, apart, near + count);
}

uint32_t NearKeys(uint32_t from, uint32_t to, WordKey sets, int apart, uint32_t* near) {
  static const bool four_at_a_time = __builtin_cpu_supports("avx2");
  const char* keys = Index.data.data() + sizeof(IndexHeader);
  return four_at_a_time ? NearKeysFourAtATime(keys, from, to, sets, apart, near)
                        : NearKeysOneByOne(keys, from, to, sets, apart, near);
}
#else
uint32_t NearKeys(uint32_t from, uint32_t to, WordKey sets, int apart, uint32_t* near) {
  return NearKeysOneByOne(Index.data.data() + sizeof(IndexHeader), from, to, sets, apart, near);
}
#endif

// The words of a bucket whose letters may come near, a block of keys at a
// time, each block looked at with the threshold as it stood before it.
void ConsiderBucket(int bucket, int bound_of_counts) {
  constexpr uint32_t kBlock = 256;
  const uint8_t commonness = static_cast<uint8_t>(bucket / 4 / (kMostCounted + 1));
  const WordKey sets = Search.typed.key & kLetterSets;
  for (uint32_t from = Index.buckets[bucket]; from < Index.buckets[bucket + 1]; from += kBlock) {
    const int bound = BoundFor(commonness);
    if (bound_of_counts > bound) return;
    const int apart = bound / kCheapestLetter;
    const uint32_t to = std::min(from + kBlock, Index.buckets[bucket + 1]);
    uint32_t near[kBlock];
    const uint32_t count = NearKeys(from, to, sets, apart, near);
    for (uint32_t i = 0; i < count; ++i)
      ConsiderWord(IndexedWord(near[i]), KeyIn(Index.data, near[i]));
  }
}

// The commonest words first, and of each class the counts nearest the typed
// word's first, so that the threshold soon falls; a bucket whose counts
// alone cost too much is passed over.
void ConsiderIndexedWords() {
  const int letters = LettersOfKey(Search.typed.key);
  for (const uint8_t commonness : {1, 2, 3, 4, 5, 0}) {
    for (int apart = 0; apart <= kMostCounted; ++apart) {
      if (apart * kCheapestPutInOrLeftOut > BoundFor(commonness)) break;
      for (const int count : {letters - apart, letters + apart}) {
        for (int apostrophes = 0; apostrophes < 4 && count >= 0 && count <= kMostCounted;
             ++apostrophes)
          ConsiderBucket(Bucket(commonness, count, apostrophes),
                         LeastForCounts(count, apostrophes));
        if (apart == 0) break;
      }
    }
  }
}

// The table beside the dictionary, else the one found as the dictionary is
// (the working folder, then along PATH), for a dictionary copied into the
// working folder without it. A language's dictionary, with its rules beside
// it, takes only its own table: the English one would weigh another
// language's words by English ones.
std::string CommonnessTableFor(std::string_view dictionary) {
  const std::string folder(FolderPart(dictionary));
  const std::string found = FSearch(folder + std::string(kCommonnessFile), "");
  if (!found.empty() || !FSearch(folder + std::string(kLanguageRulesFile), "").empty())
    return found;
  return FSearch(kCommonnessFile, GetEnv("PATH"));
}

// Whether the index in memory is that of the dictionary with the table
// beside it, both still the versions it was made from: no other table can
// then be the dictionary's, and two looks at the files stand for five.
bool IndexStillHolds(std::string_view dictionary) {
  if (Index.data.empty() || Index.dictionary != dictionary) return false;
  const IndexHeader header = HeaderOfIndex(Index.data);
  return header.has_table &&
         Index.table == std::string(FolderPart(dictionary)) + std::string(kCommonnessFile) &&
         StillTheVersion(dictionary, Index.identity) && StillTheVersion(Index.table, header.table);
}

bool ByWord(const Candidate& a, const Candidate& b) {
  return CompareStr(a.View(), b.View()) < 0;
}

bool ByRank(const Candidate& a, const Candidate& b) {
  if (a.cost != b.cost) return a.cost < b.cost;
  if (a.commonness != b.commonness) return a.commonness < b.commonness;
  return ByWord(a, b);
}

// Sorts the pool by word, drops repeats (a word added in this run may also be
// in the dictionary), looks up the classes the index does not hold, and adds
// each candidate's rarity to its cost.
void WeighCommonness(std::string_view table) {
  std::sort(Search.pool, Search.pool + Search.pool_count, ByWord);
  std::string_view words[kPoolSize];
  Candidate* unknown[kPoolSize];
  int count = 0;
  for (int i = 0; i < Search.pool_count; ++i) {
    if (Search.pool[i].commonness != kUnknownClass) continue;
    unknown[count] = &Search.pool[i];
    words[count++] = Search.pool[i].View();
  }
  uint8_t classes[kPoolSize];
  LookUpCommonness(table, words, count, classes);
  for (int i = 0; i < count; ++i) unknown[i]->commonness = classes[i];
  for (int i = 0; i < Search.pool_count; ++i)
    Search.pool[i].cost += kRarity[Search.pool[i].commonness];
}

// Passes the table's lines plainly below the word whose head is word_head
// where they lie in the file's buffer, without taking them: a line whose
// first eight bytes are below the head is below the word whatever follows,
// and so is the word it gives a class, which can then be none of the words
// looked up from this one on.
void PassTableLinesBelow(uint64_t word_head) {
  const std::string_view rest = BufferedRest(SuggestFile);
  MarkedLines next;
  StartMarkedLines(next, rest.data(), rest.data() + rest.size());
  while (MarkAhead(next) && HeadAtMost(next) < word_head) PassMarkedLine(next);
  ReadBufferedUpTo(SuggestFile, next.pos);
}

}  // namespace

// Walks the sorted words and the table side by side, passing the lines below
// the next word a block of the buffer at a time, and stops reading the table
// once the last word is passed.
void LookUpCommonness(std::string_view table, const std::string_view* words, int count,
                      uint8_t* classes) {
  std::fill(classes, classes + count, kUnlistedClass);
  if (count == 0 || table.empty() || !OpenForSuggestions(table)) return;
  std::string spare;
  int i = 0;
  while (i < count) {
    PassTableLinesBelow(HeadOf(words[i]));
    if (Eof(SuggestFile)) break;
    std::string_view word;
    uint8_t commonness;
    if (!ParseTableLine(GetLineView(SuggestFile, spare), word, commonness)) continue;
    while (i < count && CompareStr(words[i], word) < 0) ++i;
    if (i < count && words[i] == word) classes[i++] = commonness;
  }
  Close(SuggestFile);
}

void ResetSuggestions() {
  ForgetFile(SuggestFile);
  Search = {};
  Index = {};
}

void FindSuggestions(std::string_view word, std::string_view dictionary, const ReviewEntry* unknown,
                     SuggestionList& list) {
  list.count = 0;
  if (word.empty() || word.size() > kMaxSuggestedLength) return;
  // After an elision ("l'etudierons") the rest is looked for, the elision kept.
  const std::string_view elision = word.substr(0, ElisionLength(word));
  StartSearch(word.substr(elision.size()));
  const bool held = IndexStillHolds(dictionary);
  const std::string table = held ? Index.table : CommonnessTableFor(dictionary);
  if (held || IndexDictionary(dictionary, table)) ConsiderIndexedWords();
  if (!UserList.empty()) ConsiderDictionary(UserList);
  ConsiderAddedWords(unknown);
  WeighCommonness(table);
  std::sort(Search.pool, Search.pool + Search.pool_count, ByRank);
  for (int i = 0; i < Search.pool_count && list.count < kMaxSuggestions; ++i)
    SetStr(list.words[list.count++], std::string(elision).append(Search.pool[i].View()));
}
