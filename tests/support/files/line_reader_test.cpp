/*
 * Runs GetLine, GetLineView and CopyRest over the fixture's texts and compares lines, end marks
 * and leftover bytes. Most tests open a text on InFile, read it with ReadAll or ReadAllViews and
 * compare the whole result, some of them with small buffers so that refills fall inside lines.
 * Others call GetLine directly to check how it works with Eof, what it gives past the end, and how
 * a failed read ends the run.
 */
#include "support/files/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/files/files.h"
#include "support/files/line_file_fixture.h"
#include "support/platform/error_numbers.h"
#include "support/platform/syscalls.h"
#include "testkit/run_end.h"
#include "testkit/syscall_faults.h"
#include "testkit/temp_dir.h"

namespace {

// ReadAll and ReadAllViews are the two loops of the line reader.
using LineReaderTest = LineFileTest;

TEST_F(LineReaderTest, SplitsBytesIntoLines) {
  for (const LineCase& c : LineCases()) {
    SCOPED_TRACE(c.name);
    Open(c.bytes);
    EXPECT_EQ(ReadAll(), c.lines);
    // Opened again because the first loop has read the file to its end.
    Open(c.bytes);
    EXPECT_EQ(ReadAllViews(), Unmarked(c.lines));
    Close(InFile);
  }
}

TEST_F(LineReaderTest, EveryBufferSizeGivesTheSameLines) {
  const LineCase& mixed = MixedLines();
  Open(mixed.bytes);
  ASSERT_EQ(ReadAll(), mixed.lines);
  Close(InFile);
  // Growing the buffer byte by byte moves its edge through the text. At size 1 each CR LF is split
  // between two refills, so the reader has to remember a CR across them. The ASSERTs stop at the
  // first size that fails.
  for (size_t size = 1; size <= 300; ++size) {
    SCOPED_TRACE(size);
    Open(mixed.bytes, size);
    ASSERT_EQ(ReadAll(), mixed.lines);
    Open(mixed.bytes, size);
    ASSERT_EQ(ReadAllViews(), Unmarked(mixed.lines));
    Close(InFile);
  }
}

TEST_F(LineReaderTest, WorksWithEofOnTheSameFile) {
  Open(
      "ab\n\x1a"
      "cd");
  std::string line;
  GetLine(InFile, line);
  EXPECT_EQ(line, "ab");
  EXPECT_TRUE(Eof(InFile));
  // A caller that goes on without the test consumes the 26 and reads on.
  EXPECT_EQ(GetLine(InFile, line), LineEnd::kCtrlZ);
  EXPECT_EQ(line, "\x1a");
  // The 26 has been passed, and "cd" is still data, so Eof turns false again: a 26 is an end just
  // as long as it is the next byte to read.
  EXPECT_FALSE(Eof(InFile));
  GetLine(InFile, line);
  EXPECT_EQ(line, "cd");
  EXPECT_TRUE(Eof(InFile));
}

TEST_F(LineReaderTest, PastTheEndEveryCallGivesTheEndMark) {
  Open("x");
  std::string line;
  EXPECT_EQ(GetLine(InFile, line), LineEnd::kEndOfData);
  EXPECT_EQ(line, "x");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(GetLine(InFile, line), LineEnd::kEndOfData);
    // The end mark comes back as a line holding a 26, with kEndOfData. A 26 really read from the
    // file at a line's start gives the same text with kCtrlZ, so the return value tells them
    // apart.
    EXPECT_EQ(line, "\x1a");
  }
}

TEST_F(LineReaderTest, TheRestAfterTheDataIsCopiedUnchanged) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string rest;
  };
  const Case cases[] = {
      {"nothing after the last line", "ab\r\n", ""},
      {"a 26 at a line start and what follows",
       "ab\r\n\x1a"
       "cd\r\x1a\n" +
           As(300),
       "\x1a"
       "cd\r\x1a\n" +
           As(300)},
      {"a 26 inside the last line is part of it",
       "ab\x1a\x1a"
       "cd",
       ""},
      {"two 26s at a line start",
       "ab\n\x1a\x1a"
       "cd",
       "\x1a\x1a"
       "cd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rest of over 300 bytes is longer than each of these buffers, so CopyRest has to write
    // what is already buffered and then go on reading the file.
    for (size_t size : {1, 3, 128}) {
      Open(c.bytes, size);
      ReadAll();
      Assign(OutFile, dir_.File("rest.txt"));
      // The file of the pass before is still there, and CreateNew does not accept an existing
      // name.
      TryErase(OutFile.name);
      CreateNew(OutFile, OutFile.name, {0644, 0, 0});
      CopyRest(InFile, OutFile);
      Close(OutFile);
      EXPECT_EQ(ReadFile(OutFile.name), c.rest) << size;
      Close(InFile);
    }
  }
}

TEST_F(LineReaderTest, RefillsWithOneReadOfTheWholeBuffer) {
  // Static so that the lambda below can reach it without a capture; it outlives the test, hence
  // the clear.
  static std::vector<size_t> Asked;
  Asked.clear();
  // Three full reads and the rest: the file's size as opened is where the
  // reads stop, with no read to find the end.
  Open(As(1000) + "\n", 300);
  // Fails none, noting how much each read asks for.
  FailCallsBy<&SyscallTable::read>([](int, void*, size_t count) {
    Asked.push_back(count);
    return 0;
  });
  ReadAll();
  // The file has 1001 bytes: three reads of 300 make 900, and the fourth asks for the 101 left,
  // not for a full buffer.
  EXPECT_EQ(Asked, (std::vector<size_t>{300, 300, 300, 101}));
}

TEST_F(LineReaderTest, FailedRefillEndsTheRun) {
  Open("abc\n");
  // Added after Open, so that the read to fail is the refill that GetLine needs.
  AddFault({.call = "read", .error = EIO, .from_then_on = true});
  std::string line;
  int code = 0;
  StdoutOf([&] { code = ExitCodeOf([&] { GetLine(InFile, line); }); });
  EXPECT_EQ(code, kErrDiskRead);
}

}  // namespace
