/*
 * Exercises the buffered text files InFile and OutFile and the helpers for names, renames and
 * folder syncs on real files in a temporary folder. A test assigns a name, opens or creates the
 * file, then moves bytes through the buffer between buf_pos and buf_end. Failures are injected
 * into the system calls, and ExitCodeOf and StdoutOf catch the end of the run and its message.
 * InFile, OutFile and the system call table are shared by the tests, so the fixture resets them
 * around each one.
 */
#include "support/files/files.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "support/platform/error_numbers.h"
#include "support/platform/signals.h"
#include "support/platform/syscalls.h"
#include "testkit/fake_console.h"
#include "testkit/run_end.h"
#include "testkit/syscall_faults.h"
#include "testkit/temp_dir.h"

namespace {

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseTestSyscalls();
    UseFakeConsole();
    folder.Enter();
  }
  void TearDown() override {
    ResetFiles();
    UseTestSyscalls();
  }
  ScopedTempDir folder;
  // Initialised from folder, so it has to stay declared after it: members are built in the order
  // of their declaration.
  const std::string dir = folder.path;
};

TEST_F(FilesTest, EofStopsAtAByte26AndLeavesItUnread) {
  WriteFile(dir + "/a", "x\x1ay");
  Assign(InFile, dir + "/a");
  OpenForReading(InFile);
  EXPECT_FALSE(Eof(InFile));
  // Stepping over the "x" by hand puts buf_pos on the 26. Eof is then asked twice, because a call
  // that consumed the 26 would find the "y" the second time and answer false.
  ++InFile.buf_pos;
  EXPECT_TRUE(Eof(InFile));
  EXPECT_TRUE(Eof(InFile));
  EXPECT_EQ(InFile.buffer[InFile.buf_pos], 0x1a);
}

// Another program may write to the document while the run reads it: what was
// there when it was opened is read, and a file cut short is no whole text.
TEST_F(FilesTest, AFileIsReadAsFarAsItsSizeWhenOpened) {
  const std::string name = dir + "/grows";
  WriteFile(name, std::string(300, 'a'));
  Assign(InFile, name);
  OpenForReading(InFile);
  WriteFile(name, std::string(600, 'b'));
  // Each pass of the loop counts the bytes buffered and moves buf_pos to buf_end, which makes the
  // next Eof refill. The file holds 600 bytes by now, but the sum has to stop at the 300 it had
  // when opened.
  size_t read = 0;
  while (!Eof(InFile)) read += InFile.buf_end - std::exchange(InFile.buf_pos, InFile.buf_end);
  EXPECT_EQ(read, 300u);

  WriteFile(name, std::string(300, 'a'));
  OpenForReading(InFile);
  // The file was 300 bytes long when opened and now ends at 100. The missing 200 have to end the
  // run as a read error, not pass for a normal end of the file.
  ASSERT_EQ(truncate(name.c_str(), 100), 0);
  EXPECT_EQ(ExitCodeOf([] {
              while (!Eof(InFile)) InFile.buf_pos = InFile.buf_end;
            }),
            kErrDiskRead);
}

TEST_F(FilesTest, EmptyFileIsAtEof) {
  WriteFile(dir + "/e", "");
  Assign(InFile, dir + "/e");
  OpenForReading(InFile);
  EXPECT_TRUE(Eof(InFile));
}

