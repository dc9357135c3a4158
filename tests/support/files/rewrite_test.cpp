#include "support/files/rewrite.h"

#include <acl/libacl.h>
#include <errno.h>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/acl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/files/files.h"
#include "support/platform/signals.h"
#include "support/platform/syscalls.h"
#include "testkit/run_end.h"
#include "testkit/syscall_faults.h"
#include "testkit/temp_dir.h"

using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

mode_t ModeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

std::string Stdout;

// Long enough for many refills of the backup's buffer and for more than one
// write of IoBuffer.
std::string OriginalText() {
  std::string text;
  for (int i = 1; i <= 1500; i++) text += "line " + std::to_string(i) + " of the letter\n";
  return text;
}

std::string Upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return u;
}

// Copies what is left of the backup's buffered text, refilling it as Eof
// does, in capitals.
void CopyInCapitals() {
  while (!Eof(InFile)) {
    const std::string_view rest = BufferedRest(InFile);
    Write(OutFile, Upper(rest));
    ReadBufferedUpTo(InFile, rest.data() + rest.size());
  }
}

// The rewrite as a phase does it: the backup read through, the file written
// again, here in capitals.
void RewriteInCapitals(const std::string& target, const std::string& backup) {
  BeginRewrite(target, backup);
  CopyInCapitals();
  ASSERT_TRUE(FinishRewrite());
}

class RewriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseTestSyscalls();
    ResetFiles();
    target = File("LETTER.TXT");
    backup = File("LETTER.TX$");
    PlaceFiles();
  }
  void TearDown() override {
    Sys = RealSyscalls;
    ResetFiles();
    HoldInterrupts(false);
  }

  // The document, and an old backup that the rewrite replaces. The faults of
  // the case before go first: they may hold its locals.
  void PlaceFiles() {
    ClearFaults();
    unlink(target.c_str());
    unlink(backup.c_str());
    unlink(NewTextName(target).c_str());
    unlink(OldTextName(target).c_str());
    unlink(InPlaceTextName(target).c_str());
    WriteFile(target, original);
    chmod(target.c_str(), 0640);
    WriteFile(backup, "an old backup\n");
    ResetRewrites();
    CountCalls();
    Stdout.clear();
  }

  // Runs fn, which may end the run, keeping what it wrote in Stdout; returns
  // the exit code, or -1 when fn returned.
  static int ExitCodeWithStdout(const std::function<void()>& fn) {
    int code = -1;
    Stdout = StdoutOf([&] { code = ExitCodeOf(fn); });
    return code;
  }

  // A rewrite in capitals during which another program saves "changed\n" the
  // given way: nothing replaces the name, and orx's text is kept beside it.
  // Returns the name it is kept under.
  static std::string KeepBesideAnotherSave(const std::string& name, const std::string& backup,
                                           void (*save)(const std::string&, const std::string&)) {
    std::string kept;
    EXPECT_EQ(ExitCodeWithStdout([&] {
                BeginRewrite(name, backup);
                CopyInCapitals();
                save(name, "changed\n");
                ASSERT_FALSE(FinishRewrite());
                kept = KeepNewTextBeside();
              }),
              -1)
        << Stdout;
    return kept;
  }

  int Rewrite() {
    return ExitCodeWithStdout([&] { RewriteInCapitals(target, backup); });
  }

  std::string Rewritten() { return Upper(original); }

  // Rewrites once without hard links, so that the new text is written in
  // place, and counts that write's calls of the name given; then puts the
  // files back with the links failing again.
  void CountCallsOfAWriteInPlace(const char* call, int& count) {
    AddFault({.call = "link", .error = EPERM, .from_then_on = true});
    ASSERT_EQ(Rewrite(), -1);
    count = CallsOf(call);
    PlaceFiles();
    AddFault({.call = "link", .error = EPERM, .from_then_on = true});
  }

  // A write in place whose copy of the new text over the file fails, and so
  // does the copy of the original back: the run ends with 101.
  void LeaveAWriteInPlaceUnfinished() {
    int writes = 0;
    ASSERT_NO_FATAL_FAILURE(CountCallsOfAWriteInPlace("write", writes));
    // The last two writes copy the new text over the file.
    AddFault({.call = "write", .nth = writes - 1, .error = ENOSPC, .from_then_on = true});
    EXPECT_EQ(Rewrite(), 101);
  }

  std::string File(std::string_view name) const { return folder.File(name); }

  ScopedTempDir folder;
  const std::string dir = folder.path;
  std::string target, backup;
  const std::string original = OriginalText();
};

TEST(BackupNameTest, LastCharacterBecomesDollar) {
  struct Case {
    const char* name;
    const char* backup;
  } cases[] = {
      {"LETTER.TXT", "LETTER.TX$"}, {"README", "READM$"}, {"dir/ORTHEX.DCT", "dir/ORTHEX.DC$"},
      {"NOTES.TX$", "NOTES.TX$$"},  {"A$$", "A$$$"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BackupName(c.name), c.backup);
  }
}

TEST_F(RewriteTest, TargetIsTheNameUnlessItIsALink) {
  std::string real_dir = File("real");
  mkdir(real_dir.c_str(), 0755);
  WriteFile(real_dir + "/TEXT", "x");
  ASSERT_EQ(symlink("real", File("linked").c_str()), 0);
  ASSERT_EQ(symlink("real/TEXT", File("LINK").c_str()), 0);
  char* resolved = realpath((real_dir + "/TEXT").c_str(), nullptr);
  std::string real_text = resolved;
  free(resolved);

  EXPECT_EQ(RewriteTarget(target), target);
  EXPECT_EQ(RewriteTarget(File("linked/TEXT")), File("linked/TEXT"));
  EXPECT_EQ(RewriteTarget(File("LINK")), real_text);
  EXPECT_EQ(RewriteTarget(File("MISSING")), File("MISSING"));
}

