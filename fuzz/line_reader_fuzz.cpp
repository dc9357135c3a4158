// The line reader on arbitrary bytes, buffer sizes, line sizes and short
// reads: every line and every end-of-data test agree with the rules taken one
// byte at a time (also when lines are handed out where they lie in the
// buffer), no line is longer than the line size allows, and no byte outside
// the buffer is touched (the buffer is exactly as large as it says).
#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <vector>

#include "reference_lines.h"
#include "support/files.h"
#include "support/line_reader.h"
#include "support/syscalls.h"

namespace {

std::string Bytes;
size_t ReadPos = 0;
size_t MostPerRead = 1;

ssize_t ReadFromBytes(int, void* buf, size_t count) {
  size_t n = std::min({count, MostPerRead, Bytes.size() - ReadPos});
  Bytes.copy(static_cast<char*>(buf), n, ReadPos);
  ReadPos += n;
  return static_cast<ssize_t>(n);
}

void ExpectLine(TextFile& f, int size, const ReferenceLine& expected) {
  ShortStr line;
  const bool cut = GetLine(f, line, size);
  Expect(line.len <= 255 && line.len < size, "a line holds at most size - 1 bytes");
  Expect(line.View() == expected.text, "the line is the one the rules give");
  Expect(cut == expected.cut, "a cut line says so");
}

// The reader that hands out lines where they lie gives the same texts.
void ExpectLineView(TextFile& f, const ReferenceLine& expected) {
  ShortStr spare;
  Expect(GetLineView(f, spare) == expected.text, "a line seen in place is the one the rules give");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const auto buffer_size = in.ConsumeIntegralInRange<uint16_t>(1, 600);
  const int line_size = in.ConsumeIntegralInRange<int>(2, 256);
  const bool views = line_size == 256 && in.ConsumeBool();
  MostPerRead = in.ConsumeIntegralInRange<size_t>(1, 700);
  Bytes = in.ConsumeRemainingBytesAsString();
  ReadPos = 0;
  Sys = RealSyscalls;
  Sys.read = ReadFromBytes;

  TextFile f;
  f.mode = FileMode::kInput;
  std::vector<uint8_t> buffer(buffer_size);
  SetTextBuf(f, buffer.data(), buffer_size);
  for (const ReferenceLine& expected : ReferenceLines(Bytes, line_size - 1)) {
    Expect(!Eof(f), "the data goes on while the rules give lines");
    if (views)
      ExpectLineView(f, expected);
    else
      ExpectLine(f, line_size, expected);
  }
  Expect(Eof(f), "the data ends where the rules end it");
  if (ReadPos == Bytes.size() && f.buf_pos == f.buf_end) {
    for (int i = 0; i < 2; ++i) ExpectLine(f, line_size, {"\x1a", false});
  }
  f.mode = FileMode::kClosed;
  return 0;
}
