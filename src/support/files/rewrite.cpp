#include "support/files/rewrite.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "support/files/file_lock.h"
#include "support/files/files.h"
#include "support/platform/end_of_run.h"
#include "support/platform/error_numbers.h"
#include "support/platform/signals.h"
#include "support/platform/syscalls.h"

namespace {

// How far the rewrite in progress has gone, so that an error can undo it.
enum class RewriteStage { kNone, kCreating, kWriting, kMovedAside };

constexpr int kMaxLinks = 40;
constexpr int32_t kLockRetryMs = 100;
// The waiting note stops short of the window's last column, so that it never
// wraps onto the next row.
constexpr size_t kNoteRoom = 75;

// The rewrite in progress, and what every rewrite must leave alone.
struct RewriteState {
  RewriteStage stage = RewriteStage::kNone;
  std::string target;
  std::string backup;
  std::string new_text;
  // The document of this run and the files its rewrites made or kept as
  // backups: no backup may replace one of them.
  std::vector<FileId> protected_files;
};
RewriteState Rewrite;

bool IsProtected(const FileId& id) {
  return std::ranges::find(Rewrite.protected_files, id) != Rewrite.protected_files.end();
}

bool IsProtected(std::string_view name) {
  FileId id;
  return IdentityOf(name, id) && IsProtected(id);
}

void Protect(std::string_view name) {
  FileId id;
  if (IdentityOf(name, id)) Rewrite.protected_files.push_back(id);
}

// Only a file that is there is erased, so that a missing one costs no call.
void EraseUnlessProtected(std::string_view name) {
  FileId id;
  if (IdentityOf(name, id) && !IsProtected(id)) TryErase(name);
}

// The name a symbolic link leads to, relative to the link's folder; false when
// name is not a link.
bool FollowLink(const std::string& name, std::string& next) {
  char buf[4096];
  ssize_t n = Sys.readlink(name.c_str(), buf, sizeof buf);
  if (n <= 0 || static_cast<size_t>(n) == sizeof buf) return false;
  std::string link(buf, static_cast<size_t>(n));
  next = link.front() == '/' ? link : std::string(FolderPart(name)) + link;
  return true;
}

LockWaitHooks LockWait = {};

void PauseForLock() {
  if (LockWait.pause) return LockWait.pause(kLockRetryMs);
  const struct timespec pause = {0, kLockRetryMs * 1'000'000L};
  Sys.nanosleep(&pause, nullptr);
}

void WaitForLock(const std::string& target) {
  if (TryLockFile(target) != LockState::kBusy) return;
  const std::string note = " Waiting for another run to finish with " + target;
  if (LockWait.show) LockWait.show(std::string_view(note).substr(0, kNoteRoom));
  do {
    PauseForLock();
    CheckInterrupt();
  } while (TryLockFile(target) == LockState::kBusy);
  if (LockWait.show) LockWait.show({});
}

// Keeps the original under the backup name and puts the new text under the
// name.
void PutNewTextInPlace() {
  EraseUnlessProtected(Rewrite.backup);
  // Fails when an old backup could not be erased: the original is still whole
  // under its name.
  if (LinkOrRename(Rewrite.target, Rewrite.backup)) Rewrite.stage = RewriteStage::kMovedAside;
  Replace(Rewrite.new_text, Rewrite.target);
  Protect(Rewrite.backup);
}

// Removes a partial new text and, where the original was already renamed to
// the backup name, renames it back; returns a note for the error message when
// even that failed, else "".
std::string AbandonRewrite(bool) {
  RewriteStage stage = Rewrite.stage;
  Rewrite.stage = RewriteStage::kNone;
  if (stage == RewriteStage::kNone) return {};
  // The create may have failed after the open.
  bool created = stage != RewriteStage::kCreating || OutFile.mode == FileMode::kOutput;
  ResetFiles();
  std::string note;
  if (stage == RewriteStage::kMovedAside &&
      Sys.rename_noreplace(Rewrite.backup.c_str(), Rewrite.target.c_str()) != 0)
    note = "the original " + Rewrite.target + " is kept whole in " + Rewrite.backup;
  if (created) Sys.unlink(Rewrite.new_text.c_str());
  return note;
}

// From here until FinishRewrite an end of the run undoes the rewrite; backup
// is "" for a new file, which moves nothing.
void HoldRewrite(const std::string& target, const std::string& backup) {
  HoldInterrupts(true);
  AtRunEnd(AbandonRewrite);
  Rewrite.target = target;
  Rewrite.backup = backup;
  Rewrite.new_text = NewTextName(target);
}

// A new text left by a killed run is erased first: the lock of the file the
// new text is made from keeps every other run from making it meanwhile.
void CreateNewText(const FileAccess& access) {
  EraseUnlessProtected(Rewrite.new_text);
  // Messages name the file being written, not its new text.
  Assign(OutFile, Rewrite.target);
  Rewrite.stage = RewriteStage::kCreating;
  CreateNew(OutFile, Rewrite.new_text, access);
  Rewrite.stage = RewriteStage::kWriting;
  SetTextBuf(OutFile, IoBuffer, kIoBufferSize);
}

// The file a new text is made from is read through a buffer as large as
// IoBuffer, which the new text takes: through the file's own 128 bytes, a
// dictionary took thousands of reads.
uint8_t SourceBuffer[kIoBufferSize];

void OpenSource(const std::string& name) {
  Assign(InFile, name);
  OpenForReading(InFile);
  SetTextBuf(InFile, SourceBuffer, kIoBufferSize);
}

}  // namespace

