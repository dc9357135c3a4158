// An index of a dictionary's lines, so that the check can find a few words
// without reading the whole file: whether the lines, as the check compares
// them (dictionary_lines.h), stand in ascending order, how many there are,
// and of every kLinesPerBlock-th line where it begins and its head (HeadOf,
// its first eight bytes as a number), which orders it against a word whose
// head differs. It is kept in the user's cache (cache_file.h) for the
// dictionary's identity, made when a check finds none that checks out, and
// made anew by every update of the dictionary.
//
// Only in a dictionary in ascending order (equal neighbours allowed) is the
// line at which the check's walk stops for a word the first line not less
// than the word, wherever the walk came from: the search below finds exactly
// that line and the count of lines the walk would have read to it, reading
// only the blocks of lines it needs. A dictionary out of order is never
// searched; the check walks it as it always did.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "support/files/cache_file.h"

constexpr uint64_t kLinesPerBlock = 32;

struct LineIndex {
  bool sorted = false;
  uint64_t lines = 0;     // the lines before the end of the data
  uint64_t data_end = 0;  // where the data ends: the size, or a 26 where a line begins
  uint64_t blocks = 0;    // none for a dictionary that is not sorted, which is never searched
  // The index as the cache keeps it: the numbers above, then where each
  // block begins, then the head of each block's first line, 8 bytes each.
  std::string data;
};

// The index of the dictionary open on handle, of the given identity (its
// size among it): the one kept in the cache when it checks out, else one made
// now by reading the file and kept there. False, with no message, when there
// is no cache folder to keep one in, or the file cannot be read.
bool IndexOfDictionary(int handle, const SourceIdentity& id, LineIndex& index);

// Makes and keeps the index of the named dictionary, just written, in place
// of its version's before; a file that cannot be read or a cache that cannot
// be written is passed over.
void KeepIndexOf(std::string_view name);

// A search's place in a sorted dictionary: the line it stands at and the
// blocks of lines it read last. It starts before the first line, at an empty
// line, as the walk does.
struct LineSearch {
  int handle = -1;
  const LineIndex* index = nullptr;
  int64_t line = -1;  // the line it stands at; index->lines at the end
  std::string_view text;
  uint64_t head = 0;
  uint64_t next = 0;        // where the line after it begins
  std::string_view window;  // whole blocks of lines, from window_at on, in bytes
  uint64_t window_at = 0;
  // Where the windows are read: it keeps the size of the largest, so that a
  // read makes no room it made before.
  std::string bytes;
  bool failed = false;  // a read failed: the search knows nothing
};

// A search of the dictionary open on handle with its index, before the first
// line.
LineSearch StartSearch(int handle, const LineIndex& index);

// Moves the search on to the first line, from where it stands, not less than
// the word whose head (HeadOf) is head, and returns the order of the word
// against that line: 0 when the word is there, negative when it is not; past
// the last line the search stands at the end marker, greater than every word.
// After a failed read the search stands nowhere and failed is set.
int SeekWord(LineSearch& search, std::string_view word, uint64_t head);

// The lines the walk would have read to stand where the search stands.
int64_t LinesReadTo(const LineSearch& search);