TEST_F(RewriteTest, KeepsTheOriginalAsBackupAndItsPermissions) {
  for (mode_t mode : {0600, 0640, 0604, 0666}) {
    SCOPED_TRACE(mode);
    PlaceFiles();
    chmod(target.c_str(), mode);
    EXPECT_EQ(Rewrite(), -1);
    EXPECT_EQ(ReadFile(target), Rewritten());
    EXPECT_EQ(ReadFile(backup), original);
    EXPECT_EQ(ModeOf(target), mode);
    // The new text, then the folder that holds its name.
    EXPECT_EQ(CallsOf("fsync"), 2);
    EXPECT_FALSE(FileExists(NewTextName(target)));
  }
}

// Root rewriting another user's file leaves it that user's, as it was.
TEST_F(RewriteTest, KeepsTheOriginalsOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may give a file away";
  PlaceFiles();
  ASSERT_EQ(chown(target.c_str(), 65534, 65534), 0);
  chmod(target.c_str(), 0600);
  EXPECT_EQ(Rewrite(), -1);
  struct stat st;
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(RewriteTest, NameEndingInDollarKeepsItself) {
  std::string name = File("NOTES.TX$");
  WriteFile(name, original);
  WriteFile(name + "$", "an old backup\n");
  EXPECT_EQ(ExitCodeWithStdout([&] { RewriteInCapitals(name, BackupName(name)); }), -1);
  EXPECT_EQ(ReadFile(name), Rewritten());
  EXPECT_EQ(ReadFile(name + "$"), original);
}

TEST_F(RewriteTest, LaterBackupNeverReplacesAFileThisRunMade) {
  ASSERT_EQ(Rewrite(), -1);
  // The same file again (a document that is the dictionary) and another file
  // whose backup name is the one just made both take one more "$".
  EXPECT_EQ(BackupName(File("LETTER.TXU")), backup + "$");
  std::string second = BackupName(target);
  EXPECT_EQ(second, backup + "$");
  EXPECT_EQ(ExitCodeWithStdout([&] { RewriteInCapitals(target, second); }), -1);
  EXPECT_EQ(ReadFile(backup), original);
  EXPECT_EQ(ReadFile(second), Rewritten());
}

TEST_F(RewriteTest, InterruptTakesEffectOnceTheFileIsComplete) {
  int code = ExitCodeWithStdout([&] {
    BeginRewrite(target, backup);
    NoteInterrupt(SIGINT);
    CheckInterrupt();
    CopyInCapitals();
    ASSERT_TRUE(FinishRewrite());
  });
  NoteInterrupt(0);
  EXPECT_EQ(code, 256 + SIGINT);
  EXPECT_EQ(ReadFile(target), Rewritten());
  EXPECT_EQ(ReadFile(backup), original);
}

// Every call of every step fails in turn, once and from then on, on a file
// system with hard links and on one without: the run ends with the error and
// a message that says what failed, or finishes where the call was not needed;
// either way the name holds the whole original, or the whole new text with
// the original kept as the backup, and no new text is left beside it.
TEST_F(RewriteTest, AnyFailingCallLeavesAWholeText) {
  struct Case {
    const char* name;
    std::string_view call;
    int error;
    bool short_write;
    int code;
    const char* what;
  } cases[] = {
      {"write check", "access", EACCES, false, 5, "rewriting"},
      {"link to the old text", "link", EACCES, false, 5, "renaming"},
      {"swap of the new text", "rename_exchange", EACCES, false, 5, "putting the new text in"},
      {"rename to the backup or to the name", "rename", EACCES, false, 5, "renaming"},
      {"open or create", "open", EACCES, false, 5, "LETTER.TX"},
      {"stat", "fstat", EIO, false, 100, "LETTER.TX"},
      {"read", "read", EIO, false, 100, "reading"},
      {"full disk", "write", ENOSPC, false, 101, "writing"},
      {"short write, then full disk", "write", ENOSPC, true, 101, "writing"},
      {"fsync", "fsync", EIO, false, 101, "writing to the disk"},
      {"close", "close", ENOSPC, false, 101, "closing"},
  };
  for (bool hard_links : {true, false}) {
    auto place_file_system = [&] {
      PlaceFiles();
      if (!hard_links) AddFault({.call = "link", .error = EPERM, .from_then_on = true});
    };
    for (const Case& c : cases) {
      place_file_system();
      ASSERT_EQ(Rewrite(), -1) << c.name;
      int calls = CallsOf(c.call);
      // The original is kept by a link and the new text swapped in, or both
      // renamed where there are no links.
      if (!hard_links && (c.call == "link" || c.call == "rename_exchange")) continue;
      ASSERT_GT(calls, 0) << c.name;
      int errors = 0;
      for (int nth = 1; nth <= calls; nth++) {
        for (bool every_time : {false, true}) {
          if (c.short_write && !every_time) continue;  // the rest is written by the next call
          SCOPED_TRACE(std::string(c.name) + " at call " + std::to_string(nth) +
                       (every_time ? " and after" : "") + (hard_links ? "" : ", no hard links"));
          place_file_system();
          if (c.short_write) {
            AddFault({.call = c.call, .nth = nth, .kind = FaultKind::kHalfDone});
            AddFault({.call = c.call, .nth = nth + 1, .error = c.error, .from_then_on = true});
          } else {
            AddFault({.call = c.call, .nth = nth, .error = c.error, .from_then_on = every_time});
          }
          int code = Rewrite();
          if (code != -1) {
            errors++;
            EXPECT_EQ(code, c.code);
            EXPECT_THAT(Stdout, StartsWith("Runtime error " + std::to_string(c.code) + " at "));
            // Without hard links the file is copied, and the messages say so.
            EXPECT_THAT(Stdout, HasSubstr(hard_links ? c.what : "LETTER.TX"));
            EXPECT_THAT(Stdout, HasSubstr("LETTER.TX"));
          }
          std::string held = ReadFile(target);
          const std::string in_place_text = InPlaceTextName(target);
          // A write in place that failed, and whose copy back failed too,
          // leaves both texts whole for the next run, which finishes it.
          if (FileExists(in_place_text)) {
            EXPECT_THAT(Stdout, HasSubstr("is kept whole in " + backup));
            EXPECT_EQ(ReadFile(backup), original);
            EXPECT_EQ(ReadFile(in_place_text), Rewritten());
          } else if (code == -1 || held != original) {
            EXPECT_EQ(held, Rewritten());
            // Where even the backup could not be given its name, the message
            // says where the original is, and the next run names it so.
            const std::string old_text = OldTextName(target);
            if (FileExists(old_text)) {
              EXPECT_THAT(Stdout, HasSubstr("is kept whole in " + old_text));
            }
            EXPECT_EQ(ReadFile(FileExists(old_text) ? old_text : backup), original);
          }
          EXPECT_FALSE(FileExists(NewTextName(target)));
          if (HasFailure()) return;
        }
      }
      EXPECT_GT(errors, 0) << c.name;
    }
  }
}

// Without hard links the original is copied whole to the backup and the new
// text written over the file itself. When that write fails, and so does the
// copy of the original back, the message says where each text is, and the
// next run finishes the write.
TEST_F(RewriteTest, AWriteInPlaceThatFailsIsFinishedByTheNextRun) {
  ASSERT_NO_FATAL_FAILURE(LeaveAWriteInPlaceUnfinished());
  EXPECT_THAT(Stdout, HasSubstr("the original " + target + " is kept whole in " + backup +
                                ", the new text in " + InPlaceTextName(target)));
  EXPECT_EQ(ReadFile(backup), original);
  EXPECT_EQ(ReadFile(InPlaceTextName(target)), Rewritten());
  ClearFaults();
  ResetRewrites();
  ASSERT_TRUE(ClaimDocument(target));
  EXPECT_EQ(ReadFile(target), Rewritten());
  EXPECT_FALSE(FileExists(InPlaceTextName(target)));
  ASSERT_EQ(LeftoverNotes().size(), 1u);
  EXPECT_THAT(LeftoverNotes()[0], HasSubstr("the original is kept in " + backup));
}

// A file saved by someone else after a write in place was left unfinished
// keeps what they saved: the next run does not write over it, and keeps the
// unfinished run's text beside it, saying so.
TEST_F(RewriteTest, AFileSavedAfterAnUnfinishedWriteInPlaceKeepsTheSave) {
  ASSERT_NO_FATAL_FAILURE(LeaveAWriteInPlaceUnfinished());
  ClearFaults();
  ASSERT_TRUE(ReadFile(InPlaceTextName(target)) == Rewritten());
  WriteFile(target, original + "an hour of the user's own edits\n");
  ResetRewrites();
  ASSERT_TRUE(ClaimDocument(target));
  EXPECT_EQ(ReadFile(target), original + "an hour of the user's own edits\n");
  EXPECT_EQ(ReadFile(target + ".orx"), Rewritten());
  EXPECT_EQ(ReadFile(backup), original);
  EXPECT_FALSE(FileExists(InPlaceTextName(target)));
  ASSERT_EQ(LeftoverNotes().size(), 1u);
  EXPECT_THAT(LeftoverNotes()[0],
              HasSubstr("it stays as it is, and that run's text is kept in " + target + ".orx"));
}

// Killed at any call of a write in place that makes the file shorter, the
// next run that takes the file finds the whole original under its name, or
// finishes the write, cut after the new text, the original whole in the
// backup.
TEST_F(RewriteTest, KilledDuringAShorterWriteInPlaceTheNextRunLosesNothing) {
  const std::string shorter = "A SHORTER TEXT\n";
  auto rewrite = [&] {
    AddFault({.call = "link", .error = EPERM, .from_then_on = true});
    BeginRewrite(target, backup);
    Write(OutFile, shorter);
    EXPECT_TRUE(FinishRewrite());
  };
  auto next_run = [&](int nth) {
    SCOPED_TRACE("killed at call " + std::to_string(nth));
    ResetRewrites();
    EXPECT_TRUE(ClaimDocument(target));
    const std::string held = ReadFile(target);
    EXPECT_TRUE(held == original || held == shorter) << held.size() << " bytes";
    const std::string kept = ReadFile(backup);
    if (held == shorter) {
      EXPECT_EQ(kept, original);
    } else {
      // A copy of the original cut short by the kill is no backup, and the
      // old backup stays until a whole one takes its place.
      EXPECT_TRUE(kept == original || kept == "an old backup\n") << kept.size() << " bytes";
    }
    EXPECT_FALSE(FileExists(InPlaceTextName(target)));
    EXPECT_FALSE(FileExists(NewTextName(target)));
    EXPECT_FALSE(FileExists(OldTextName(target)));
    ResetRewrites();
    return !HasFailure();
  };
  EXPECT_GT(KillAtEveryCall([&] { PlaceFiles(); }, rewrite, next_run), 10);
}

void TakeDocument(const std::string& name) {
  ClaimDocument(name);
}

// What a killed run left beside a file is removed by the next run that takes
// the document or looks at the dictionary, but not while another run holds
// the file: then it is that run's new text. The document itself is never
// removed, even when it has the name of the dictionary's new text.
TEST_F(RewriteTest, NextRunRemovesTheNewTextAKilledRunLeft) {
  struct Case {
    const char* name;
    void (*take)(const std::string&);  // as the next run's start-up does
    bool held_elsewhere;
  } cases[] = {
      {"document", TakeDocument, false},
      {"dictionary", ClearLeftovers, false},
      {"document another run holds", TakeDocument, true},
      {"dictionary another run holds", ClearLeftovers, true},
  };
  const std::string left = NewTextName(target);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlaceFiles();
    WriteFile(left, "half a new text");
    int other_run = open(target.c_str(), O_RDONLY);
    if (c.held_elsewhere) flock(other_run, LOCK_EX | LOCK_NB);
    ExitCodeWithStdout([&] { c.take(target); });
    close(other_run);
    EXPECT_EQ(FileExists(left), c.held_elsewhere);
    EXPECT_EQ(ReadFile(target), original);
  }
  PlaceFiles();
  WriteFile(left, "the user's own text");
  EXPECT_TRUE(ClaimDocument(left));
  ClearLeftovers(target);
  EXPECT_EQ(ReadFile(left), "the user's own text");
  // The same file as another run's document.
  ResetRewrites();
  int other_run = open(left.c_str(), O_RDONLY);
  ASSERT_EQ(flock(other_run, LOCK_EX | LOCK_NB), 0);
  EXPECT_TRUE(ClaimDocument(target));
  close(other_run);
  EXPECT_EQ(ReadFile(left), "the user's own text");
}

