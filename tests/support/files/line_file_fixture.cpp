/*
 * Supplies the line reader's tests with an open file, two reading loops and the texts to read.
 * Open writes the bytes and leaves them open on InFile, from which ReadAll and ReadAllViews read
 * until Eof. ReadAll adds a mark for what ended each line, and the expected texts in the case
 * tables use the same marks. Unmarked strips them for the loop that cannot tell the ends apart.
 */
#include "support/files/line_file_fixture.h"

#include "support/files/files.h"
#include "support/files/line_reader.h"
#include "support/platform/syscalls.h"
#include "testkit/run_end.h"
#include "testkit/temp_dir.h"

void LineFileTest::SetUp() {
  UseTestSyscalls();
  ResetFiles();
}

void LineFileTest::TearDown() {
  ResetFiles();
  UseTestSyscalls();
}

// A size of 0 keeps the buffer that opening gave the file. Other sizes must fit in 16 bits, as the
// cast would turn 65536 into 0. The bytes live in the member buffer_ because InFile goes on using
// them after this returns.
void LineFileTest::Open(const std::string& bytes, size_t buffer_size) {
  std::string path = dir_.File("doc.txt");
  WriteFile(path, bytes);
  Assign(InFile, path);
  OpenForReading(InFile);
  if (buffer_size == 0) return;
  buffer_.assign(buffer_size, 0);
  SetTextBuf(InFile, buffer_.data(), static_cast<uint16_t>(buffer_size));
}

std::string ReadAll() {
  std::string got;
  std::string line;
  while (!Eof(InFile)) {
    const LineEnd end = GetLine(InFile, line);
    got.append(line);
    // The marks are ordinary characters, so a case whose own line ends in "^", "$" or "~" could
    // not be told from a marked one, and Unmarked would strip that character as well.
    got += end == LineEnd::kCtrlZ       ? "^\n"
             : end == LineEnd::kEndOfData ? "$\n"
             : end == LineEnd::kCrLf      ? "~\n"
                                          : "\n";
  }
  return got;
}

std::string ReadAllViews() {
  std::string got;
  // The view is appended before the next Eof, since a line handed out where it lies may be
  // overwritten by a refill.
  std::string spare;
  while (!Eof(InFile)) got.append(GetLineView(InFile, spare)) += "\n";
  return got;
}

std::string As(size_t n) {
  return std::string(n, 'a');
}

// Each length has its own letter, so a lost or swapped line shows: length 0 is empty, 1 is "c",
// and 17 is seventeen times "s".
std::string ShortLines(std::string_view line_end) {
  std::string lines;
  for (size_t n = 0; n <= 17; ++n)
    lines += std::string(n, static_cast<char>('b' + n)) + std::string(line_end);
  return lines;
}

// Erases one character at each find, the mark, and leaves the LF after it: "abc~\n" becomes
// "abc\n".
std::string Unmarked(std::string lines) {
  for (const char* mark : {"^\n", "$\n", "~\n"})
    for (size_t at; (at = lines.find(mark)) != std::string::npos;) lines.erase(at, 1);
  return lines;
}

const std::vector<LineCase>& LineCases() {
  // Literals are split after \x1a where a hex digit follows, since the escape would otherwise take
  // in the "abc" too. A 26 ends the reading only where a line would start: "ab\n\x1a" gives "ab",
  // but in "ab\r\x1a" the lone CR ends no line, so the 26 is content.
  static const std::vector<LineCase> cases = {
      {"CR LF ends a line", "abc\r\ndef\r\n", "abc~\ndef~\n"},
      {"last line without a line end", "abc\ndef", "abc\ndef$\n"},
      {"lone CR between words", "a\rb\n", "a\rb\n"},
      {"lone CR at a line's end", "a\r\r\nb\r", "a\r~\nb\r$\n"},
      {"CRs first", "\r\ra\r\n", "\r\ra~\n"},
      {"CR-only file", "one\rtwo\rthree\r", "one\rtwo\rthree\r$\n"},
      {"CR after the last line end", "a\n\r", "a\n\r$\n"},
      {"empty lines", "\n\r\n\n", "\n~\n\n"},
      {"empty file", "", ""},
      {"26 first",
       "\x1a"
       "abc\r\n",
       ""},
      {"26 at a line start stops the loop", "abc\r\n\x1amore\r\n", "abc~\n"},
      {"26 inside a line is content",
       "ab\x1a"
       "cd\r\n",
       "ab\x1a"
       "cd~\n"},
      {"26 after a lone CR", "ab\r\x1a", "ab\r\x1a$\n"},
      {"26 right after a line end", "ab\n\x1a", "ab\n"},
      {"control bytes are content", "\t\f\x01\x7f\x80\xff\n", "\t\f\x01\x7f\x80\xff\n"},
      {"255 bytes", As(255) + "\n", As(255) + "\n"},
      {"256 bytes", As(256) + "\r\n", As(256) + "~\n"},
      {"300 bytes", As(300) + "\r\nx\n", As(300) + "~\nx\n"},
      {"511 bytes at the end of the data", As(511), As(511) + "$\n"},
      {"100 KB", As(100000) + "\r\nb\r\n", As(100000) + "~\nb~\n"},
      {"CR between 255 bytes and more", As(255) + "\rbc\n", As(255) + "\rbc\n"},
      {"short lines of every length", ShortLines("\n") + As(20), ShortLines("\n") + As(20) + "$\n"},
      {"short lines ended by CR LF", ShortLines("\r\n") + As(20),
       ShortLines("~\n") + As(20) + "$\n"},
      {"short lines with a tab, a lone CR and a 26",
       "ab\tc\nab\rc\nab\x1a"
       "c\n" +
           As(20),
       "ab\tc\nab\rc\nab\x1a"
       "c\n" +
           As(20) + "$\n"},
      {"26 after 255 bytes",
       As(255) + "\x1a"
                 "b\n",
       As(255) + "\x1a"
                 "b\n"},
  };
  return cases;
}

const LineCase& MixedLines() {
  static const std::string bytes = "first\r\nlone\rCR\n" + As(300) +
                                   "\r\n\x0c\tab\x1a"
                                   "cd\n" +
                                   As(254) + "\r\r\r\nend\r\n" + As(255) +
                                   "\x1a"
                                   "z\n\n" +
                                   As(256) +
                                   "\x1a\r\n\x1a"
                                   "after";
  // Has to be kept in step with bytes, piece by piece. After the 254 bytes, "\r\r\r\n" becomes
  // "\r\r~\n", because just the last CR belongs to the line end. The closing "\x1a" and "after"
  // have no counterpart here, as the loop stops at a 26 that starts a line.
  static const std::string lines = "first~\nlone\rCR\n" + As(300) +
                                   "~\n\x0c\tab\x1a"
                                   "cd\n" +
                                   As(254) + "\r\r~\nend~\n" + As(255) +
                                   "\x1a"
                                   "z\n\n" +
                                   As(256) + "\x1a~\n";
  static const LineCase mixed = {"every kind of line", bytes, lines};
  return mixed;
}
