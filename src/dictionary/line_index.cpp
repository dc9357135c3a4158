#include "dictionary/line_index.h"

#include <algorithm>
#include <cstring>

#include "dictionary/dictionary_lines.h"
#include "support/files/read_at.h"
#include "support/text/ascii.h"
#include "support/text/short_string.h"

namespace {

constexpr std::string_view kIndexKind = "line-index";
// The form of the data kept; a cache of another form is not taken.
constexpr uint64_t kIndexForm = 1;
// The numbers before the blocks: the form, sorted, lines, data_end, blocks.
constexpr size_t kIndexHeadNumbers = 5;
// The bytes an index is made from are read this many at a time.
constexpr size_t kIndexReadBytes = 1 << 16;
// The blocks a search reads at least at a time: the words of a document lie
// close together in a small dictionary, and one read then serves several.
constexpr uint64_t kBlocksPerRead = 8;
// A read costs about as much as copying this many bytes more: a read that
// starts no farther than that from where the one before ended takes twice
// the bytes of that one, up to kMostBytesPerRead, and one that starts farther
// off takes the least again. So the words of a stretch where they lie close
// together are read a few large pieces at a time, and a few words far apart
// read little besides their own lines.
constexpr uint64_t kBytesLikeARead = 1 << 15;
constexpr uint64_t kMostBytesPerRead = 1 << 16;

// A line as the check compares it, and where the line after it begins.
struct IndexedLine {
  std::string_view text;
  uint64_t next;
};

// The line that begins at at: every byte up to its LF, the CR of a CR LF and
// the trailing blanks taken off; the last line may end at the end of the
// bytes without an LF.
IndexedLine LineAt(std::string_view bytes, uint64_t at) {
  const char* start = bytes.data() + at;
  const size_t left = bytes.size() - at;
  const char* lf = static_cast<const char*>(std::memchr(start, '\n', left));
  size_t length = lf ? static_cast<size_t>(lf - start) : left;
  const uint64_t next = lf ? at + length + 1 : bytes.size();
  if (lf && length > 0 && start[length - 1] == '\r') --length;
  return {WithoutTrailingBlanks({start, length}), next};
}

// The number at place i of the index's data: the blocks' starts stand from
// place kIndexHeadNumbers on, and their heads after them.
uint64_t NumberAt(const LineIndex& index, uint64_t i) {
  uint64_t n;
  std::memcpy(&n, index.data.data() + i * sizeof n, sizeof n);
  return n;
}

uint64_t BlockStart(const LineIndex& index, uint64_t block) {
  return NumberAt(index, kIndexHeadNumbers + block);
}

uint64_t BlockHead(const LineIndex& index, uint64_t block) {
  return NumberAt(index, kIndexHeadNumbers + index.blocks + block);
}

void AppendNumber(std::string& data, uint64_t n) {
  data.append(reinterpret_cast<const char*>(&n), sizeof n);
}

// Makes the index's data of its numbers and of the blocks' starts and heads.
void PutIndexData(LineIndex& index, const std::string& starts, const std::string& heads) {
  index.data.clear();
  for (uint64_t n : {kIndexForm, uint64_t{index.sorted}, index.lines, index.data_end, index.blocks})
    AppendNumber(index.data, n);
  index.data += starts;
  index.data += heads;
}

// Indexes the lines of the file open on handle, read as far as size, a
// piece at a time; false when a read fails. A file out of order has an index
// that says so and no more.
bool IndexFile(int handle, uint64_t size, LineIndex& index) {
  index = {};
  std::string bytes, more, before_kept, starts, heads;
  uint64_t bytes_at = 0, at = 0, before_head = 0;  // bytes hold the file from bytes_at on
  std::string_view before;
  for (;;) {
    const uint64_t in_hand = bytes_at + bytes.size();
    const IndexedLine line = LineAt(bytes, at - bytes_at);
    const bool whole = line.next > at - bytes_at && bytes[line.next - 1] == '\n';
    if (!whole && in_hand < size) {
      // The line before is kept across the read, which moves the bytes.
      before = before_kept.assign(before);
      if (!ReadAt(handle, in_hand, std::min<uint64_t>(kIndexReadBytes, size - in_hand), more))
        return false;
      bytes.erase(0, at - bytes_at);
      bytes_at = at;
      bytes += more;
      continue;
    }
    if (at == in_hand || bytes[at - bytes_at] == static_cast<char>(kCtrlZ)) break;
    const uint64_t head = HeadOf(line.text);
    if (index.lines > 0 && CompareStr(before, before_head, line.text, head) > 0) {
      index = {};
      PutIndexData(index, {}, {});
      return true;
    }
    if (index.lines % kLinesPerBlock == 0) {
      AppendNumber(starts, at);
      AppendNumber(heads, head);
      ++index.blocks;
    }
    ++index.lines;
    before = line.text;
    before_head = head;
    at = bytes_at + line.next;
  }
  index.sorted = true;
  index.data_end = at;
  PutIndexData(index, starts, heads);
  return true;
}

// Whether the blocks can be those of a file whose data ends at data_end: as
// many as the lines make, each beginning after the one before, their heads
// in ascending order.
bool BlocksFit(const LineIndex& index) {
  if (index.blocks != (index.sorted ? (index.lines + kLinesPerBlock - 1) / kLinesPerBlock : 0))
    return false;
  for (uint64_t k = 0; k < index.blocks; ++k) {
    const uint64_t start = BlockStart(index, k);
    if (start >= index.data_end || (k == 0 ? start != 0 : start <= BlockStart(index, k - 1)) ||
        (k > 0 && BlockHead(index, k) < BlockHead(index, k - 1)))
      return false;
  }
  return true;
}

// The index in data, taken over, when it is one that can stand for a file of
// size bytes.
bool ReadIndexData(std::string& data, uint64_t size, LineIndex& index) {
  LineIndex read;
  read.data = std::move(data);
  if (read.data.size() < kIndexHeadNumbers * sizeof(uint64_t)) return false;
  read.sorted = NumberAt(read, 1) == 1;
  read.lines = NumberAt(read, 2);
  read.data_end = NumberAt(read, 3);
  read.blocks = NumberAt(read, 4);
  if (NumberAt(read, 0) != kIndexForm || NumberAt(read, 1) > 1 || read.data_end > size ||
      read.blocks > read.data.size() / (2 * sizeof(uint64_t)) ||
      read.data.size() != (kIndexHeadNumbers + 2 * read.blocks) * sizeof(uint64_t) ||
      !BlocksFit(read))
    return false;
  index = std::move(read);
  return true;
}

// The first block from low to high of which holds(block) is true, or high,
// by halving: it holds of every block after one of which it holds.
template <typename Holds>
uint64_t FirstBlockWhere(uint64_t low, uint64_t high, Holds holds) {
  while (low < high) {
    const uint64_t middle = low + (high - low) / 2;
    if (holds(middle))
      high = middle;
    else
      low = middle + 1;
  }
  return low;
}

// The first block from low on whose first line's head is not below the
// word's, or the count of blocks when there is none: galloping from low, then
// halving, so that a word near the last costs a few comparisons and one far
// off the logarithm of the distance. Every line before the block before it
// is below the word.
uint64_t BlockNotBelow(const LineIndex& index, uint64_t head, uint64_t low) {
  const auto not_below = [&index, head](uint64_t block) { return BlockHead(index, block) >= head; };
  uint64_t high = index.blocks;
  for (uint64_t step = 1; low < index.blocks; step *= 2) {
    const uint64_t probe = std::min(low + step - 1, index.blocks - 1);
    if (not_below(probe)) {
      high = probe;
      break;
    }
    low = probe + 1;
  }
  return FirstBlockWhere(low, high, not_below);
}

// The block after a read from block first of at least kBlocksPerRead blocks
// and bytes bytes; the count of blocks where the data ends before.
uint64_t BlockAfterRead(const LineIndex& index, uint64_t first, uint64_t bytes) {
  const uint64_t wanted = BlockStart(index, first) + bytes;
  return FirstBlockWhere(
      std::min(first + kBlocksPerRead, index.blocks), index.blocks,
      [&index, wanted](uint64_t block) { return BlockStart(index, block) >= wanted; });
}

// The bytes the search's next read takes at least, by where it starts.
uint64_t BytesOfNextRead(const LineSearch& search, uint64_t start) {
  const uint64_t read_end = search.window_at + search.window.size();
  if (search.window.empty() || start > read_end + kBytesLikeARead) return 0;
  return std::min(2 * static_cast<uint64_t>(search.window.size()), kMostBytesPerRead);
}

// Reads the blocks from the one of the search's next line on.
bool ReadWindow(LineSearch& search) {
  const LineIndex& index = *search.index;
  const uint64_t first = static_cast<uint64_t>(search.line + 1) / kLinesPerBlock;
  const uint64_t start = BlockStart(index, first);
  const uint64_t after = BlockAfterRead(index, first, BytesOfNextRead(search, start));
  const uint64_t end = after < index.blocks ? BlockStart(index, after) : index.data_end;
  const size_t count = end - start;
  if (search.bytes.size() < count) search.bytes.resize(count);
  search.window_at = start;
  search.window = {search.bytes.data(), count};
  return ReadAt(search.handle, start, count, search.bytes.data()) && search.next >= start &&
         search.next < end;
}

bool NextLineInHand(const LineSearch& search) {
  return search.next >= search.window_at && search.next < search.window_at + search.window.size();
}

// Moves the search on to the next line, given by its text, trailing blanks
// and all, and by where the line after it begins in the bytes in hand.
void StandAt(LineSearch& search, std::string_view text, uint64_t after) {
  ++search.line;
  search.text = WithoutTrailingBlanks(text);
  search.head = HeadOf(search.text);
  search.next = search.window_at + after;
}

// Passes the lines from the search's next one on whose first eight bytes,
// whatever they hold, are below head, and so the lines themselves below the
// word: they are counted by the ends the marks find, without being taken.
// Then it takes the next line, its end found by the same marks; false, with
// the next line not taken, where the passing stops at the last lines of the
// bytes in hand, whose ends are not marked.
bool PassLinesBelow(LineSearch& search, uint64_t head) {
  const char* const bytes = search.window.data();
  MarkedLines next;
  StartMarkedLines(next, bytes + (search.next - search.window_at), bytes + search.window.size());
  search.line += PassLinesBelow(next, head, INT64_MAX, true);
  std::string_view line;
  uint64_t line_head;
  const bool taken = TakeMarkedLine(next, line, line_head);
  if (taken)
    StandAt(search, line, static_cast<uint64_t>(next.pos - bytes));
  else
    search.next = search.window_at + static_cast<uint64_t>(next.pos - bytes);
  return taken;
}

// Moves the search to the next line, which is in hand.
void TakeLineInHand(LineSearch& search) {
  const IndexedLine line = LineAt(search.window, search.next - search.window_at);
  StandAt(search, line.text, line.next);
}

void StandAtEnd(LineSearch& search) {
  search.line = static_cast<int64_t>(search.index->lines);
  search.text = kEndMarker;
  search.head = HeadOf(kEndMarker);
}

}  // namespace