// Another run starting at the same moment holds the file only while it clears
// the leftovers beside it, taking it for its dictionary.
TEST_F(RewriteTest, ADocumentHeldOnlyForAMomentIsClaimed) {
  static int other_run;
  other_run = open(target.c_str(), O_RDONLY);
  ASSERT_EQ(flock(other_run, LOCK_EX | LOCK_NB), 0);
  SetLockWaitHooks({nullptr, [](int32_t) { close(other_run); }});
  EXPECT_TRUE(ClaimDocument(target));
}

TEST_F(RewriteTest, DocumentAnotherRunIsUsingIsRefusedBeforeAnythingIsTouched) {
  WriteFile(NewTextName(target), "the other run's new text");
  int other_run = open(target.c_str(), O_RDONLY);
  ASSERT_EQ(flock(other_run, LOCK_EX | LOCK_NB), 0);
  EXPECT_FALSE(ClaimDocument(target));
  close(other_run);
  EXPECT_EQ(ReadFile(NewTextName(target)), "the other run's new text");
  EXPECT_EQ(ReadFile(target), original);
  EXPECT_EQ(ReadFile(backup), "an old backup\n");
}

// A folder deeper than a path can name, entered one level at a time, and
// removed the same way.
struct DeepFolder {
  static constexpr int kLevels = 24;
  const std::string level = std::string(200, 'd');
  explicit DeepFolder(const std::string& top) {
    EXPECT_EQ(chdir(top.c_str()), 0);
    for (int i = 0; i < kLevels; i++) {
      EXPECT_EQ(mkdir(level.c_str(), 0700), 0);
      EXPECT_EQ(chdir(level.c_str()), 0);
    }
  }
  ~DeepFolder() {
    for (const char* name : {"ORTHEX.DCT", "ORTHEX.DC$", "ORTHEX.DC$$", "NOTE.TXT"}) unlink(name);
    for (int i = 0; i < kLevels; i++) {
      EXPECT_EQ(chdir(".."), 0);
      rmdir(level.c_str());
    }
  }
};

