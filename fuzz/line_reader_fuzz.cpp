// The line reader on arbitrary bytes, buffer sizes and short reads: every line,
// what ended it, and every end-of-data test agree with the rules taken one byte
// at a time (also when lines are handed out where they lie in the buffer, or
// taken there by their marks),
// lines of any length come whole, the bytes after the data's end are copied
// out unchanged, and no byte outside the buffer is touched (the buffer is
// exactly as large as it says).
#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <vector>

#include "dictionary/dictionary_lines.h"
#include "reference_lines.h"
#include "support/files/files.h"
#include "support/files/line_reader.h"
#include "support/platform/syscalls.h"

namespace {

std::string Bytes;
size_t ReadPos = 0;
size_t MostPerRead = 1;
std::string Written;

ssize_t ReadFromBytes(int, void* buf, size_t count) {
  size_t n = std::min({count, MostPerRead, Bytes.size() - ReadPos});
  Bytes.copy(static_cast<char*>(buf), n, ReadPos);
  ReadPos += n;
  return static_cast<ssize_t>(n);
}

ssize_t WriteToString(int, const void* buf, size_t count) {
  Written.append(static_cast<const char*>(buf), count);
  return static_cast<ssize_t>(count);
}

void ExpectLine(TextFile& f, const ReferenceLine& expected) {
  std::string line;
  const LineEnd end = GetLine(f, line);
  Expect(line == expected.text, "the line is the one the rules give");
  Expect(end == expected.end, "the line says what ended it");
}

// The reader that hands out lines where they lie gives the same texts.
void ExpectLineView(TextFile& f, const ReferenceLine& expected) {
  std::string spare;
  Expect(GetLineView(f, spare) == expected.text, "a line seen in place is the one the rules give");
}

// The reader that takes the lines it can by their marks, as the dictionary's
// does, and the rest through GetLineView, gives the same texts, and the heads
// of the lines it takes; f's position follows it.
void ExpectMarkedLine(TextFile& f, MarkedLines& marked, const ReferenceLine& expected) {
  std::string_view line;
  uint64_t head = 0;
  if (TakeMarkedLine(marked, line, head)) {
    ReadBufferedUpTo(f, marked.pos);
    Expect(head == HeadOf(line), "a line taken by its marks has its own head");
    Expect(line == expected.text, "a line taken by its marks is the one the rules give");
    return;
  }
  ExpectLineView(f, expected);
  const std::string_view rest = BufferedRest(f);
  StartMarkedLines(marked, rest.data(), rest.data() + rest.size());
}

// What CopyRest writes of the rest of f.
std::string RestCopied(TextFile& f) {
  Written.clear();
  TextFile out;
  out.mode = FileMode::kOutput;
  CopyRest(f, out);
  Close(out);
  return Written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const auto buffer_size = in.ConsumeIntegralInRange<uint16_t>(1, 600);
  const int reader = in.ConsumeIntegralInRange(0, 2);  // GetLine, GetLineView, by marks
  const bool copy_rest = in.ConsumeBool();
  MostPerRead = in.ConsumeIntegralInRange<size_t>(1, 700);
  Bytes = in.ConsumeRemainingBytesAsString();
  ReadPos = 0;
  Sys = RealSyscalls;
  Sys.read = ReadFromBytes;
  Sys.write = WriteToString;
  Sys.close = [](int) { return 0; };

  TextFile f;
  f.mode = FileMode::kInput;
  f.unread = Bytes.size();
  std::vector<uint8_t> buffer(buffer_size);
  SetTextBuf(f, buffer.data(), buffer_size);
  const ReferenceText expected = ReferenceLines(Bytes);
  MarkedLines marked;
  StartMarkedLines(marked, reinterpret_cast<const char*>(f.buffer),
                   reinterpret_cast<const char*>(f.buffer));
  for (const ReferenceLine& line : expected.lines) {
    Expect(!Eof(f), "the data goes on while the rules give lines");
    if (reader == 2)
      ExpectMarkedLine(f, marked, line);
    else if (reader == 1)
      ExpectLineView(f, line);
    else
      ExpectLine(f, line);
  }
  Expect(Eof(f), "the data ends where the rules end it");
  if (copy_rest) {
    Expect(RestCopied(f) == expected.rest, "the bytes after the data are copied unchanged");
    Expect(Eof(f) && ReadPos == Bytes.size(), "nothing is left after the copy");
  }
  if (ReadPos == Bytes.size() && BufferedRest(f).empty()) {
    for (int i = 0; i < 2; ++i) ExpectLine(f, {"\x1a", LineEnd::kEndOfData});
  }
  f.mode = FileMode::kClosed;
  return 0;
}
