// Suggestions for an unknown word: the words of the dictionary in use, and
// those added in this run, that the word most likely meant, best first.
//
// A candidate's cost is what it takes to type the unknown word when meaning
// the candidate (TypingCost), plus how far the two sound apart (SoundsLike),
// plus how rare the candidate is. The rarity comes from the commonness table
// beside the dictionary, ORTHEX.FRQ: one line per word, the word, a blank and
// its commonness class, in the dictionary's byte order:
//
//   abandon 1
//   abandoned 1
//   abacus 2
//
// Class 1 holds the most common words, 4 the rarest listed; a word the table
// lacks, or any word when there is no table, counts as rarer than all of them.
// The table is made by the build from word lists of growing size: a word's
// class is the number of the smallest list that holds it.
#pragma once

#include <cstdint>
#include <string_view>

#include "support/text/short_string.h"
#include "words/review_records.h"

// The commonness table's file name, looked for beside the dictionary.
constexpr std::string_view kCommonnessFile = "ORTHEX.FRQ";

// The most suggestions kept for one word; the longest word that gets any.
constexpr int kMaxSuggestions = 10;
constexpr int kMaxSuggestedLength = 64;

struct SuggestionList {
  int count = 0;
  ShortStr words[kMaxSuggestions];
};

// Closes the file a failed search left open and forgets the search (between
// tests).
void ResetSuggestions();

// Fills list with the best suggestions for the lower-case word, best first,
// each once, never the word itself: from the dictionary file, the user's own
// list (UserList), and the entries of unknown whose replacement is the add
// marker. A word that begins with an elision of the language is answered with
// the suggestions for the rest, each after the same elision. A dictionary or a
// table that cannot be opened adds nothing; a failed read ends the run
// through the I/O check.
void FindSuggestions(std::string_view word, std::string_view dictionary, const ReviewEntry* unknown,
                     SuggestionList& list);

// The ranking's parts, for the tests.

// The cost, in hundredths of a plain edit, of typing `typed` when meaning
// `meant`: each letter left out, put in or changed, and two letters swapped,
// cost around 100, less for the slips that are made most (one letter of a
// pair, a vowel for a vowel, a neighbouring key, a swap, an apostrophe), more
// at the start of the word. Costs above bound are not worked out: any value
// above bound is returned.
int TypingCost(std::string_view typed, std::string_view meant, int bound);

// True when the two lower-case letters are neighbours on the keyboard of the
// dictionary's language (QWERTY, AZERTY or QWERTZ).
bool KeysAdjacent(char a, char b);

// The word's sound as a key of consonant classes (a Metaphone-like key):
// words that sound alike, such as "fonetic" and "phonetic", get the same key.
void SoundsLike(std::string_view word, ShortStr& key);

// The commonness class (1 to 4, or kUnlistedClass) of each of the sorted
// words, looked up in the table file; without a table all are unlisted.
constexpr int kUnlistedClass = 5;
void LookUpCommonness(std::string_view table, const std::string_view* words, int count,
                      uint8_t* classes);
