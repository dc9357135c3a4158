#include "support/files/line_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dictionary/dictionary_lines.h"
#include "support/files/files.h"
#include "support/platform/error_numbers.h"
#include "support/platform/syscalls.h"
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
    OpenForReading(InFile);
    if (buffer_size == 0) return;
    buffer_.assign(buffer_size, 0);
    SetTextBuf(InFile, buffer_.data(), static_cast<uint16_t>(buffer_size));
  }

  // Every line an Eof-guarded loop reads, each followed by a mark of what
  // ended it: "\n" its LF, "^\n" a 26, "$\n" the end of the data.
  std::string ReadAll() {
    std::string got;
    std::string line;
    while (!Eof(InFile)) {
      const LineEnd end = GetLine(InFile, line);
      got.append(line);
      got += end == LineEnd::kCtrlZ ? "^\n" : end == LineEnd::kEndOfData ? "$\n" : "\n";
    }
    return got;
  }

  // The same loop through the reader that hands out lines where they lie;
  // it does not say what ended a line.
  std::string ReadAllViews() {
    std::string got;
    std::string spare;
    while (!Eof(InFile)) got.append(GetLineView(InFile, spare)) += "\n";
    return got;
  }

  // The same loop taking what lines it can by their marks, as the dictionary's
  // reader does, which gives each line's head as well, and the rest through
  // GetLineView.
  std::string ReadAllMarkedLines() {
    std::string got;
    std::string spare;
    MarkedLines marked;
    const auto mark_after_file = [&] {
      const std::string_view rest = BufferedRest(InFile);
      StartMarkedLines(marked, rest.data(), rest.data() + rest.size());
    };
    mark_after_file();
    while (true) {
      std::string_view line;
      uint64_t head = 0;
      if (TakeMarkedLine(marked, line, head)) {
        EXPECT_EQ(head, HeadOf(line)) << line;
      } else {
        ReadBufferedUpTo(InFile, marked.pos);
        if (Eof(InFile)) break;
        line = GetLineView(InFile, spare);
        mark_after_file();
      }
      got.append(line) += "\n";
    }
    return got;
  }

  std::string dir_;
  std::vector<uint8_t> buffer_;
};

std::string As(size_t n) {
  return std::string(n, 'a');
}

// Lines of 0 to 17 bytes, each ended by line_end.
std::string ShortLines(std::string_view line_end) {
  std::string lines;
  for (size_t n = 0; n <= 17; ++n)
    lines += std::string(n, static_cast<char>('b' + n)) + std::string(line_end);
  return lines;
}

// Lines as ReadAllViews gives them: without the marks of their ends.
std::string Unmarked(std::string lines) {
  for (const char* mark : {"^\n", "$\n"})
    for (size_t at; (at = lines.find(mark)) != std::string::npos;) lines.erase(at, 1);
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
      {"last line without a line end", "abc\ndef", "abc\ndef$\n"},
      {"lone CR between words", "a\rb\n", "a\rb\n"},
      {"lone CR at a line's end", "a\r\r\nb\r", "a\r\nb\r$\n"},
      {"CRs first", "\r\ra\r\n", "\r\ra\n"},
      {"CR-only file", "one\rtwo\rthree\r", "one\rtwo\rthree\r$\n"},
      {"CR after the last line end", "a\n\r", "a\n\r$\n"},
      {"empty lines", "\n\r\n\n", "\n\n\n"},
      {"empty file", "", ""},
      {"26 first",
       "\x1a"
       "abc\r\n",
       ""},
      {"26 at a line start stops the loop", "abc\r\n\x1amore\r\n", "abc\n"},
      {"26 inside a line is content",
       "ab\x1a"
       "cd\r\n",
       "ab\x1a"
       "cd\n"},
      {"26 after a lone CR", "ab\r\x1a", "ab\r\x1a$\n"},
      {"26 right after a line end", "ab\n\x1a", "ab\n"},
      {"control bytes are content", "\t\f\x01\x7f\x80\xff\n", "\t\f\x01\x7f\x80\xff\n"},
      {"255 bytes", As(255) + "\n", As(255) + "\n"},
      {"256 bytes", As(256) + "\r\n", As(256) + "\n"},
      {"300 bytes", As(300) + "\r\nx\n", As(300) + "\nx\n"},
      {"511 bytes at the end of the data", As(511), As(511) + "$\n"},
      {"100 KB", As(100000) + "\r\nb\r\n", As(100000) + "\nb\n"},
      {"CR between 255 bytes and more", As(255) + "\rbc\n", As(255) + "\rbc\n"},
      {"short lines of every length", ShortLines("\n") + As(20), ShortLines("\n") + As(20) + "$\n"},
      {"short lines ended by CR LF", ShortLines("\r\n") + As(20),
       ShortLines("\n") + As(20) + "$\n"},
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.bytes);
    EXPECT_EQ(ReadAll(), c.lines);
    Open(c.bytes);
    EXPECT_EQ(ReadAllViews(), Unmarked(c.lines));
    Open(c.bytes);
    EXPECT_EQ(ReadAllMarkedLines(), Unmarked(c.lines));
    Close(InFile);
  }
}

