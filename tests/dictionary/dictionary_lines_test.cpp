#include "dictionary/dictionary_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/files/files.h"
#include "support/files/line_file_fixture.h"

namespace {

class DictionaryLinesTest : public LineFileTest {
 protected:
  // The line reader's loop taking what lines it can by their marks, as the
  // dictionary's walk does, which gives each line's head as well, and the rest
  // through GetLineView.
  static std::string ReadAllMarkedLines() {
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
};

TEST_F(DictionaryLinesTest, MarkedLinesAreTheLinesOfTheLineReader) {
  for (const LineCase& c : LineCases()) {
    SCOPED_TRACE(c.name);
    Open(c.bytes);
    EXPECT_EQ(ReadAllMarkedLines(), Unmarked(c.lines));
    Close(InFile);
  }
}

TEST_F(DictionaryLinesTest, EveryBufferSizeGivesTheSameMarkedLines) {
  const LineCase& mixed = MixedLines();
  for (size_t size = 1; size <= 300; ++size) {
    SCOPED_TRACE(size);
    Open(mixed.bytes, size);
    ASSERT_EQ(ReadAllMarkedLines(), Unmarked(mixed.lines));
    Close(InFile);
  }
}

// Lines taken by their marks are the lines, wherever they fall in a block of
// marks and around the end of the buffer's data: a CR LF split between two
// blocks, a line longer than a block, a tab, a lone CR and a 26 in a line,
// and a 26 where a line would begin.
TEST_F(DictionaryLinesTest, MarkedLinesAreTheLinesAtEveryPlace) {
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

}  // namespace
