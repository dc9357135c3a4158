// Rewriting a file with a backup of its previous text. The backup keeps the
// original byte for byte; the file is written again under its own name.
//
// The new text is written beside the file under its new-text name
// (".NAME.orx-new" for NAME), made safe on the disk, and only then put under
// the name in one step, the original kept by a second name: a hard link, its
// old-text name (".NAME.orx-old"), which becomes the backup name once the new
// text is in place, so that whenever the run is stopped, even killed, the name
// holds the whole original or the whole new text, an old backup goes only for
// a whole new one, and the backup is never the only whole copy of the file.
// A new-text file left by a killed run is removed by the next run that takes
// the file.
//
// Where the new text could not be the file as others see it (another owner
// or group, an access list or attributes it could not be given, other hard
// links of the file), or the file system has no hard links, the original is
// instead copied whole to the backup, made safe on the disk, and the new text
// is then copied over the file itself, which keeps its identity and all it
// had; the new text waits for that under its in-place name
// (".NAME.orx-writing"), by which the next run knows a write that a killed
// run left unfinished, and finishes it.
//
// The file is read through the handle the rewrite opened, and the name must
// still hold that file, with the size and modification time it had then, when
// the new text is to take its place: the new text and the original trade
// places in one swap, and trade back when what the name held was not the
// file read, so that another program's save, in place or by a rename, at any
// moment of the rewrite, is never replaced.
//
// Backup name: the name with its last character replaced by "$"; a name that
// already ends in "$" gets one more "$" instead, so that the two always differ.
// A name that is the document of this run, or a file this run has already
// rewritten or kept as a backup, or a file another run is using, gets one more
// "$" again, so that no backup replaces one of them. Files are told apart by their identity, not
// their names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The file a rewrite works on: the name with symbolic links followed, so that
// a link keeps leading to the rewritten text.
std::string RewriteTarget(std::string_view name);

std::string BackupName(std::string_view name);

// A file another run was using, and that run's process (0 where the system
// names none).
struct FileInUse {
  std::string name;
  int holder = 0;
};

// The backup names that BackupName passed over because another run was using
// their files (its document, or a dictionary it was updating), which are left
// as they are.
const std::vector<FileInUse>& BackupNamesInUse();

// Lets go the locks this run holds, once its document is written: a run never
// waits for a file while it holds one, so that two runs whose documents are
// each other's dictionaries never wait for each other.
void LetFilesGo();

// The names beside a file that its rewrite makes: a name too long to take the
// addition is shortened, a hash of it in its place, so that every file's
// rewrite works. The name the new text of a rewrite of name is written under.
std::string NewTextName(std::string_view name);

// Takes the document for this run: false when another run is using it, and
// then nothing is touched. Otherwise the document is never erased by a
// backup, and what a killed run's rewrite of it left is removed.
bool ClaimDocument(const std::string& name);

// Removes what a killed run's rewrite of the file left, unless another run is
// rewriting it now.
void ClearLeftovers(const std::string& name);

// What ClaimDocument and ClearLeftovers did that the user must be told: a
// write over the file itself that a killed run left unfinished, finished.
const std::vector<std::string>& LeftoverNotes();

// How a rewrite shows that it waits for another run to let a file go: show
// gets the note before the first retry and "" once the wait ends, pause waits
// between the retries. Without hooks the wait is silent and sleeps.
struct LockWaitHooks {
  void (*show)(std::string_view note);
  void (*pause)(int32_t ms);
};
void SetLockWaitHooks(LockWaitHooks hooks);

// Forgets the document, the files earlier rewrites made and a rewrite left
// unfinished, and lets every lock go, as at the start of a run.
void ResetRewrites();

// How a wait for a file another run holds ended: taken when the file is this
// run's now (or there is none under the name); else the wait ran out of time
// (about 30 s), or a signal that ends the run ended it, and that signal is
// handed over here instead of acting: the caller keeps the run's work and
// then ends the run by it. holder is the process that held the file, 0 where
// the system names none.
struct LockWaitEnd {
  bool taken;
  int holder;
  int signal;
};

// Waits, saying so on the screen with the holder's process, while another run
// holds the file, at most about 30 s and never past a signal that ends the
// run. BeginRewrite waits too; a caller that names the backup first waits
// before it, so that the name is chosen once the other run is done with its
// own.
LockWaitEnd WaitToRewrite(const std::string& target);

// Refuses a file the user may not write (error 5) before touching it; waits,
// saying so, while another run rewrites the same file, and ends the run
// (error 5, or by the signal that ended the wait) when the wait ends first;
// opens the file on InFile and creates its new text on OutFile with the
// original's permission bits and owner and IoBuffer attached. Interrupts are
// held until FinishRewrite. Any end of the run before then, a failure through the I/O
// check among them, removes a partial new text and leaves the original whole
// under its own name (or puts it back there where it was already renamed to
// the backup name); the error message says so when even that fails.
void BeginRewrite(const std::string& target, const std::string& backup);

// Makes target, a file that is not there yet, with the folders it needs: its
// new text is created on OutFile with IoBuffer attached, as the user's own
// file, and InFile stays closed. Interrupts are held until FinishRewrite; any
// end of the run before then removes the partial text, and no file stands
// under target's name until it is whole.
void BeginNewFile(const std::string& target);

std::string OldTextName(std::string_view name);
std::string InPlaceTextName(std::string_view name);

// Writes the new text out to the disk and closes both files; then, for a
// rewrite, keeps the original under the backup name, replacing an old backup,
// and puts the new text under the name; for a new file, puts it under its
// name. Returns false, with nothing replaced and the whole new text kept under
// its new-text name, when another program changed the file meanwhile (or, for
// a new file, made one under the name): the caller then keeps the new text
// with KeepNewTextBeside or drops it with DropNewText.
[[nodiscard]] bool FinishRewrite();

// Gives the new text of a rewrite that FinishRewrite could not put in place a
// name of its own beside the file, "NAME.orx" (or "NAME.orx1", ...), and
// returns it; a failure ends the run, the new text kept under its new-text
// name, which the message gives.
std::string KeepNewTextBeside();

// Keeps words that could not go into target, one a line in the order given,
// in a new file beside it, "NAME.orx-words" (or "NAME.orx-words1", ...), made
// as BeginNewFile makes a file but for the user alone, and returns its name;
// a failure ends the run through the I/O check.
std::string KeepWordsBeside(const std::string& target, const std::vector<std::string>& words);

// The lists of words KeepWordsBeside kept beside target that are there now,
// every one of its names looked at, and none that is a symbolic link.
std::vector<std::string> WordsKeptBeside(const std::string& target);

// True when another program cut the file short while the last rewrite read
// it: its new text is made of the part read.
bool NewTextCutShort();

// Erases the new text of a rewrite that FinishRewrite could not put in place.
void DropNewText();

// Why the user may not rewrite the target, asked before the work that leads to
// the rewrite: "" when nothing stands in the way, else the reason for a
// message ("you may not write to it (...)", or "you may not make files in its
// folder (...)", for the backup and the new file), with the system's words.
std::string WhyNotRewritable(const std::string& target);

// True when there is no file of the name yet and the user may make it, with
// the folders it needs that are missing.
bool MayCreate(const std::string& name);
