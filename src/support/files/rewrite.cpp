#include "support/files/rewrite.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "support/files/file_lock.h"
#include "support/files/files.h"
#include "support/platform/command_line.h"
#include "support/platform/end_of_run.h"
#include "support/platform/error_numbers.h"
#include "support/platform/signals.h"
#include "support/platform/syscalls.h"

namespace {

// How far the rewrite in progress has gone, so that an error can undo it:
// the new text made, written whole, the original given its old-text name as
// well, the two swapped (the new text under the name), or, where there are no
// hard links, the original renamed to the backup name.
enum class RewriteStage {
  kNone,
  kCreating,
  kWriting,
  kWritten,
  kOldLinked,
  kSwapped,
  kCopyingBackup,
  kWritingInPlace
};

// A file as the rewrite read it: another program's save, in place or by a
// rename, changes one of them.
struct FileSeen {
  FileId id;
  int64_t size = 0;
  int64_t mtime_sec = 0;
  int64_t mtime_nsec = 0;
  bool operator==(const FileSeen&) const = default;
};

// Names tried for a new text that cannot take the place of the file.
constexpr int kKeptNames = 100;

constexpr int kMaxLinks = 40;
constexpr int32_t kLockRetryMs = 100;
// Another run's update of a file takes a moment; a run that holds it much
// longer has it as its document, and may keep it for as long as its review
// lasts.
constexpr int32_t kLockWaitMs = 30000;
// How many pauses a run waits for its document before it takes it for another
// run's.
constexpr int kClaimPauses = 3;
// The waiting note stops short of the window's last column, so that it never
// wraps onto the next row.
constexpr size_t kNoteRoom = 75;

// The rewrite in progress, and what every rewrite must leave alone.
struct RewriteState {
  RewriteStage stage = RewriteStage::kNone;
  std::string target;
  std::string backup;
  std::string new_text;
  std::string old_text;
  std::string in_place_text;
  // The new text is written over the file itself, the backup a copy.
  bool in_place = false;
  // The file was cut short while it was read.
  bool cut_short = false;
  FileSeen source;
  // The document of this run and the files its rewrites made or kept as
  // backups: no backup may replace one of them.
  std::vector<FileId> protected_files;
  // Backup names passed over because another run was using their files.
  std::vector<FileInUse> names_in_use;
  // What the clearing of leftovers did that the user must know.
  std::vector<std::string> notes;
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

// The longest name a folder entry takes.
constexpr size_t kNameMax = 255;

// FNV-1a: the same bytes give the same hash in every run.
uint64_t HashOf(std::string_view bytes) {
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

// A name beside the named file: its last part between prefix and suffix. A
// last part too long to take them keeps its first bytes and a hash of the
// whole, so that the name fits and stays that file's own.
std::string NameBeside(std::string_view name, std::string_view prefix, std::string_view suffix) {
  const std::string_view folder = FolderPart(name);
  std::string last(name.substr(folder.size()));
  if (prefix.size() + last.size() + suffix.size() > kNameMax) {
    char hash[18];
    std::snprintf(hash, sizeof hash, "-%016llx", static_cast<unsigned long long>(HashOf(last)));
    last.resize(kNameMax - prefix.size() - suffix.size() - (sizeof hash - 1));
    last += hash;
  }
  return std::string(folder) + std::string(prefix) + last + std::string(suffix);
}

// Only a file that is there is erased, so that a missing one costs no call.
// Nor is a file another run holds: a document that happens to have the name
// of a leftover.
void EraseUnlessProtected(std::string_view name) {
  FileId id;
  if (!IdentityOf(name, id) || IsProtected(id)) return;
  const LockState lock = TryLockFile(name);
  if (lock == LockState::kBusy) return;
  if (lock == LockState::kTaken) ReleaseLock(name);
  TryErase(name);
}

// The name a symbolic link leads to, relative to the link's folder; false when
// name is not a link.
bool FollowLink(const std::string& name, std::string& next) {
  const std::string link = LinkTarget(name);
  if (link.empty()) return false;
  next = link.front() == '/' ? link : std::string(FolderPart(name)) + link;
  return true;
}

LockWaitHooks LockWait = {};

void PauseForLock() {
  if (LockWait.pause) return LockWait.pause(kLockRetryMs);
  const struct timespec pause = {0, kLockRetryMs * 1'000'000L};
  Sys.nanosleep(&pause, nullptr);
}

// The nth of the names beside target that end in ending: "NAME.orx",
// "NAME.orx1", ... for the ending ".orx".
std::string NumberedNameBeside(const std::string& target, std::string_view ending, int n) {
  return NameBeside(target, "", std::string(ending) + (n == 0 ? "" : std::to_string(n)));
}

// The waiting note, the name shortened in its middle where the whole note
// would not fit, so that its end and the holder stay in sight.
std::string WaitingNote(const std::string& target, int holder) {
  const std::string head = " Waiting for another run to finish with ";
  const std::string tail = HolderNote(holder);
  std::string name = target;
  const size_t room = kNoteRoom - std::min(kNoteRoom, head.size() + tail.size());
  if (name.size() > room && room > 3) {
    const size_t keep = room - 3;
    name = name.substr(0, keep / 2) + "..." + name.substr(name.size() - (keep - keep / 2));
  }
  return (head + name + tail).substr(0, kNoteRoom);
}

// A signal that would end the run ends the wait instead and is handed to the
// caller, which keeps what the run made before it lets the signal act.
LockWaitEnd WaitForLock(const std::string& target) {
  if (TryLockFile(target) != LockState::kBusy) return {true, 0, 0};
  LockWaitEnd end = {false, LockHolder(target), 0};
  if (LockWait.show) LockWait.show(WaitingNote(target, end.holder));
  HoldInterrupts(true);
  for (int tries = 0; tries < kLockWaitMs / kLockRetryMs && PendingInterrupt() == 0; tries++) {
    PauseForLock();
    if (TryLockFile(target) != LockState::kBusy) {
      end.taken = true;
      break;
    }
  }
  // A signal just after the lock was taken ends the wait all the same.
  end.signal = TakeInterrupt();
  if (end.signal) end.taken = false;
  HoldInterrupts(false);
  if (LockWait.show) LockWait.show({});
  return end;
}

FileSeen SeenOf(const struct stat& st) {
  return {{st.st_dev, st.st_ino}, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
}

// True when name holds the file the rewrite read, as it was then.
bool HoldsSource(const std::string& name) {
  struct stat st;
  return Sys.stat(name.c_str(), &st) == 0 && SeenOf(st) == Rewrite.source;
}

// An old text that is only another name of a file kept elsewhere is what a
// killed run left; one that is the only name of its file holds an original
// that a failed run could not keep as its backup, and stays.
void ClearOldText(const std::string& old_text) {
  struct stat st;
  if (Sys.stat(old_text.c_str(), &st) == 0 && st.st_nlink > 1) TryErase(old_text);
}

// The original is copied whole to the backup first, replacing an old backup
// only once it is, and the new text is then written over the file itself,
// which keeps its identity, owner, access list, attributes and other names.
// Until that write is whole the new text waits under its in-place name, by
// which the next run knows an unfinished write.
bool WriteInPlace() {
  if (!HoldsSource(Rewrite.target)) return false;
  Rewrite.stage = RewriteStage::kCopyingBackup;
  CopyFile(Rewrite.target, Rewrite.old_text, false);
  Replace(Rewrite.old_text, Rewrite.backup);
  Rewrite.stage = RewriteStage::kWritten;
  Replace(Rewrite.new_text, Rewrite.in_place_text);
  Rewrite.stage = RewriteStage::kWritingInPlace;
  CopyFile(Rewrite.in_place_text, Rewrite.target, true);
  TryErase(Rewrite.in_place_text);
  return true;
}

// Puts the new text under the name in one swap, and swaps back when what the
// swap took from the name is not the file the rewrite read: another program
// saved it in the moment since it was looked at. Where the file system cannot
// swap, the new text replaces the name.
bool SwapNewTextIn() {
  if (Sys.rename_exchange(Rewrite.new_text.c_str(), Rewrite.target.c_str()) != 0) {
    if (errno != EINVAL && errno != ENOSYS)
      RunError(LastErrorNumber(false),
               "putting the new text in " + Rewrite.target + ": " + LastErrorText());
    Replace(Rewrite.new_text, Rewrite.target);
    return true;
  }
  Rewrite.stage = RewriteStage::kSwapped;
  if (HoldsSource(Rewrite.new_text)) {
    TryErase(Rewrite.new_text);
    return true;
  }
  if (Sys.rename_exchange(Rewrite.new_text.c_str(), Rewrite.target.c_str()) != 0) {
    // Both texts are whole, each under a name the message gives.
    Rewrite.stage = RewriteStage::kNone;
    RunError(LastErrorNumber(false), "putting back " + Rewrite.target + ", which another program " +
                                         "changed meanwhile: its text is in " + Rewrite.new_text +
                                         ", the corrected one under " + Rewrite.target + ": " +
                                         LastErrorText());
  }
  Rewrite.stage = RewriteStage::kOldLinked;
  return false;
}

// Keeps the original under the backup name and puts the new text under the
// name, unless the name no longer holds the file as the rewrite read it; then
// nothing is replaced and the new text stays whole under its own name. The
// original gets a name of its own first, and becomes the backup only once the
// new text is in place, so that an old backup goes only for a whole new one.
bool PutNewTextInPlace() {
  if (!HoldsSource(Rewrite.target)) return false;
  ClearOldText(Rewrite.old_text);
  if (!Link(Rewrite.target, Rewrite.old_text)) return WriteInPlace();
  Rewrite.stage = RewriteStage::kOldLinked;
  if (!HoldsSource(Rewrite.old_text) || !SwapNewTextIn()) {
    TryErase(Rewrite.old_text);
    Rewrite.stage = RewriteStage::kWritten;
    return false;
  }
  Replace(Rewrite.old_text, Rewrite.backup);
  return true;
}

// Copies the backup back over a file that an in-place write left partial;
// returns a note for the error message when even that failed.
std::string PutOriginalBack() {
  if (TryCopyFile(Rewrite.backup, Rewrite.target, true) == 0) {
    Sys.unlink(Rewrite.in_place_text.c_str());
    return {};
  }
  return "the original " + Rewrite.target + " is kept whole in " + Rewrite.backup +
         ", the new text in " + Rewrite.in_place_text;
}

// Takes the steps back that a rewrite ended at stage has made; returns a note
// for the error message where the original is not under its name, else "".
std::string UndoStage(RewriteStage stage) {
  switch (stage) {
    case RewriteStage::kCopyingBackup:
      Sys.unlink(Rewrite.old_text.c_str());
      return {};
    case RewriteStage::kWritingInPlace:
      return PutOriginalBack();
    case RewriteStage::kSwapped:
      // The new text is whole under the name: the original is only to be kept.
      if (Sys.rename(Rewrite.old_text.c_str(), Rewrite.backup.c_str()) == 0) return {};
      return "the original " + Rewrite.target + " is kept whole in " + Rewrite.old_text;
    case RewriteStage::kOldLinked:
      Sys.unlink(Rewrite.old_text.c_str());
      return {};
    default:
      return {};
  }
}

// Removes a partial new text and takes back the steps made towards putting
// it in place; returns a note for the error message when even that failed,
// else "".
std::string AbandonRewrite(bool) {
  RewriteStage stage = Rewrite.stage;
  Rewrite.stage = RewriteStage::kNone;
  if (stage == RewriteStage::kNone) return {};
  // The create may have failed after the open.
  bool created = stage != RewriteStage::kCreating || OutFile.mode == FileMode::kOutput;
  ResetFiles();
  std::string note = UndoStage(stage);
  // After a swap the new text's name holds the original, which another name keeps.
  if (created) Sys.unlink(Rewrite.new_text.c_str());
  return note;
}

// Whether the new text can take the file's place: the same owner, group and
// permissions, access list and attributes, and no other name that would keep
// the old text.
bool NewTextIsTheFileAsOthersSeeIt() {
  struct stat in, out;
  if (Sys.copy_acl(InFile.handle, OutFile.handle) != 0 ||
      Sys.copy_attributes(InFile.handle, OutFile.handle) != 0)
    return false;
  if (Sys.fstat(InFile.handle, &in) != 0 || Sys.fstat(OutFile.handle, &out) != 0) return false;
  return in.st_nlink == 1 && out.st_uid == in.st_uid && out.st_gid == in.st_gid &&
         (out.st_mode & 07777) == (in.st_mode & 07777);
}

// "marked append-only" or "marked immutable" for a file the system keeps from
// being rewritten or erased whatever its permissions, else "".
std::string WhyMarkedUnchangeable(const std::string& name) {
  int fd = Sys.open(name.c_str(), O_RDONLY | O_NONBLOCK, 0);
  if (fd < 0) return {};
  int flags = 0;
  const bool known = Sys.get_inode_flags(fd, &flags) == 0;
  Sys.close(fd);
  if (!known) return {};
  if (flags & FS_IMMUTABLE_FL) return "marked immutable";
  if (flags & FS_APPEND_FL) return "marked append-only";
  return {};
}

// Why the file under the backup name could not be replaced by the backup,
// or "": a folder, a file marked so, or another user's file in a folder where
// only a file's owner may replace it (the sticky bit).
std::string WhyBackupNameIsStuck(const std::string& target, const std::string& backup) {
  struct stat st, folder;
  if (Sys.stat(backup.c_str(), &st) != 0) return {};
  const std::string why = "its backup name " + backup;
  if (S_ISDIR(st.st_mode)) return why + " is a folder";
  const std::string marked = WhyMarkedUnchangeable(backup);
  if (!marked.empty()) return why + " is " + marked;
  // In a sticky folder only the file's owner, the folder's or root may
  // replace the file, whoever may write to it.
  const uid_t user = Sys.geteuid();
  if (Sys.stat(FolderOf(target).c_str(), &folder) == 0 && (folder.st_mode & S_ISVTX) && user != 0 &&
      st.st_uid != user && folder.st_uid != user)
    return why + " is another user's file in a folder where only its owner may replace it";
  return {};
}

// A new file's name must still be free: it never replaces a file that
// appeared there meanwhile.
bool PutNewFileInPlace() {
  if (Sys.rename_noreplace(Rewrite.new_text.c_str(), Rewrite.target.c_str()) == 0) return true;
  if (errno != EEXIST) Rename(Rewrite.new_text, Rewrite.target);
  return false;
}

// Moves the file from to the first free name beside target, "NAME.orx" (or
// "NAME.orx1", ...), and returns that name, or "" when it could not.
std::string MoveBeside(const std::string& from, const std::string& target) {
  for (int n = 0; n < kKeptNames; n++) {
    const std::string kept = NumberedNameBeside(target, ".orx", n);
    if (Sys.rename_noreplace(from.c_str(), kept.c_str()) == 0) {
      SyncFolderOf(kept);
      return kept;
    }
    if (errno != EEXIST) break;
  }
  return {};
}

// A run killed while it wrote the new text over the file itself left the
// file partial, the whole new text under its in-place name and the original
// whole in the backup: the write is finished, and said.
void FinishWriteInPlace(const std::string& target) {
  const std::string in_place_text = InPlaceTextName(target);
  FileId id;
  if (!IdentityOf(in_place_text, id)) return;
  // Saved since by someone who found it unfinished: theirs stays.
  if (!IsPartialCopyOver(target, in_place_text, BackupName(target))) {
    const std::string kept = MoveBeside(in_place_text, target);
    Rewrite.notes.push_back(target +
                            " was changed after a run ended while it wrote it; it stays as it is, "
                            "and that run's text is " +
                            (kept.empty() ? "still in " + in_place_text : "kept in " + kept) + ".");
    return;
  }
  CopyFile(in_place_text, target, true);
  TryErase(in_place_text);
  Rewrite.notes.push_back("A run that ended while it wrote " + target +
                          " left it unfinished; the write is finished now, and the original is "
                          "kept in " +
                          BackupName(target) + ".");
}

// What a run killed in the rewrite of target left: a new text goes; an old
// text that is still the file under the name goes too, and so does a copy of
// it that the kill cut short (its bytes begin the file); one that the new
// text had already taken the place of becomes the backup, as it would have.
void ClearRewriteOf(const std::string& target) {
  FinishWriteInPlace(target);
  EraseUnlessProtected(NewTextName(target));
  const std::string old_text = OldTextName(target);
  FileId old_id, now;
  if (!IdentityOf(old_text, old_id)) return;
  if ((IdentityOf(target, now) && now == old_id) || BeginsTheFile(old_text, target))
    TryErase(old_text);
  else
    Sys.rename(old_text.c_str(), BackupName(target).c_str());
}

// From here until FinishRewrite an end of the run undoes the rewrite; backup
// is "" for a new file, which moves nothing.
void HoldRewrite(const std::string& target, const std::string& backup) {
  HoldInterrupts(true);
  AtRunEnd(AbandonRewrite);
  Rewrite.target = target;
  Rewrite.backup = backup;
  Rewrite.new_text = NewTextName(target);
  Rewrite.old_text = OldTextName(target);
  Rewrite.in_place_text = InPlaceTextName(target);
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
  // Another program's save in place cuts the file short: the check before
  // the new text takes the name finds it changed.
  InFile.shrinking_ends_data = true;
  struct stat st;
  if (Sys.fstat(InFile.handle, &st) != 0)
    RunError(LastErrorNumber(true), "reading " + name + ": " + LastErrorText());
  Rewrite.source = SeenOf(st);
}

void BeginNewFileWith(const std::string& target, unsigned permissions) {
  MakeFoldersFor(target);
  HoldRewrite(target, "");
  const unsigned kOwnersAsMade = static_cast<unsigned>(-1);
  CreateNewText({permissions, kOwnersAsMade, kOwnersAsMade});
}

// The new text is kept, and the run goes on.
void EndHold() {
  Rewrite.stage = RewriteStage::kNone;
  HoldInterrupts(false);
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
  // lose its original to the dictionary's backup; nor may another run's
  // document or dictionary. The file of the name taken is locked, so that no
  // other run takes it up before the backup replaces it.
  for (;;) {
    if (IsProtected(backup)) {
      backup += '$';
    } else if (TryLockFile(backup) == LockState::kBusy) {
      auto same = [&](const FileInUse& in_use) { return in_use.name == backup; };
      if (std::ranges::none_of(Rewrite.names_in_use, same))
        Rewrite.names_in_use.push_back({backup, LockHolder(backup)});
      backup += '$';
    } else {
      return backup;
    }
  }
}

std::string NewTextName(std::string_view name) {
  return NameBeside(name, ".", ".orx-new");
}

std::string InPlaceTextName(std::string_view name) {
  return NameBeside(name, ".", ".orx-writing");
}

std::string OldTextName(std::string_view name) {
  return NameBeside(name, ".", ".orx-old");
}

bool ClaimDocument(const std::string& name) {
  // Another run may hold the file for a moment only, while it clears what a
  // killed run left beside its own dictionary, which this document may be;
  // a run checking it holds it far longer than these pauses.
  LockState state = TryLockFile(name);
  for (int pauses = 0; state == LockState::kBusy && pauses < kClaimPauses; pauses++) {
    PauseForLock();
    state = TryLockFile(name);
  }
  if (state == LockState::kBusy) return false;
  if (state == LockState::kNoFile) return true;
  Protect(name);
  ClearRewriteOf(RewriteTarget(name));
  return true;
}

void ClearLeftovers(const std::string& name) {
  LockState state = TryLockFile(name);
  if (state == LockState::kBusy || state == LockState::kNoFile) return;
  ClearRewriteOf(RewriteTarget(name));
  if (state == LockState::kTaken) ReleaseLock(name);
}

void SetLockWaitHooks(LockWaitHooks hooks) {
  LockWait = hooks;
}

void ResetRewrites() {
  ResetLocks();
  Rewrite = {};
}

LockWaitEnd WaitToRewrite(const std::string& target) {
  return WaitForLock(target);
}

void BeginRewrite(const std::string& target, const std::string& backup) {
  // Root may write anywhere; the check is for the user the run belongs to.
  if (Sys.access(target.c_str(), W_OK) != 0)
    RunError(LastErrorNumber(false), "rewriting " + target + ": " + LastErrorText());
  const LockWaitEnd wait = WaitForLock(target);
  if (wait.signal) EndRunBySignal(wait.signal);
  if (!wait.taken) RunError(kErrAccessDenied, "rewriting " + target + ": another run is using it");
  HoldRewrite(target, backup);
  OpenSource(target);
  CreateNewText(AccessOf(InFile));
  Rewrite.in_place = !NewTextIsTheFileAsOthersSeeIt();
  // Written in place, the new text stands beside the file only until it is
  // copied in, and then for the user alone.
  if (Rewrite.in_place) Sys.fchmod(OutFile.handle, S_IRUSR | S_IWUSR);
}

void BeginNewFile(const std::string& target) {
  // The file is the user's own, theirs to write and others' to read.
  BeginNewFileWith(target, S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH);
}

std::string WhyNotRewritable(const std::string& target) {
  // A marked file is not writable to anyone, root too: the mark is the reason.
  const std::string marked = WhyMarkedUnchangeable(target);
  if (!marked.empty()) return "it is " + marked;
  if (Sys.access(target.c_str(), W_OK) != 0)
    return std::string("you may not write to it (") + LastErrorText() + ")";
  if (Sys.access(FolderOf(target).c_str(), W_OK | X_OK) != 0)
    return std::string("you may not make files in its folder (") + LastErrorText() + ")";
  return WhyBackupNameIsStuck(target, BackupName(target));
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

bool FinishRewrite() {
  FlushToDisk(OutFile);
  Close(OutFile);
  // The original is only read: it needs no handle to be kept as the backup.
  Rewrite.cut_short = InFile.cut_short;
  Close(InFile);
  Rewrite.stage = RewriteStage::kWritten;
  const bool put = Rewrite.backup.empty() ? PutNewFileInPlace()
                   : Rewrite.in_place     ? WriteInPlace()
                                          : PutNewTextInPlace();
  if (!put) return false;
  Rewrite.stage = RewriteStage::kNone;
  Protect(Rewrite.target);
  if (!Rewrite.backup.empty()) {
    Protect(Rewrite.backup);
    // The original is done with: another run that waits for the file may
    // take this one's backup name for its own backup.
    ReleaseLock(Rewrite.backup);
  }
  SyncFolderOf(Rewrite.target);
  HoldInterrupts(false);
  return true;
}

std::string KeepNewTextBeside() {
  const std::string kept = MoveBeside(Rewrite.new_text, Rewrite.target);
  if (!kept.empty()) {
    EndHold();
    return kept;
  }
  // The new text stays under its own name, which the message gives.
  const std::string why = LastErrorText();
  EndHold();
  RunError(LastErrorNumber(false), "keeping the new text of " + Rewrite.target + ": it is in " +
                                       Rewrite.new_text + ": " + why);
}

std::string KeepWordsBeside(const std::string& target, const std::vector<std::string>& words) {
  for (int n = 0; n < kKeptNames; n++) {
    const std::string kept = NumberedNameBeside(target, ".orx-words", n);
    FileId there;
    if (IdentityOf(kept, there)) continue;
    // The words of a dictionary others may not read are no one's to read
    // beside it: the list is the user's alone.
    BeginNewFileWith(kept, S_IRUSR | S_IWUSR);
    for (const std::string& word : words) Write(OutFile, word + "\n");
    if (FinishRewrite()) return kept;
    DropNewText();
  }
  RunError(kErrAccessDenied,
           "keeping the words added to " + target + ": every name for them is taken");
}

std::vector<std::string> WordsKeptBeside(const std::string& target) {
  std::vector<std::string> names;
  // A list erased by a run that merged it may leave a gap before one kept
  // meanwhile; a link is no list this program made, and what it points to
  // is no one's words to add.
  char link[1];
  for (int n = 0; n < kKeptNames; n++) {
    const std::string name = NumberedNameBeside(target, ".orx-words", n);
    FileId there;
    if (IdentityOf(name, there) && Sys.readlink(name.c_str(), link, sizeof link) < 0)
      names.push_back(name);
  }
  return names;
}

void DropNewText() {
  TryErase(Rewrite.new_text);
  EndHold();
}

const std::vector<FileInUse>& BackupNamesInUse() {
  return Rewrite.names_in_use;
}

void LetFilesGo() {
  ResetLocks();
}

const std::vector<std::string>& LeftoverNotes() {
  return Rewrite.notes;
}

bool NewTextCutShort() {
  return Rewrite.cut_short;
}