TEST_F(FilesTest, WrittenBytesComeOutWholeThroughAnyBuffer) {
  // The three writes make 14 bytes. A buffer of 1 or 3 has to be emptied in the middle of
  // "first\r\n", while one of 128 can hold everything until Close, so both ways out to the file
  // are covered.
  for (uint16_t size : {uint16_t{1}, uint16_t{3}, uint16_t{128}, kIoBufferSize}) {
    std::string path = dir + "/out" + std::to_string(size);
    Assign(OutFile, path);
    CreateNew(OutFile, OutFile.name, {0640, getuid(), getgid()});
    SetTextBuf(OutFile, IoBuffer, size);
    Write(OutFile, "first\r\n");
    Write(OutFile, "sec");
    Write(OutFile, "ond\n");
    Close(OutFile);
    EXPECT_EQ(ReadFile(path), "first\r\nsecond\n");
    struct stat st;
    stat(path.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
  }
}

TEST_F(FilesTest, CreateNeverTruncatesAnExistingFile) {
  WriteFile(dir + "/keep", "precious");
  Assign(OutFile, dir + "/keep");
  // The refusal carries the access denied number, the one that EEXIST maps to in the errno table
  // further down.
  EXPECT_EQ(ExitCodeOf([] {
              CreateNew(OutFile, OutFile.name, {0644, getuid(), getgid()});
            }),
            kErrAccessDenied);
  EXPECT_EQ(ReadFile(dir + "/keep"), "precious");
}

TEST_F(FilesTest, RenameNeverReplaces) {
  WriteFile(dir + "/a", "a");
  WriteFile(dir + "/b", "b");
  // StdoutOf returns just the text, so the exit code has to be checked inside the function it
  // runs.
  std::string out = StdoutOf(
      [&] { EXPECT_EQ(ExitCodeOf([&] { Rename(dir + "/a", dir + "/b"); }), kErrAccessDenied); });
  EXPECT_EQ(ReadFile(dir + "/a"), "a");
  EXPECT_EQ(ReadFile(dir + "/b"), "b");
  EXPECT_NE(out.find("Runtime error 5 at renaming " + dir + "/a to " + dir + "/b"),
            std::string::npos);
  Rename(dir + "/a", dir + "/c");
  EXPECT_EQ(ReadFile(dir + "/c"), "a");
  EXPECT_FALSE(FileExists(dir + "/a"));
}

TEST_F(FilesTest, OpenErrorsMapOntoErrorNumbers) {
  WriteFile(dir + "/f", "");
  struct Case {
    const char* name;
    std::string path;
    int code;
  } cases[] = {
      {"missing file", dir + "/none", kErrFileNotFound},
      {"missing folder", dir + "/none/x", kErrFileNotFound},
      {"file used as folder", dir + "/f/x", kErrPathNotFound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Assign(InFile, c.path);
    EXPECT_EQ(TryOpenForReading(InFile), c.code);
  }
}

TEST_F(FilesTest, ErrnoValuesMapOntoErrorNumbers) {
  struct Case {
    int err;
    // Picks the number for an error that does not tell the direction: EIO becomes 100 on the read
    // side and 101 on the write side.
    bool read_side;
    int code;
  } cases[] = {
      {ENOENT, true, 2},    {ENOTDIR, true, 3},  {EMFILE, true, 4}, {EACCES, false, 5},
      {EROFS, false, 5},    {EEXIST, false, 5},  {EIO, true, 100},  {EIO, false, 101},
      {ENOSPC, false, 101}, {EBADF, false, 103},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.err);
    // Set right before the call, since library code run in between, such as the trace above, may
    // change errno.
    errno = c.err;
    EXPECT_EQ(LastErrorNumber(c.read_side), c.code);
  }
}

TEST_F(FilesTest, FailedWritesEndTheRunWithError101) {
  const Fault full_disk = {.call = "write", .error = ENOSPC, .from_then_on = true};
  // A write that reports no error but takes no bytes has to count as a failure too: retrying it
  // would never get any further.
  const Fault writes_nothing = {
      .call = "write", .from_then_on = true, .kind = FaultKind::kNoneDone};
  for (const Fault& fault : {full_disk, writes_nothing}) {
    std::string path = dir + "/full";
    // CreateNew refuses a name that exists, and the first pass leaves its file behind. On that
    // first pass there is nothing to remove, and the failure is ignored.
    unlink(path.c_str());
    Assign(OutFile, path);
    CreateNew(OutFile, OutFile.name, {0644, getuid(), getgid()});
    AddFault(fault);
    // Not wrapped in ExitCodeOf: these eight bytes are expected to wait in the buffer, so that the
    // failing write comes in Close.
    Write(OutFile, "buffered");
    std::string out =
        StdoutOf([] { EXPECT_EQ(ExitCodeOf([] { Close(OutFile); }), kErrDiskWrite); });
    EXPECT_NE(out.find("Runtime error 101 at writing " + path), std::string::npos) << out;
    UseTestSyscalls();
  }
}

// FolderPart keeps the slash, so that putting the last part after it gives the name again.
// FolderOf gives a folder that can be opened: "." where there is no slash, "/" for the root, and
// otherwise the part less one slash, so "dir//name" gives "dir/".
TEST_F(FilesTest, NamesSplitAtTheirLastSlash) {
  struct Case {
    const char* name;
    const char* part;
    const char* folder;
  };
  const Case cases[] = {
      {"name", "", "."},           {"dir/name", "dir/", "dir"},    {"/name", "/", "/"},
      {"a/b/name", "a/b/", "a/b"}, {"dir//name", "dir//", "dir/"}, {"dir/", "dir/", "dir"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FolderPart(c.name), c.part);
    EXPECT_EQ(FolderOf(c.name), c.folder);
  }
}

// The close after a failed fsync of the folder may leave errno another: the
// message gives the fsync's error.
TEST_F(FilesTest, AFolderThatCannotBeSyncedIsReportedByItsOwnError) {
  AddFault({.call = "fsync", .error = EIO, .from_then_on = true});
  AddFault(
      {.call = "close", .error = ENOENT, .from_then_on = true, .kind = FaultKind::kMadeButFails});
  const std::string path = dir + "/doc.txt";
  std::string out =
      StdoutOf([&] { EXPECT_EQ(ExitCodeOf([&] { SyncFolderOf(path); }), kErrDiskWrite); });
  EXPECT_NE(out.find("Runtime error 101 at writing to the disk " + path + ": " + strerror(EIO)),
            std::string::npos)
      << out;
}

TEST_F(FilesTest, FailedOpenEndsTheRunThroughTheCheck) {
  // The fault has to last, as open is called twice: TryOpenForReading hands the number back to its
  // caller, and OpenForReading ends the run with the same one.
  AddFault({.call = "open", .error = EIO, .from_then_on = true});
  Assign(InFile, dir + "/x");
  EXPECT_EQ(TryOpenForReading(InFile), kErrDiskRead);
  EXPECT_EQ(ExitCodeOf([] { OpenForReading(InFile); }), kErrDiskRead);
}

// Whatever stands under the name, opening it never waits, and what is not a
// regular file is refused with a message that says so.
TEST_F(FilesTest, OpenRefusesWhatIsNotARegularFile) {
  // No writer ever opens this FIFO, so a plain blocking open for reading would hang the test. The
  // folder and /dev/zero can both be opened for reading, so a successful open is not enough to
  // accept a name.
  ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0600), 0);
  mkdir((dir + "/folder").c_str(), 0700);
  for (std::string path : {dir + "/fifo", dir + "/folder", std::string("/dev/zero")}) {
    SCOPED_TRACE(path);
    Assign(InFile, path);
    EXPECT_EQ(TryOpenForReading(InFile), kErrAccessDenied);
    std::string out =
        StdoutOf([] { EXPECT_EQ(ExitCodeOf([] { OpenForReading(InFile); }), kErrAccessDenied); });
    EXPECT_EQ(out, "Runtime error 5 at opening " + path + ": not a regular file.\n");
    EXPECT_EQ(InFile.mode, FileMode::kClosed);
  }
}

// Between any two reads of a file, however long, an interrupt ends the run.
TEST_F(FilesTest, PendingInterruptEndsALongRead) {
  WriteFile(dir + "/long", std::string(1000, 'x'));
  Assign(InFile, dir + "/long");
  OpenForReading(InFile);
  FillBuffer(InFile);
  NoteInterrupt(SIGTERM);
  // The signal is added to 256, which keeps it apart from ordinary exit codes of 0 to 255: SIGTERM
  // is 15 on Linux, so 271.
  EXPECT_EQ(ExitCodeOf([] { FillBuffer(InFile); }), 256 + SIGTERM);
  // TearDown does not call ResetSignals, so the test that notes an interrupt clears it here.
  ResetSignals();
}

}  // namespace
