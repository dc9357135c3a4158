#include "support/files/document_coding.h"

#include <errno.h>
#include <gtest/gtest.h>

#include <string>

#include "support/files/line_reader.h"
#include "support/platform/error_numbers.h"
#include "support/platform/syscalls.h"
#include "testkit/fake_console.h"
#include "testkit/run_end.h"
#include "testkit/syscall_faults.h"
#include "testkit/temp_dir.h"

namespace {

class DocumentCodingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseTestSyscalls();
    UseFakeConsole();
  }
  void TearDown() override {
    ResetFiles();
    UseTestSyscalls();
  }
  // Opens the document as the scan does and finds its coding.
  TextCoding CodingOf(const std::string& bytes) {
    WriteFile(path, bytes);
    EXPECT_EQ(TryOpenWithIoBuffer(path), 0);
    return CodingOfFile(InFile);
  }
  ScopedTempDir folder;
  const std::string path = folder.File("LETTER.TXT");
};

// The bytes after the end of the data are not the document's text.
TEST_F(DocumentCodingTest, OnlyTheDataBeforeAByte26Counts) {
  EXPECT_EQ(CodingOf("caf\xc3\xa9\r\n\x1a\xff\x82"), TextCoding::kUtf8);
  EXPECT_EQ(CodingOf("plain\r\n\x1a"
                     "caf\xc3\xa9"),
            TextCoding::kCodePage);
  EXPECT_EQ(CodingOf("caf\x82\x1a"), TextCoding::kCodePage);
  EXPECT_EQ(CodingOf(""), TextCoding::kCodePage);
}

// A character cut by the end of one read and a byte that is not UTF-8 far
// into the file are both seen, and the file is read again from its start.
TEST_F(DocumentCodingTest, ReadsTheWholeFileAndStartsItAgain) {
  for (size_t at : {kIoBufferSize - 2u, kIoBufferSize - 1u, kIoBufferSize + 0u}) {
    SCOPED_TRACE(at);
    const std::string text = "first line\n" + std::string(at - 11, 'x') + "\xe2\x80\x99";
    EXPECT_EQ(CodingOf(text), TextCoding::kUtf8);
    std::string line;
    GetLine(InFile, line);
    EXPECT_EQ(line, "first line");
    EXPECT_EQ(InFile.buf_size, kIoBufferSize);
    EXPECT_EQ(CodingOf(text + std::string(50000, 'y') + "\x82"), TextCoding::kCodePage);
  }
}

TEST_F(DocumentCodingTest, TheEndOfTheDataAcrossTwoReads) {
  const std::string lines = std::string(kIoBufferSize - 1, 'x') + "\n";
  EXPECT_EQ(CodingOf(lines + "\x1a\xc3\xa9"), TextCoding::kCodePage);
  EXPECT_EQ(CodingOf(lines + "x\x1a\xc3\xa9"), TextCoding::kUtf8);
  EXPECT_EQ(CodingOf(std::string(kIoBufferSize, 'x') + "\x1a\xc3\xa9"), TextCoding::kUtf8);
}

TEST_F(DocumentCodingTest, AFailedReadEndsTheRun) {
  WriteFile(path, "caf\xc3\xa9\n");
  ASSERT_EQ(TryOpenWithIoBuffer(path), 0);
  AddFault({.call = "read", .error = EIO, .from_then_on = true});
  int code = 0;
  StdoutOf([&] { code = ExitCodeOf([&] { CodingOfFile(InFile); }); });
  EXPECT_EQ(code, kErrDiskRead);
}

}  // namespace