// A document named as the dictionary's backup, or reached under a second name
// of that file, in any folder: the dictionary's backup takes one more "$", and
// the document stays as it was.
TEST_F(RewriteTest, DictionaryBackupNeverReplacesTheDocument) {
  struct Case {
    const char* name;
    bool deep;
    const char* document;
  } cases[] = {
      {"document named as the backup", false, "ORTHEX.DC$"},
      {"the same in a folder deeper than a path can name", true, "ORTHEX.DC$"},
      {"the backup's file under a second name", false, "NOTE.TXT"},
  };
  folder.Enter();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetRewrites();
    {
      std::optional<DeepFolder> deep;
      if (c.deep) deep.emplace(dir);
      WriteFile("ORTHEX.DCT", original);
      WriteFile("ORTHEX.DC$", "the user's note\n");
      unlink("NOTE.TXT");
      link("ORTHEX.DC$", "NOTE.TXT");
      ClaimDocument(c.document);
      std::string backup_name = BackupName("ORTHEX.DCT");
      EXPECT_EQ(backup_name, "ORTHEX.DC$$");
      EXPECT_EQ(ExitCodeWithStdout([&] { RewriteInCapitals("ORTHEX.DCT", backup_name); }), -1);
      EXPECT_EQ(ReadFile("ORTHEX.DC$"), "the user's note\n");
      EXPECT_EQ(ReadFile("ORTHEX.DC$$"), original);
    }
  }
}

