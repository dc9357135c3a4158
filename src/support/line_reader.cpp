#include "support/line_reader.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kCarriageReturn = 13;
constexpr uint8_t kEndOfData = 26;

// The first LF or 26 in [p, end), or end.
const uint8_t* FindLineEnd(const uint8_t* p, const uint8_t* end) {
  auto lf = static_cast<const uint8_t*>(std::memchr(p, kLineFeed, end - p));
  const uint8_t* stop = lf ? lf : end;
  auto eod = static_cast<const uint8_t*>(std::memchr(p, kEndOfData, stop - p));
  return eod ? eod : stop;
}

// Appends the bytes of [p, stop) to line, dropping every CR, until the line
// holds limit bytes; returns stop, or the first byte that no longer fitted.
const uint8_t* CopyContent(const uint8_t* p, const uint8_t* stop, ShortStr& line, size_t limit) {
  while (p < stop) {
    auto cr = static_cast<const uint8_t*>(std::memchr(p, kCarriageReturn, stop - p));
    const uint8_t* run_end = cr ? cr : stop;
    size_t run = run_end - p;
    size_t room = limit - line.len;
    if (run > room) {
      std::memcpy(line.text + line.len, p, room);
      line.len = static_cast<uint8_t>(limit);
      return p + room;
    }
    std::memcpy(line.text + line.len, p, run);
    line.len = static_cast<uint8_t>(line.len + run);
    p = cr ? cr + 1 : stop;
  }
  return stop;
}

// The line read at the end of the data, or at a 26, when nothing came before.
void StoreEndMark(ShortStr& line) {
  if (line.len == 0) AppendChar(line, static_cast<char>(kEndOfData));
}

}  // namespace

bool GetLine(TextFile& f, ShortStr& line, int size) {
  const size_t limit = std::clamp(size - 1, 0, kShortStrCapacity);
  line.len = 0;
  for (;;) {
    if (f.buf_pos == f.buf_end && FillBuffer(f) == 0) {
      StoreEndMark(line);
      return false;
    }
    const uint8_t* p = f.buffer + f.buf_pos;
    // The window ends one byte past what the line can still take, so that a
    // long stretch without a line end is never searched more than once.
    const uint8_t* window_end = p + std::min<size_t>(f.buf_end - f.buf_pos, limit - line.len + 1);
    const uint8_t* stop = FindLineEnd(p, window_end);
    const uint8_t* next = CopyContent(p, stop, line, limit);
    f.buf_pos = static_cast<uint16_t>(next - f.buffer);
    if (next < stop) return true;  // the byte that did not fit stays unread
    if (stop == window_end) continue;
    ++f.buf_pos;  // the LF or the 26 is consumed
    if (*stop == kEndOfData) StoreEndMark(line);
    return false;
  }
}
