#include "support/line_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/error_numbers.h"
#include "support/files.h"
#include "support/syscalls.h"
#include "testkit/run_end.h"
#include "testkit/temp_dir.h"

namespace {

class LineReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseTestSyscalls();
    ResetFiles();
    dir_ = MakeTempDir();
  }
  void TearDown() override {
    ResetFiles();
    UseTestSyscalls();
    std::filesystem::remove_all(dir_);
  }

  // Opens a file holding bytes on InFile, with a buffer of buffer_size bytes
  // attached when one is given.
  void Open(const std::string& bytes, size_t buffer_size = 0) {
    std::string path = dir_ + "/doc.txt";
    WriteFile(path, bytes);
    Assign(InFile, path);
    Reset(InFile);
    if (buffer_size == 0) return;
    buffer_.assign(buffer_size, 0);
    SetTextBuf(InFile, buffer_.data(), static_cast<uint16_t>(buffer_size));
  }

  // Every line an Eof-guarded loop reads, each followed by "\n", or by "\\\n"
  // when it was cut with the rest of the same line still to come.
  std::string ReadAll() {
    std::string got;
    ShortStr line;
    while (!Eof(InFile)) {
      bool cut = GetLine(InFile, line);
      got.append(line.View());
      got += cut ? "\\\n" : "\n";
    }
    return got;
  }

  // The same loop through the reader that hands out lines where they lie;
  // it keeps no mark of a cut line.
  std::string ReadAllViews() {
    std::string got;
    ShortStr spare;
    while (!Eof(InFile)) got.append(GetLineView(InFile, spare)) += "\n";
    return got;
  }

  std::string dir_;
  std::vector<uint8_t> buffer_;
};

std::string As(size_t n) {
  return std::string(n, 'a');
}

// Lines as ReadAllViews gives them: a cut line is not marked.
std::string Unmarked(std::string lines) {
  for (size_t at; (at = lines.find("\\\n")) != std::string::npos;) lines.erase(at, 1);
  return lines;
}

TEST_F(LineReaderTest, SplitsBytesIntoLines) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string lines;
  };
  const Case cases[] = {
      {"CR LF ends a line", "abc\r\ndef\r\n", "abc\ndef\n"},
      {"last line without a line end", "abc\ndef", "abc\ndef\n"},
      {"bare CR is dropped", "a\rb\n", "ab\n"},
      {"CRs anywhere are dropped", "\r\ra\r\r\n", "a\n"},
      // Eof sees a byte, but the call finds no content before the data ends.
      {"CR after the last line end", "a\n\r", "a\n\x1a\n"},
      {"empty lines", "\n\r\n\n", "\n\n\n"},
      {"empty file", "", ""},
      {"26 first",
       "\x1a"
       "abc\r\n",
       ""},
      {"26 at a line start stops the loop", "abc\r\n\x1amore\r\n", "abc\n"},
      {"26 inside a line ends it",
       "ab\x1a"
       "cd\r\n",
       "ab\ncd\n"},
      {"26 right after a line end", "ab\n\x1a", "ab\n"},
      {"control bytes are content", "\t\f\x01\x7f\x80\xff\n", "\t\f\x01\x7f\x80\xff\n"},
      {"255 bytes whole", As(255) + "\n", As(255) + "\n"},
      {"255 bytes at the end of the data", As(255), As(255) + "\n"},
      {"256 bytes", As(256) + "\r\n", As(255) + "\\\na\n"},
      {"300 bytes", As(300) + "\r\nx\n", As(255) + "\\\n" + As(45) + "\nx\n"},
      {"510 bytes", As(510) + "\n", As(255) + "\\\n" + As(255) + "\n"},
      {"CR after 255 bytes", As(255) + "\r\n", As(255) + "\n"},
      {"CR between 255 bytes and more", As(255) + "\rbc\n", As(255) + "\\\nbc\n"},
      {"26 after 255 bytes",
       As(255) + "\x1a"
                 "b\n",
       As(255) + "\nb\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.bytes);
    EXPECT_EQ(ReadAll(), c.lines);
    Open(c.bytes);
    EXPECT_EQ(ReadAllViews(), Unmarked(c.lines));
    Close(InFile);
  }
}

TEST_F(LineReaderTest, EveryBufferSizeGivesTheSameLines) {
  const std::string bytes = "first\r\nsplit\rat CR\n" + As(300) +
                            "\r\n\x0c\tab\x1a"
                            "cd\n" +
                            As(254) + "\r\r\r\nend\r\n" + As(255) +
                            "\x1a"
                            "z\n\n" +
                            As(256) +
                            "\x1a\r\n\x1a"
                            "after";
  const std::string lines = "first\nsplitat CR\n" + As(255) + "\\\n" + As(45) + "\n\x0c\tab\ncd\n" +
                            As(254) + "\nend\n" + As(255) + "\nz\n\n" + As(255) + "\\\na\n\n";
  Open(bytes);
  ASSERT_EQ(ReadAll(), lines);
  Close(InFile);
  for (size_t size = 1; size <= 300; ++size) {
    SCOPED_TRACE(size);
    Open(bytes, size);
    ASSERT_EQ(ReadAll(), lines);
    Open(bytes, size);
    ASSERT_EQ(ReadAllViews(), Unmarked(lines));
    Close(InFile);
  }
}

TEST_F(LineReaderTest, WorksWithEofOnTheSameFile) {
  Open(
      "ab\n\x1a"
      "cd");
  ShortStr line;
  GetLine(InFile, line);
  EXPECT_EQ(line.View(), "ab");
  EXPECT_TRUE(Eof(InFile));
  // A caller that goes on without the test consumes the 26 and reads on.
  GetLine(InFile, line);
  EXPECT_EQ(line.View(), "\x1a");
  EXPECT_FALSE(Eof(InFile));
  GetLine(InFile, line);
  EXPECT_EQ(line.View(), "cd");
  EXPECT_TRUE(Eof(InFile));
}

TEST_F(LineReaderTest, PastTheEndEveryCallGivesTheEndMark) {
  Open("x");
  ShortStr line;
  EXPECT_FALSE(GetLine(InFile, line));
  EXPECT_EQ(line.View(), "x");
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(GetLine(InFile, line));
    EXPECT_EQ(line.View(), "\x1a");
  }
}

TEST_F(LineReaderTest, SmallerSizeLimitsTheLine) {
  Open("abcdef\n");
  ShortStr line;
  EXPECT_TRUE(GetLine(InFile, line, 4));
  EXPECT_EQ(line.View(), "abc");
  EXPECT_FALSE(GetLine(InFile, line, 4));
  EXPECT_EQ(line.View(), "def");
}

TEST_F(LineReaderTest, RefillsWithOneReadOfTheWholeBuffer) {
  static std::vector<size_t> Asked;
  Asked.clear();
  Open(As(1000) + "\n", 300);  // four full reads, then one that finds the end
  Sys.read = [](int fd, void* buf, size_t count) {
    Asked.push_back(count);
    return RealSyscalls.read(fd, buf, count);
  };
  ReadAll();
  EXPECT_EQ(Asked, (std::vector<size_t>{300, 300, 300, 300, 300}));
}

TEST_F(LineReaderTest, FailedRefillEndsTheRun) {
  Open("abc\n");
  Sys.read = [](int, void*, size_t) -> ssize_t {
    errno = EIO;
    return -1;
  };
  ShortStr line;
  int code = 0;
  StdoutOf([&] { code = ExitCodeOf([&] { GetLine(InFile, line); }); });
  EXPECT_EQ(code, kErrDiskRead);
}

}  // namespace