// The check before the work that leads to a rewrite names what stands in the way.
TEST_F(RewriteTest, WhyNotRewritableNamesTheFileOrItsFolder) {
  struct Case {
    const char* name;
    int failing_access;  // 0: none
    int error;
    std::string why;
  } cases[] = {
      {"rewritable", 0, 0, ""},
      {"read-only file", 1, EACCES, "you may not write to it (Permission denied)"},
      {"folder of no new files", 2, EACCES,
       "you may not make files in its folder (Permission denied)"},
      {"read-only file system", 2, EROFS,
       "you may not make files in its folder (Read-only file system)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlaceFiles();
    if (c.failing_access) AddFault({.call = "access", .nth = c.failing_access, .error = c.error});
    EXPECT_EQ(WhyNotRewritable(target), c.why);
    EXPECT_EQ(ReadFile(target), original);
  }
  EXPECT_EQ(WhyNotRewritable("NOT-HERE"), "you may not write to it (No such file or directory)");
}

TEST_F(RewriteTest, MayCreateOnlyANewFileInAFolderThatAllowsIt) {
  EXPECT_TRUE(MayCreate(File("NEW.DCT")));
  EXPECT_TRUE(MayCreate(File("no-folder/nor-this/NEW.DCT")));
  EXPECT_FALSE(MayCreate(target));
  EXPECT_FALSE(MayCreate(target + "/NEW.DCT"));
  PlaceFiles();
  AddFault({.call = "access", .nth = 2, .error = EACCES});
  EXPECT_FALSE(MayCreate(File("NEW.DCT")));
}

void WriteNewText() {
  Write(OutFile, "teh\r\n");
}

// A new file is made with the folders it needs, for the user alone.
TEST_F(RewriteTest, NewFileIsMadeWithItsFolders) {
  const std::string made = File("a/b/NEW.DCT");
  EXPECT_EQ(ExitCodeWithStdout([&] {
              BeginNewFile(made);
              WriteNewText();
              ASSERT_TRUE(FinishRewrite());
            }),
            -1);
  EXPECT_EQ(ReadFile(made), "teh\r\n");
  EXPECT_EQ(ModeOf(made), 0644u);
  EXPECT_EQ(ModeOf(File("a")), 0700u);
  EXPECT_FALSE(FileExists(NewTextName(made)));
}

// Every call of making a new file fails in turn: the run ends with the error
// and leaves no partial file, nor a partial new text.
TEST_F(RewriteTest, AnyFailingCallOfANewFileLeavesNoPartialFile) {
  const std::string made = File("a/NEW.DCT");
  for (std::string_view call : {"mkdir", "open", "fchmod", "write", "fsync", "close"}) {
    for (int nth = 1;; nth++) {
      SCOPED_TRACE(std::string(call) + " call " + std::to_string(nth));
      PlaceFiles();
      unlink(made.c_str());
      rmdir(File("a").c_str());
      AddFault({.call = call, .nth = nth, .error = EIO, .from_then_on = true});
      int code = ExitCodeWithStdout([&] {
        BeginNewFile(made);
        WriteNewText();
        ASSERT_TRUE(FinishRewrite());
      });
      if (code == -1) break;
      EXPECT_THAT(Stdout, StartsWith("Runtime error " + std::to_string(code) + " at "));
      // Once in place, after the work is done, the file is whole.
      if (FileExists(made)) {
        EXPECT_EQ(ReadFile(made), "teh\r\n");
      }
      EXPECT_FALSE(FileExists(NewTextName(made)));
      if (HasFailure()) return;
    }
  }
}

// Root writes anywhere, so these run the rewrite as an ordinary user.
TEST_F(RewriteTest, FileTheUserMayNotWriteIsNotTouched) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
  struct Case {
    const char* name;
    mode_t file_mode;
    mode_t dir_mode;
  } cases[] = {
      {"read-only file", 0644, 0777},
      {"file in a directory the user may not write", 0666, 0755},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlaceFiles();
    chmod(target.c_str(), c.file_mode);
    chmod(dir.c_str(), c.dir_mode);
    pid_t child = fork();
    if (child == 0) {
      if (setuid(65534) != 0) _exit(90);
      int code = Rewrite();
      bool named = Stdout.find("LETTER.TX") != std::string::npos;
      _exit(named ? code : 91);
    }
    int status = 0;
    waitpid(child, &status, 0);
    chmod(dir.c_str(), 0700);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 5);
    EXPECT_EQ(ReadFile(target), original);
    EXPECT_EQ(ReadFile(backup), "an old backup\n");
  }
}

}  // namespace