TEST_F(LineReaderTest, EveryBufferSizeGivesTheSameLines) {
  const std::string bytes = "first\r\nlone\rCR\n" + As(300) +
                            "\r\n\x0c\tab\x1a"
                            "cd\n" +
                            As(254) + "\r\r\r\nend\r\n" + As(255) +
                            "\x1a"
                            "z\n\n" +
                            As(256) +
                            "\x1a\r\n\x1a"
                            "after";
  const std::string lines = "first\nlone\rCR\n" + As(300) +
                            "\n\x0c\tab\x1a"
                            "cd\n" +
                            As(254) + "\r\r\nend\n" + As(255) +
                            "\x1a"
                            "z\n\n" +
                            As(256) + "\x1a\n";
  Open(bytes);
  ASSERT_EQ(ReadAll(), lines);
  Close(InFile);
  for (size_t size = 1; size <= 300; ++size) {
    SCOPED_TRACE(size);
    Open(bytes, size);
    ASSERT_EQ(ReadAll(), lines);
    Open(bytes, size);
    ASSERT_EQ(ReadAllViews(), Unmarked(lines));
    Open(bytes, size);
    ASSERT_EQ(ReadAllMarkedLines(), Unmarked(lines));
    Close(InFile);
  }
}

// Lines taken by their marks are the lines, wherever they fall in a block of
// marks and around the end of the buffer's data: a CR LF split between two
// blocks, a line longer than a block, a tab, a lone CR and a 26 in a line,
// and a 26 where a line would begin.
TEST_F(LineReaderTest, MarkedLinesAreTheLinesAtEveryPlace) {
  const std::string lines = ShortLines("\n") + ShortLines("\r\n") +
                            "ab\tc\nab\rc\r\n\r\nab\x1a"
                            "c\n" +
                            As(70) + "\n" + As(130) + "\r\n";
  for (size_t shift = 0; shift <= kMarkBlockBytes; ++shift) {
    SCOPED_TRACE(shift);
    const std::string bytes = std::string(shift, 'p') + "\n" + lines + lines + "\x1a" + lines;
    Open(bytes);
    const std::string expected = Unmarked(ReadAll());
    for (size_t size : {150, 301, 1000}) {
      Open(bytes, size);
      ASSERT_EQ(ReadAllMarkedLines(), expected) << size;
    }
    Close(InFile);
  }
}

TEST(ByteMarks, MarkEveryLineFeedAnd26AtEveryPlace) {
  struct Way {
    const char* name;
    uint64_t (*mark)(const char*, char);
  };
  const Way ways[] = {{"sixteen at a time where it can", MarkBytes},
                      {"one at a time", MarkBytesOneByOne}};
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    for (const char c : {'\n', '\x1a'}) {
      for (const char background : {'\n', '\x1a', '\r', '\xff'}) {
        for (int byte = 0; byte < 256; ++byte) {
          for (int at = 0; at < kMarkBlockBytes; ++at) {
            std::string block(kMarkBlockBytes, background);
            block[at] = static_cast<char>(byte);
            const uint64_t others = background == c ? ~uint64_t{0} : 0;
            const uint64_t bit = uint64_t{1} << at;
            const uint64_t expected = static_cast<char>(byte) == c ? others | bit : others & ~bit;
            ASSERT_EQ(way.mark(block.data(), c), expected)
                << int{c} << " among " << int{background} << ", byte " << byte << " at " << at;
          }
        }
      }
    }
  }
}

TEST(ByteMarks, FindA26AtEveryPlace) {
  for (const char background : {'\n', '\x19', '\x1b', '\xff'}) {
    for (int byte = 0; byte < 256; ++byte) {
      for (int at = 0; at < kMarkBlockBytes; ++at) {
        std::string block(kMarkBlockBytes, background);
        block[at] = static_cast<char>(byte);
        ASSERT_EQ(HasCtrlZ(block.data()), byte == 26)
            << "among " << int{background} << ", byte " << byte << " at " << at;
      }
    }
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
    for (size_t size : {1, 3, 128}) {
      Open(c.bytes, size);
      ReadAll();
      Assign(OutFile, dir_ + "/rest.txt");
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
  static std::vector<size_t> Asked;
  Asked.clear();
  // Three full reads and the rest: the file's size as opened is where the
  // reads stop, with no read to find the end.
  Open(As(1000) + "\n", 300);
  Sys.read = [](int fd, void* buf, size_t count) {
    Asked.push_back(count);
    return RealSyscalls.read(fd, buf, count);
  };
  ReadAll();
  EXPECT_EQ(Asked, (std::vector<size_t>{300, 300, 300, 101}));
}

TEST_F(LineReaderTest, FailedRefillEndsTheRun) {
  Open("abc\n");
  Sys.read = [](int, void*, size_t) -> ssize_t {
    errno = EIO;
    return -1;
  };
  std::string line;
  int code = 0;
  StdoutOf([&] { code = ExitCodeOf([&] { GetLine(InFile, line); }); });
  EXPECT_EQ(code, kErrDiskRead);
}

}  // namespace
