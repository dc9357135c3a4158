// What the line reader's tests and the dictionary lines' tests share: a file
// of given bytes open on InFile in a folder of its own, the line reader's
// loops over it, and the texts that make the cases.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "testkit/temp_dir.h"

class LineFileTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Opens a file holding bytes on InFile, with a buffer of buffer_size bytes
  // attached when one is given.
  void Open(const std::string& bytes, size_t buffer_size = 0);

  ScopedTempDir dir_;
  std::vector<uint8_t> buffer_;
};

// Every line an Eof-guarded loop reads from InFile, each followed by a mark of
// what ended it: "\n" its LF, "~\n" its CR LF, "^\n" a 26, "$\n" the end of
// the data.
std::string ReadAll();
// The same loop through the reader that hands out lines where they lie; it
// does not say what ended a line.
std::string ReadAllViews();

// n bytes 'a'.
std::string As(size_t n);
// Lines of 0 to 17 bytes, each ended by line_end.
std::string ShortLines(std::string_view line_end);
// Lines as ReadAllViews gives them: without the marks of their ends.
std::string Unmarked(std::string lines);

// Bytes of a file and the lines ReadAll gives of them.
struct LineCase {
  const char* name;
  std::string bytes;
  std::string lines;
};
// Every kind of line and line end, alone.
const std::vector<LineCase>& LineCases();
// Every kind of line and line end in one file, to read through every buffer
// size.
const LineCase& MixedLines();
