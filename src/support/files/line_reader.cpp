#include "support/files/line_reader.h"

#include <bit>

#include "support/text/ascii.h"
#include "support/text/short_string.h"

#if defined(__SSE2__) && !defined(ORX_PLAIN_BYTES)
#include <emmintrin.h>
#endif

namespace {

// The high bit of the first byte of x below 27, and maybe of later bytes (a
// borrow can pass upwards), never of an earlier one; 0 when none is. The
// bytes that end a line, or may, are all below 27.
uint64_t MarkBytesBelow27(uint64_t x) {
  return (x - 0x1b1b1b1b1b1b1b1bu) & ~x & 0x8080808080808080u;
}

bool IsLineControl(uint8_t c) {
  return c == kLineFeed || c == kCarriageReturn || c == kCtrlZ;
}

#if defined(__SSE2__) && !defined(ORX_PLAIN_BYTES)
// The first byte below 27 in the sixteen at p, or 16.
[[gnu::always_inline]] inline int FirstBelow27In16(const uint8_t* p) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i below = _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(26)), bytes);
  const auto marks = static_cast<uint32_t>(_mm_movemask_epi8(below));
  return marks ? std::countr_zero(marks) : 16;
}
#endif

// The first LF, CR or 26 in [p, last), or last. Most lines are short (a
// dictionary line is a few bytes), so one pass over them beats a library
// search. Inlined into both readers: a call for every short line costs more
// than the search.
[[gnu::always_inline]] inline const uint8_t* FindLineControl(const uint8_t* p,
                                                             const uint8_t* last) {
  for (;;) {
#if defined(__SSE2__) && !defined(ORX_PLAIN_BYTES)
    // Sixteen at a time where SSE2 is there, while sixteen may be read.
    while (last - p >= 16) {
      const int at = FirstBelow27In16(p);
      p += at;
      if (at < 16) break;
    }
#endif
    // Eight at a time while eight may still be read within [p, last).
    while (last - p >= 8) {
      const uint64_t marks = MarkBytesBelow27(LoadEightBytes(reinterpret_cast<const char*>(p)));
      if (marks) {
        p += std::countr_zero(marks) / 8;
        break;
      }
      p += 8;
    }
    if (p == last || IsLineControl(*p)) return p;
    ++p;  // a tab or the like, or one of the last few bytes
  }
}

// The length of the LF or CR LF that ends a line at stop, the first line
// control found before end; 0 when none is there whole within the buffer. Only
// such a line can be handed out where it lies: a lone CR is content, a 26 may
// end the data, and a line running past the buffer needs a refill.
size_t LineEndLength(const uint8_t* stop, const uint8_t* end) {
  if (stop == end) return 0;
  if (*stop == kLineFeed) return 1;
  return end - stop >= 2 && stop[0] == kCarriageReturn && stop[1] == kLineFeed ? 2 : 0;
}

// The line read at the end of the data, or at a 26, when nothing came before.
void StoreEndMark(std::string& line) {
  if (line.empty()) line.push_back(static_cast<char>(kCtrlZ));
}

// Appends the rest of the line that starts at f's buffer position to line.
// Every CR goes in as content; the CR of a CR LF is then the last byte before
// the LF, wherever the buffer was refilled between them, and is taken off there.
LineEnd ReadRestOfLine(TextFile& f, std::string& line) {
  for (;;) {
    if (f.buf_pos == f.buf_end && FillBuffer(f) == 0) {
      StoreEndMark(line);
      return LineEnd::kEndOfData;
    }
    const uint8_t* p = f.buffer + f.buf_pos;
    const uint8_t* end = f.buffer + f.buf_end;
    const uint8_t* stop = FindLineControl(p, end);
    line.append(reinterpret_cast<const char*>(p), stop - p);
    f.buf_pos = static_cast<uint16_t>(stop - f.buffer);
    if (stop == end) continue;
    ++f.buf_pos;  // the LF, CR or 26 is consumed
    if (*stop == kCarriageReturn) {
      line.push_back(static_cast<char>(kCarriageReturn));
      continue;
    }
    // A 26 where a line would begin ends the data; inside a line it is
    // content, so that the lines are the file's lines.
    if (*stop == kCtrlZ) {
      if (line.empty()) {
        StoreEndMark(line);
        return LineEnd::kCtrlZ;
      }
      line.push_back(static_cast<char>(kCtrlZ));
      continue;
    }
    if (line.empty() || line.back() != kCarriageReturn) return LineEnd::kLineFeed;
    line.pop_back();
    return LineEnd::kCrLf;
  }
}

// The line at p that cannot be handed out where it lies, read into spare; the
// bytes before stop are taken as they stand, not searched again.
[[gnu::noinline]] std::string_view CopyOfLine(TextFile& f, std::string& spare, const uint8_t* p,
                                              const uint8_t* stop) {
  spare.assign(reinterpret_cast<const char*>(p), stop - p);
  f.buf_pos = static_cast<uint16_t>(stop - f.buffer);
  ReadRestOfLine(f, spare);
  return spare;
}

}  // namespace

std::string_view LineEndBytes(LineEnd end) {
  switch (end) {
    case LineEnd::kLineFeed:
      return "\n";
    case LineEnd::kCrLf:
      return "\r\n";
    case LineEnd::kCtrlZ:
    case LineEnd::kEndOfData:
      break;
  }
  return {};
}

LineEnd GetLine(TextFile& f, std::string& line) {
  line.clear();
  return ReadRestOfLine(f, line);
}

std::string_view GetLineView(TextFile& f, std::string& spare) {
  const uint8_t* const p = f.buffer + f.buf_pos;
  const uint8_t* const end = f.buffer + f.buf_end;
  const uint8_t* const stop = FindLineControl(p, end);
  const size_t ending = LineEndLength(stop, end);
  if (ending == 0) return CopyOfLine(f, spare, p, stop);
  f.buf_pos = static_cast<uint16_t>(stop + ending - f.buffer);
  return {reinterpret_cast<const char*>(p), static_cast<size_t>(stop - p)};
}