std::string RewriteTarget(std::string_view name) {
  // The name is kept as located unless it is a link, so that messages show it
  // as the user knows it.
  std::string target(name);
  std::string next;
  for (int links = 0; links < kMaxLinks && FollowLink(target, next); links++) target = next;
  return target;
}

std::string BackupName(std::string_view name) {
  std::string backup(name);
  if (backup.empty() || backup.back() == '$')
    backup += '$';
  else
    backup.back() = '$';
  // A document that is the dictionary, or shares its backup name, must not
  // lose its original to the dictionary's backup.
  while (IsProtected(backup)) backup += '$';
  return backup;
}

std::string NewTextName(std::string_view name) {
  std::string_view folder = FolderPart(name);
  return std::string(folder) + "." + std::string(name.substr(folder.size())) + ".orx-new";
}

bool ClaimDocument(const std::string& name) {
  LockState state = TryLockFile(name);
  if (state == LockState::kBusy) return false;
  if (state == LockState::kNoFile) return true;
  Protect(name);
  EraseUnlessProtected(NewTextName(RewriteTarget(name)));
  return true;
}

void ClearLeftovers(const std::string& name) {
  LockState state = TryLockFile(name);
  if (state == LockState::kBusy || state == LockState::kNoFile) return;
  EraseUnlessProtected(NewTextName(RewriteTarget(name)));
  if (state == LockState::kTaken) ReleaseLock(name);
}

void SetLockWaitHooks(LockWaitHooks hooks) {
  LockWait = hooks;
}

void ResetRewrites() {
  ResetLocks();
  Rewrite = {};
}

void BeginRewrite(const std::string& target, const std::string& backup) {
  // Root may write anywhere; the check is for the user the run belongs to.
  if (Sys.access(target.c_str(), W_OK) != 0)
    RunError(LastErrorNumber(false), "rewriting " + target + ": " + LastErrorText());
  WaitForLock(target);
  HoldRewrite(target, backup);
  OpenSource(target);
  CreateNewText(AccessOf(InFile));
}

void BeginNewFile(const std::string& target) {
  MakeFoldersFor(target);
  HoldRewrite(target, "");
  // The file is the user's own, theirs to write and others' to read.
  const unsigned kOwnersAsMade = static_cast<unsigned>(-1);
  CreateNewText({S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH, kOwnersAsMade, kOwnersAsMade});
}

std::string WhyNotRewritable(const std::string& target) {
  if (Sys.access(target.c_str(), W_OK) != 0)
    return std::string("you may not write to it (") + LastErrorText() + ")";
  if (Sys.access(FolderOf(target).c_str(), W_OK | X_OK) != 0)
    return std::string("you may not make files in its folder (") + LastErrorText() + ")";
  return {};
}

bool MayCreate(const std::string& name) {
  if (Sys.access(name.c_str(), F_OK) == 0 || LastErrorNumber(true) != kErrFileNotFound)
    return false;
  std::string folder = FolderOf(name);
  while (Sys.access(folder.c_str(), F_OK) != 0) {
    if (LastErrorNumber(true) != kErrFileNotFound) return false;
    folder = FolderOf(folder);
  }
  return Sys.access(folder.c_str(), W_OK | X_OK) == 0;
}

void FinishRewrite() {
  FlushToDisk(OutFile);
  Close(OutFile);
  // The original is only read: it needs no handle to be kept as the backup.
  Close(InFile);
  // A new file's name must still be free: it never replaces a file that
  // appeared there meanwhile.
  if (Rewrite.backup.empty())
    Rename(Rewrite.new_text, Rewrite.target);
  else
    PutNewTextInPlace();
  Rewrite.stage = RewriteStage::kNone;
  Protect(Rewrite.target);
  SyncFolderOf(Rewrite.target);
  HoldInterrupts(false);
}