bool IndexOfDictionary(int handle, const SourceIdentity& id, LineIndex& index) {
  if (CacheFileName(kIndexKind, id).empty()) return false;
  std::string data;
  if (ReadCacheFile(kIndexKind, id, data) && ReadIndexData(data, id.size, index)) return true;
  if (!IndexFile(handle, id.size, index)) return false;
  WriteCacheFile(kIndexKind, id, index.data);
  return true;
}

void KeepIndexOf(std::string_view name) {
  const int handle = OpenToReadAt(name);
  SourceIdentity id;
  LineIndex index;
  if (handle >= 0 && IdentityOfOpen(handle, id) && IndexFile(handle, id.size, index))
    WriteCacheFile(kIndexKind, id, index.data);
  if (handle >= 0) CloseReadAt(handle);
}

LineSearch StartSearch(int handle, const LineIndex& index) {
  LineSearch search;
  search.handle = handle;
  search.index = &index;
  return search;
}

int SeekWord(LineSearch& search, std::string_view word, uint64_t head) {
  int order = CompareStr(word, head, search.text, search.head);
  if (order <= 0 || search.failed) return order;
  // Past the last line no word moves the search.
  const int64_t lines = static_cast<int64_t>(search.index->lines);
  if (search.line >= lines) return -1;
  const uint64_t own_block = static_cast<uint64_t>(search.line + 1) / kLinesPerBlock;
  const uint64_t block = BlockNotBelow(*search.index, head, own_block + 1);
  if (block > own_block + 1) {
    // The lines before the block before are below the word: the walk passes
    // them.
    search.line = static_cast<int64_t>((block - 1) * kLinesPerBlock) - 1;
    search.next = BlockStart(*search.index, block - 1);
  }
  for (;;) {
    if (search.line + 1 >= lines) {
      StandAtEnd(search);
      return -1;
    }
    if (!NextLineInHand(search) && !ReadWindow(search)) {
      search.failed = true;
      return -1;
    }
    if (!PassLinesBelow(search, head)) {
      if (search.line + 1 >= lines || !NextLineInHand(search)) continue;
      TakeLineInHand(search);
    }
    order = CompareStr(word, head, search.text, search.head);
    if (order <= 0) return order;
  }
}

int64_t LinesReadTo(const LineSearch& search) {
  return std::min(search.line + 1, static_cast<int64_t>(search.index->lines));
}