namespace {

// Another program's save of the file: written over the file itself, as an
// editor that keeps the file's identity does, or written beside it and
// renamed over it.
void SaveInPlace(const std::string& name, const std::string& text) {
  int fd = open(name.c_str(), O_WRONLY | O_TRUNC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  close(fd);
}

void SaveByRename(const std::string& name, const std::string& text) {
  const std::string beside = name + ".swp";
  WriteFile(beside, text);
  ASSERT_EQ(rename(beside.c_str(), name.c_str()), 0);
}

}  // namespace

// Another program saves the file, in place or by a rename, before each call
// of the rewrite in turn. Whatever the moment, no text of either side is lost
// and the end says where each is: the rewrite that took the other program's
// text reads it whole and keeps it as the backup; one that read the original
// leaves the other program's text under the name and keeps its own beside it;
// the only text that goes is one a later save replaced, as any save replaces
// the one before. Where the rewrite was already whole under the name, the
// original is the backup.
TEST_F(RewriteTest, AnotherProgramsSaveAtAnyMomentIsNeverReplaced) {
  const std::string other = "the other program's text\n";
  for (bool by_rename : {false, true}) {
    int saves = 0;
    for (int at = 1;; at++) {
      SCOPED_TRACE(std::string(by_rename ? "saved by a rename" : "saved in place") +
                   " before call " + std::to_string(at));
      PlaceFiles();
      bool saved = false;
      AddFault(
          {.call = kAnyFileCall, .nth = at, .kind = FaultKind::kOnlyMeanwhile, .meanwhile = [&] {
             saved = true;
             by_rename ? SaveByRename(target, other) : SaveInPlace(target, other);
           }});
      bool replaced = false;
      std::string kept;
      int code = ExitCodeWithStdout([&] {
        BeginRewrite(target, backup);
        CopyInCapitals();
        replaced = FinishRewrite();
        if (!replaced) kept = KeepNewTextBeside();
      });
      ClearFaults();  // the other program saves during the rewrite only
      if (!saved) break;
      ++saves;
      ASSERT_EQ(code, -1) << Stdout;
      EXPECT_EQ(ReadFile(target), replaced && ReadFile(backup) == other ? Upper(other) : other);
      if (replaced) {
        EXPECT_THAT(ReadFile(backup), ::testing::AnyOf(original, other));
      } else {
        EXPECT_EQ(kept, target + ".orx");
        // A save in place while the rewrite reads cuts the file short: the
        // text kept is of the part read, and says so.
        if (NewTextCutShort()) {
          EXPECT_FALSE(by_rename);
          EXPECT_LT(ReadFile(kept).size(), Rewritten().size());
        } else {
          EXPECT_EQ(ReadFile(kept), Rewritten());
        }
        EXPECT_EQ(ReadFile(backup), "an old backup\n");
      }
      EXPECT_FALSE(FileExists(NewTextName(target)));
      EXPECT_FALSE(FileExists(OldTextName(target)));
      unlink((target + ".orx").c_str());
      if (HasFailure()) return;
    }
    // The save must have come at some call, or nothing above was checked.
    EXPECT_GT(saves, 10);
  }
}

// A result kept beside a file takes the first name that is free.
TEST_F(RewriteTest, KeptResultTakesAFreeName) {
  WriteFile(target + ".orx", "an earlier result\n");
  const std::string kept = KeepBesideAnotherSave(target, backup, SaveByRename);
  EXPECT_EQ(kept, target + ".orx1");
  EXPECT_EQ(ReadFile(kept), Rewritten());
  EXPECT_EQ(ReadFile(target + ".orx"), "an earlier result\n");
  EXPECT_EQ(ReadFile(target), "changed\n");
}

// Every list kept beside a file is found, past a gap that a merged list left,
// and a link standing under one of the names is not taken for a list.
TEST_F(RewriteTest, KeptListsAreFoundPastAGapAndNeverThroughALink) {
  WriteFile(File("OTHER.TXT"), "Hello World, a line of another file\n");
  ASSERT_EQ(symlink("OTHER.TXT", (target + ".orx-words").c_str()), 0);
  WriteFile(target + ".orx-words2", "quaxle\n");
  ASSERT_EQ(symlink("OTHER.TXT", (target + ".orx-words3").c_str()), 0);
  WriteFile(target + ".orx-words99", "zorbly\n");
  EXPECT_EQ(WordsKeptBeside(target),
            (std::vector<std::string>{target + ".orx-words2", target + ".orx-words99"}));
}

// Another run reviews the file under the backup name: the backup takes the
// next name, that run's document is left as it is, and the name passed over
// is told with the process that holds it.
TEST_F(RewriteTest, AnotherRunsDocumentUnderTheBackupNameIsLeftAlone) {
  int other_run = open(backup.c_str(), O_RDONLY);
  ASSERT_EQ(flock(other_run, LOCK_EX | LOCK_NB), 0);
  const std::string taken = BackupName(target);
  EXPECT_EQ(taken, backup + "$");
  EXPECT_EQ(ExitCodeOf([&] { RewriteInCapitals(target, taken); }), -1);
  close(other_run);
  EXPECT_EQ(ReadFile(backup), "an old backup\n");
  EXPECT_EQ(ReadFile(taken), original);
  EXPECT_EQ(ReadFile(target), Rewritten());
  ASSERT_EQ(BackupNamesInUse().size(), 1u);
  EXPECT_EQ(BackupNamesInUse()[0].name, backup);
  // The system's table of locks names the process that holds it: this one.
  EXPECT_EQ(BackupNamesInUse()[0].holder, getpid());
}

// Two runs whose documents are each other's dictionaries: the other run holds
// its document, our dictionary, and waits for ours. Once our document is
// written we let it go before we wait for the dictionary, so both go on.
TEST_F(RewriteTest, CrossedDocumentsAndDictionariesWaitForNoOne) {
  const std::string dictionary = File("OTHER.TXT");
  WriteFile(dictionary, "the other run's document\n");
  // The other run asks for our document only once we hold it, as it would
  // when it came second; asked sooner, it could take the document first.
  int ready[2], claimed[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(claimed), 0);
  pid_t other = fork();
  if (other == 0) {
    alarm(10);
    int held = open(dictionary.c_str(), O_RDONLY);
    flock(held, LOCK_EX);
    (void)!write(ready[1], "x", 1);
    char go;
    (void)!read(claimed[0], &go, 1);
    int wanted = open(target.c_str(), O_RDONLY);
    flock(wanted, LOCK_EX);
    _exit(0);
  }
  char byte;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  ASSERT_TRUE(ClaimDocument(target));
  ASSERT_EQ(write(claimed[1], "x", 1), 1);
  LetFilesGo();
  EXPECT_EQ(ExitCodeOf([&] { RewriteInCapitals(dictionary, BackupName(dictionary)); }), -1);
  int status = 0;
  waitpid(other, &status, 0);
  for (int fd : {ready[0], ready[1], claimed[0], claimed[1]}) close(fd);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(ReadFile(dictionary), "THE OTHER RUN'S DOCUMENT\n");
}

// A file with a second hard link, or an owner this user cannot give a new
// file, is written in place: the other name sees the new text, the file keeps
// its identity, and the backup is a copy.
TEST_F(RewriteTest, AFileWithAnotherLinkIsWrittenInPlace) {
  const std::string other_name = File("OTHER-NAME.TXT");
  ASSERT_EQ(link(target.c_str(), other_name.c_str()), 0);
  struct stat before;
  ASSERT_EQ(stat(target.c_str(), &before), 0);
  ASSERT_EQ(Rewrite(), -1);
  struct stat after;
  ASSERT_EQ(stat(target.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(ReadFile(other_name), Rewritten());
  EXPECT_EQ(ReadFile(backup), original);
  EXPECT_EQ(ModeOf(backup), 0640u);
  EXPECT_FALSE(FileExists(NewTextName(target)));
  EXPECT_FALSE(FileExists(InPlaceTextName(target)));
  EXPECT_FALSE(FileExists(OldTextName(target)));
}

namespace {

std::string AclOf(const std::string& path) {
  acl_t acl = acl_get_file(path.c_str(), ACL_TYPE_ACCESS);
  if (!acl) return "";
  char* text = acl_to_any_text(acl, nullptr, ',', 0);
  std::string shown = text ? text : "";
  acl_free(text);
  acl_free(acl);
  return shown;
}

bool SetAcl(const std::string& path, const char* text) {
  acl_t acl = acl_from_text(text);
  bool set = acl && acl_set_file(path.c_str(), ACL_TYPE_ACCESS, acl) == 0;
  if (acl) acl_free(acl);
  return set;
}

std::string AttributeOf(const std::string& path, const char* name) {
  char value[64];
  ssize_t n = getxattr(path.c_str(), name, value, sizeof value);
  return n < 0 ? "" : std::string(value, static_cast<size_t>(n));
}

}  // namespace

// The file's access list and its user attributes stay: copied onto the new
// text, or, where they cannot be, kept by writing the file in place; the
// backup never lets more people read than the original did.
TEST_F(RewriteTest, AccessListAndAttributesStayAndNothingWidens) {
  const char* kAcl = "user::rw-,user:65534:rw-,group::---,mask::rw-,other::---";
  for (bool copies : {true, false}) {
    SCOPED_TRACE(copies ? "copied onto the new text" : "written in place");
    PlaceFiles();
    chmod(target.c_str(), 0600);
    if (!SetAcl(target, kAcl) || setxattr(target.c_str(), "user.note", "kept", 4, 0) != 0)
      GTEST_SKIP() << "the file system has no access lists or user attributes";
    const std::string acl = AclOf(target);
    if (!copies) AddFault({.call = "copy_acl", .error = EOPNOTSUPP, .from_then_on = true});
    ASSERT_EQ(Rewrite(), -1) << Stdout;
    EXPECT_EQ(ReadFile(target), Rewritten());
    EXPECT_EQ(AclOf(target), acl);
    EXPECT_EQ(AttributeOf(target, "user.note"), "kept");
    EXPECT_EQ(ReadFile(backup), original);
    // A backup that could not take the list is its owner's alone.
    if (copies)
      EXPECT_EQ(AclOf(backup), acl);
    else
      EXPECT_EQ(ModeOf(backup), 0600u);
  }
}

// A member of the file's group corrects another user's file, in a plain
// folder and in a sticky one (where only a file's owner may replace it): the
// file stays its owner's, with its group; the backup keeps the group and the
// permissions.
TEST_F(RewriteTest, AGroupMembersRewriteLeavesTheFileItsOwners) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
  const gid_t kGroup = 65534;
  for (mode_t folder_mode : {0777, 01777}) {
    SCOPED_TRACE(folder_mode);
    PlaceFiles();
    // The old backup is the group member's own, which a sticky folder lets
    // them replace.
    chown(backup.c_str(), 65534, kGroup);
    chmod(dir.c_str(), folder_mode);
    chown(target.c_str(), 1, kGroup);
    chmod(target.c_str(), 0660);
    pid_t child = fork();
    if (child == 0) {
      if (setgroups(1, &kGroup) != 0 || setgid(kGroup) != 0 || setuid(65534) != 0) _exit(90);
      if (!WhyNotRewritable(target).empty()) _exit(92);
      _exit(Rewrite() == -1 ? 0 : 91);
    }
    int status = 0;
    waitpid(child, &status, 0);
    chmod(dir.c_str(), 0700);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 1u);
    EXPECT_EQ(st.st_gid, kGroup);
    EXPECT_EQ(st.st_mode & 07777, 0660u);
    EXPECT_EQ(ReadFile(target), Rewritten());
    ASSERT_EQ(stat(backup.c_str(), &st), 0);
    EXPECT_EQ(st.st_gid, kGroup);
    EXPECT_EQ(st.st_mode & 07777, 0660u);
    EXPECT_EQ(ReadFile(backup), original);
    EXPECT_FALSE(FileExists(OldTextName(target)));
  }
}

namespace {

// Sets or clears an inode flag as chattr does; false where the file system
// or the user cannot.
bool MarkFile(const std::string& path, int flag, bool on) {
  int fd = open(path.c_str(), O_RDONLY);
  int flags = 0;
  bool done = fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = on ? flags | flag : flags & ~flag;
  done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  if (fd >= 0) close(fd);
  return done;
}

}  // namespace

// What the system keeps from being rewritten, the file or the file under its
// backup name, is named before the review, when nothing is lost yet.
TEST_F(RewriteTest, WhyNotRewritableNamesWhatTheSystemKeepsUnchanged) {
  struct Case {
    const char* name;
    bool backup;
    int flag;
    std::string why;
  } cases[] = {
      {"immutable file", false, FS_IMMUTABLE_FL, "it is marked immutable"},
      {"append-only file", false, FS_APPEND_FL, "it is marked append-only"},
      {"immutable backup", true, FS_IMMUTABLE_FL,
       "its backup name " + backup + " is marked immutable"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlaceFiles();
    const std::string& marked = c.backup ? backup : target;
    if (!MarkFile(marked, c.flag, true))
      GTEST_SKIP() << "the file system or user cannot mark files";
    EXPECT_EQ(WhyNotRewritable(target), c.why);
    MarkFile(marked, c.flag, false);
  }
  PlaceFiles();
  unlink(backup.c_str());
  mkdir(backup.c_str(), 0700);
  EXPECT_EQ(WhyNotRewritable(target), "its backup name " + backup + " is a folder");
  rmdir(backup.c_str());
}

// Another user's file under the backup name, in a folder where only a file's
// owner may replace it.
TEST_F(RewriteTest, WhyNotRewritableNamesAnotherUsersBackupInAStickyFolder) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
  chmod(dir.c_str(), 01777);
  chown(target.c_str(), 65534, 65534);
  chown(backup.c_str(), 1, 1);
  // Even a backup that everyone may write to only its owner may replace.
  for (mode_t mode : {0644, 0666}) {
    SCOPED_TRACE(mode);
    chmod(backup.c_str(), mode);
    pid_t child = fork();
    if (child == 0) {
      if (setuid(65534) != 0) _exit(90);
      const std::string why = WhyNotRewritable(target);
      _exit(why == "its backup name " + backup +
                        " is another user's file in a folder where only its owner may replace it"
                ? 0
                : 91);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  chmod(dir.c_str(), 0700);
}

// A name as long as a folder entry takes: the names beside it are shortened,
// each still that file's own, and the rewrite and a text kept beside it work.
TEST_F(RewriteTest, ANameAsLongAsTheSystemTakesIsRewritten) {
  for (size_t length : {247u, 255u}) {
    SCOPED_TRACE(length);
    const std::string name = File(std::string(length - 4, 'n') + ".TXT");
    const std::string name_backup = BackupName(name);
    WriteFile(name, original);
    EXPECT_LE(NewTextName(name).size() - dir.size() - 1, 255u);
    EXPECT_NE(NewTextName(name), NewTextName(File(std::string(length - 4, 'n') + ".TXU")));
    EXPECT_EQ(ExitCodeWithStdout([&] { RewriteInCapitals(name, name_backup); }), -1) << Stdout;
    EXPECT_EQ(ReadFile(name), Rewritten());
    EXPECT_EQ(ReadFile(name_backup), original);
    const std::string kept = KeepBesideAnotherSave(name, name_backup, SaveInPlace);
    EXPECT_EQ(ReadFile(kept), Upper(Rewritten()));
    EXPECT_EQ(ReadFile(name), "changed\n");
    for (const std::string& made : {name, name_backup, kept}) unlink(made.c_str());
  }
}

// A file system that keeps no links, no permissions and cannot swap two names
// (FAT): the original is copied to the backup and the new text written over
// the file, which keeps the permissions it has.
TEST_F(RewriteTest, AFileSystemWithoutLinksOrPermissionsIsWrittenInPlace) {
  struct stat before;
  ASSERT_EQ(stat(target.c_str(), &before), 0);
  AddFault({.call = "link", .error = EPERM, .from_then_on = true});
  AddFault({.call = "fchmod", .error = EPERM, .from_then_on = true});
  AddFault({.call = "copy_acl", .error = EPERM, .from_then_on = true});
  AddFault({.call = "rename_exchange", .error = EINVAL, .from_then_on = true});
  ASSERT_EQ(Rewrite(), -1) << Stdout;
  struct stat after;
  ASSERT_EQ(stat(target.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(ModeOf(target), 0640u);
  EXPECT_EQ(ReadFile(target), Rewritten());
  EXPECT_EQ(ReadFile(backup), original);
  EXPECT_EQ(ModeOf(backup) & 077, 0u);
}

// A cut that does nothing and says it did, as FAT through FUSE does for a cut
// to the length a file has.
int CutNothing(int, off_t) {
  return 0;
}

// Written in place, a shorter new text is cut after its end; a cut that fails,
// or that the file system does not make, ends the run with the original put
// back whole under its name, and kept in the backup.
TEST_F(RewriteTest, AShorterTextWrittenInPlaceIsCutAfterItsEnd) {
  struct Case {
    const char* name;
    int (*ftruncate)(int, off_t);  // nullptr: a failing cut
    int code;
  } cases[] = {
      {"the cut made", RealSyscalls.ftruncate, -1},
      {"the cut fails", nullptr, 101},
      {"the file system keeps the length", CutNothing, 101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlaceFiles();
    AddFault({.call = "link", .error = EPERM, .from_then_on = true});
    if (c.ftruncate)
      Sys.ftruncate = c.ftruncate;
    else
      AddFault({.call = "ftruncate", .error = EIO, .from_then_on = true});
    const int code = ExitCodeWithStdout([&] {
      BeginRewrite(target, backup);
      Write(OutFile, "SHORT\n");
      EXPECT_TRUE(FinishRewrite());
    });
    ClearFaults();
    Sys.ftruncate = RealSyscalls.ftruncate;
    EXPECT_EQ(code, c.code) << Stdout;
    EXPECT_EQ(ReadFile(target), c.code == -1 ? "SHORT\n" : original);
    EXPECT_EQ(ReadFile(backup), original);
    EXPECT_FALSE(FileExists(InPlaceTextName(target)));
    HoldInterrupts(false);
  }
}

// A FIFO put under the name just before the new text is written over the
// file: the open does not wait for a reader, the run ends with the error, and
// the original is whole in the backup.
TEST_F(RewriteTest, AFifoInPlaceOfAFileWrittenInPlaceIsNotWaitedFor) {
  int renames = 0;
  ASSERT_NO_FATAL_FAILURE(CountCallsOfAWriteInPlace("rename", renames));
  // The last rename gives the new text its in-place name.
  AddFault({.call = "rename", .nth = renames, .kind = FaultKind::kOnlyMeanwhile, .meanwhile = [&] {
              unlink(target.c_str());
              mkfifo(target.c_str(), 0600);
            }});
  EXPECT_NE(Rewrite(), -1);
  EXPECT_EQ(ReadFile(backup), original);
  EXPECT_EQ(ReadFile(InPlaceTextName(target)), Rewritten());
  unlink(target.c_str());
}

// A real FAT file system, where the machine can mount one: no hard links, no
// owners, no permissions to speak of. The file is written in place and the
// original copied whole to the backup.
TEST_F(RewriteTest, OnARealFatFileSystemTheRewriteKeepsBothTexts) {
  const std::string image = File("fat.img"), mounted = File("fat");
  mkdir(mounted.c_str(), 0700);
  auto run = [](const std::string& command) { return std::system(command.c_str()) == 0; };
  if (!run("truncate -s 4M " + image + " && mkfs.vfat " + image + " >/dev/null 2>&1"))
    GTEST_SKIP() << "no mkfs.vfat to make a FAT file system";
  // The kernel's own FAT where root may mount it, else FAT through FUSE.
  const bool by_kernel =
      geteuid() == 0 && run("mount -o loop " + image + " " + mounted + " 2>/dev/null");
  if (!by_kernel && (access("/dev/fuse", R_OK | W_OK) != 0 ||
                     !run("fusefat -o rw+ " + image + " " + mounted + " >/dev/null 2>&1")))
    GTEST_SKIP() << "this machine mounts a FAT file system neither in the kernel nor "
                    "through FUSE (fusefat)";
  const std::string name = mounted + "/LETTER.TXT", name_backup = mounted + "/LETTER.TX$";
  WriteFile(name, original);
  WriteFile(name_backup, "an old backup\n");
  EXPECT_EQ(ExitCodeWithStdout([&] { RewriteInCapitals(name, BackupName(name)); }), -1) << Stdout;
  EXPECT_EQ(ReadFile(name), Rewritten());
  EXPECT_EQ(ReadFile(name_backup), original);
  EXPECT_FALSE(FileExists(NewTextName(name)));
  EXPECT_FALSE(FileExists(InPlaceTextName(name)));
  ResetFiles();
  ResetRewrites();
  EXPECT_TRUE(run((by_kernel ? "umount " : "fusermount -u ") + mounted));
}
