#include "run/run_state.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <iterator>
#include <string>

#include "correction/correction.h"
#include "dictionary/check.h"
#include "dictionary/update.h"
#include "review/review.h"
#include "run/report.h"
#include "support/files/files.h"
#include "support/memory/heap.h"
#include "support/platform/syscalls.h"
#include "support/screen/console.h"
#include "testkit/fake_console.h"
#include "testkit/quiet_run.h"
#include "testkit/run_end.h"
#include "testkit/syscall_faults.h"
#include "testkit/temp_dir.h"
#include "words/scan.h"

namespace {

constexpr std::string_view kDocument = "The cat sat on teh mat.\r\nA dgo and a cta.\r\n";
constexpr std::string_view kDictionary = "a\nand\ncat\ndog\nmat\non\nroot\nsat\nthe\n";
// cta added, dgo corrected to the first suggestion, teh marked: every phase
// writes, and the correction reads the suggestions' files.
constexpr std::string_view kKeys = "AC\t\rMN";
// Every word ignored: nothing is written.
constexpr std::string_view kIgnoringKeys = "IIIN";

int OpenFileCount() {
  const std::filesystem::directory_iterator fds("/proc/self/fd");
  return static_cast<int>(std::distance(begin(fds), end(fds)));
}

class RunStateTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_.Enter(); }
  void TearDown() override {
    UseTestSyscalls();
    ResetRun();
  }

  // A whole run on the same files and keys, after fault has changed the
  // system calls: how it ended and what it wrote, the last screen, the report
  // and every file.
  static std::string RecordRun(std::string_view keys, void (*fault)() = nullptr) {
    WriteFile("letter.txt", kDocument);
    WriteFile("ORTHEX.DCT", kDictionary);
    // Backups of an earlier run, which this run's backups replace.
    WriteFile("letter.tx$", "an old backup\r\n");
    WriteFile("ORTHEX.DC$", "an old backup\n");
    StartQuietRun("letter.txt", "ORTHEX.DCT", std::string(keys));
    ThrowAtRunEnd();
    if (fault) fault();
    int code = -1;
    const std::string out = StdoutOf([&] {
      code = ExitCodeOf([] {
        ScanDocument();
        CheckDictionary();
        ReviewWords();
        CorrectDocument();
        UpdateDictionary();
      });
    });
    std::string record = "exit " + std::to_string(code) + ", keys left " +
                         std::to_string(KeysLeft()) + ", free heap " + std::to_string(MaxAvail()) +
                         "\n" + out;
    for (int y = 1; y <= kScreenRows; ++y) record += ScreenRow(y) + "\n";
    CloseScreen(false);
    if (code < 0) record += StdoutOf(WriteRunReport);
    for (const char* name : {"letter.txt", "letter.tx$", "ORTHEX.DCT", "ORTHEX.DC$"})
      record += std::string("== ") + name + "\n" + ReadFile(name);
    return record;
  }

  ScopedTempDir dir_;
};

// Runs that end halfway leave records, counts, a search, files and locks
// behind; after ResetRun a run goes exactly as the first did, and nothing is
// left open.
TEST_F(RunStateTest, ARunAfterResetRunGoesAsTheFirst) {
  const int files_open = OpenFileCount();
  const std::string ignoring = RecordRun(kIgnoringKeys);
  EXPECT_NE(ignoring.find("nothing to change"), std::string::npos) << ignoring;
  const std::string first = RecordRun(kKeys);
  ASSERT_NE(first.find("exit -1, keys left 0"), std::string::npos) << first;
  EXPECT_NE(first.find("letter.txt: 1 word corrected, 1 marked"), std::string::npos) << first;
  EXPECT_EQ(RecordRun(kKeys), first);
  EXPECT_EQ(RecordRun(kIgnoringKeys), ignoring) << "after a run that wrote both files";

  struct Case {
    const char* name;
    void (*fault)();
    const char* message;
  } cases[] = {
      // Every read fails but of the file the phase itself reads: the
      // suggestions'.
      {"a failed read of the suggestions",
       [] {
         FailCallsBy<&SyscallTable::read>(
             [](int fd, void*, size_t) { return fd == InFile.handle ? 0 : EIO; });
       },
       "Runtime error 100 at reading ORTHEX.DCT: Input/output error.\n"},
      // The correction's two syncs go through; the update's first fails,
      // halfway through the dictionary's rewrite.
      {"a failed sync of the dictionary",
       [] { AddFault({.call = "fsync", .nth = 3, .error = EIO, .from_then_on = true}); },
       "Runtime error 101 at writing to the disk ORTHEX.DCT: Input/output error.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string failed = RecordRun(kKeys, c.fault);
    EXPECT_NE(failed.find(c.message), std::string::npos) << failed;
    UseTestSyscalls();
    ResetRun();
    EXPECT_EQ(OpenFileCount(), files_open);
    EXPECT_EQ(RecordRun(kKeys), first);
  }
}

}  // namespace
