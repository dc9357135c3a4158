#include "support/rewrite.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "support/end_of_run.h"
#include "support/error_numbers.h"
#include "support/files.h"
#include "support/signals.h"
#include "support/syscalls.h"

namespace {

// How far the rewrite in progress has gone, so that an error can undo it.
enum class RewriteStage { kNone, kMoved, kCreating, kCreated };

RewriteStage Stage = RewriteStage::kNone;
std::string Target;
std::string Backup;
// The files that the run's rewrites have made or kept as backups, by their
// resolved names: a later backup must not replace one of them.
std::vector<std::string> MadeThisRun;

std::string Resolved(const std::string& path) {
  char* resolved = Sys.realpath(path.c_str());
  if (!resolved) return {};
  std::string result(resolved);
  std::free(resolved);
  return result;
}

// "dir/name" -> "dir", "name" -> ".".
std::string DirectoryOf(std::string_view name) {
  size_t slash = name.rfind('/');
  if (slash == std::string_view::npos) return ".";
  if (slash == 0) return "/";
  return std::string(name.substr(0, slash));
}

std::string BaseOf(std::string_view name) {
  size_t slash = name.rfind('/');
  return std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

// True when the last part of the name is itself a symbolic link: then the
// name resolves elsewhere than its directory does.
bool EndsInLink(const std::string& name, const std::string& resolved) {
  std::string dir = Resolved(DirectoryOf(name));
  if (dir.empty()) return true;
  if (dir.back() != '/') dir += '/';
  return resolved != dir + BaseOf(name);
}

bool MadeByThisRun(const std::string& name) {
  std::string resolved = Resolved(name);
  return !resolved.empty() &&
         std::find(MadeThisRun.begin(), MadeThisRun.end(), resolved) != MadeThisRun.end();
}

// Removes a partial new file and renames the backup back; returns a note for
// the error message when even that failed, else "".
std::string AbandonRewrite(bool) {
  RewriteStage stage = Stage;
  Stage = RewriteStage::kNone;
  if (stage == RewriteStage::kNone) return {};
  // Only a file this rewrite created is removed, never one that appeared
  // under the name in the meantime; the create may have failed after the open.
  bool created = stage == RewriteStage::kCreated ||
                 (stage == RewriteStage::kCreating && OutFile.mode == FileMode::kOutput);
  ResetFiles();
  if (created) Sys.unlink(Target.c_str());
  // A copy never moved its source.
  if (Backup.empty()) return {};
  if (Sys.rename_noreplace(Backup.c_str(), Target.c_str()) == 0) return {};
  return "the original " + Target + " is kept whole in " + Backup;
}

// From here until FinishRewrite an end of the run undoes the rewrite.
void HoldRewrite(const std::string& target, const std::string& backup) {
  HoldInterrupts(true);
  AtRunEnd(AbandonRewrite);
  Target = target;
  Backup = backup;
}

void CreateTarget(const FileAccess& access) {
  Assign(OutFile, Target);
  Stage = RewriteStage::kCreating;
  CreateNew(OutFile, access);
  Stage = RewriteStage::kCreated;
  SetTextBuf(OutFile, IoBuffer, kIoBufferSize);
  MadeThisRun.push_back(Resolved(Target));
}

}  // namespace

std::string RewriteTarget(std::string_view name) {
  std::string located(name);
  std::string resolved = Resolved(located);
  // The name is kept as located unless it is a link, so that messages show it
  // as the user knows it.
  if (resolved.empty() || !EndsInLink(located, resolved)) return located;
  return resolved;
}

std::string BackupName(std::string_view name) {
  std::string backup(name);
  if (backup.empty() || backup.back() == '$')
    backup += '$';
  else
    backup.back() = '$';
  // A document that is the dictionary, or shares its backup name, must not
  // lose its original to the dictionary's backup.
  while (MadeByThisRun(backup)) backup += '$';
  return backup;
}

void ResetRewrites() {
  Stage = RewriteStage::kNone;
  Target.clear();
  Backup.clear();
  MadeThisRun.clear();
}

void BeginRewrite(const std::string& target, const std::string& backup) {
  // Root may write anywhere; the check is for the user the run belongs to.
  if (Sys.access(target.c_str(), W_OK) != 0)
    RunError(LastErrorNumber(false), "rewriting " + target + ": " + LastErrorText());
  HoldRewrite(target, backup);
  TryErase(backup);
  // Fails when an old backup could not be erased: nothing has been touched yet.
  Rename(target, backup);
  Stage = RewriteStage::kMoved;
  Assign(InFile, backup);
  Reset(InFile);
  CreateTarget(AccessOf(InFile));
  MadeThisRun.push_back(Resolved(backup));
}

void BeginCopy(const std::string& source, const std::string& target) {
  HoldRewrite(target, "");
  Assign(InFile, source);
  Reset(InFile);
  // The copy is the user's own, theirs to write, whoever owns the source.
  const unsigned kOwnersAsMade = static_cast<unsigned>(-1);
  CreateTarget({AccessOf(InFile).permissions | S_IRUSR | S_IWUSR, kOwnersAsMade, kOwnersAsMade});
}

std::string WhyNotRewritable(const std::string& target) {
  if (Sys.access(target.c_str(), W_OK) != 0)
    return std::string("you may not write to it (") + LastErrorText() + ")";
  if (Sys.access(DirectoryOf(target).c_str(), W_OK | X_OK) != 0)
    return std::string("you may not make files in its folder (") + LastErrorText() + ")";
  return {};
}

bool MayCreate(const std::string& name) {
  if (Sys.access(name.c_str(), F_OK) == 0 || LastErrorNumber(true) != kErrFileNotFound)
    return false;
  return Sys.access(DirectoryOf(name).c_str(), W_OK | X_OK) == 0;
}

void FinishRewrite() {
  FlushToDisk(OutFile);
  Close(OutFile);
  Close(InFile);
  Stage = RewriteStage::kNone;
  HoldInterrupts(false);
}
