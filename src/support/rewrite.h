// Rewriting a file with a backup of its previous text. The backup keeps the
// original byte for byte; the file is written again under its own name.
//
// Backup name: the name with its last character replaced by "$"; a name that
// already ends in "$" gets one more "$" instead, so that the two always differ.
// A name that is a file this run has already rewritten or kept as a backup
// gets one more "$" again, so that no backup replaces another one's original.
#pragma once

#include <string>
#include <string_view>

// The file a rewrite works on: the name with symbolic links followed, so that
// a link keeps leading to the rewritten text.
std::string RewriteTarget(std::string_view name);

std::string BackupName(std::string_view name);

// Forgets the files earlier rewrites made and a rewrite left unfinished, as at
// the start of a run.
void ResetRewrites();

// Refuses a file the user may not write (error 5) before touching it; erases
// an old backup (ignoring a failure), renames the file to the backup name,
// opens the backup on InFile and creates the file anew on OutFile with the
// original's permission bits and IoBuffer attached. Interrupts are held until
// FinishRewrite. Any end of the run before then, a failure through the I/O
// check among them, removes a partial new file and puts the original back under
// its own name when it was already moved; the error message says so when even
// that fails.
void BeginRewrite(const std::string& target, const std::string& backup);

// Makes target anew from source, which stays as it is: opens source on InFile
// and creates target on OutFile (there must be no file of that name yet) with
// IoBuffer attached, as the user's own file with source's permission bits and
// leave to write it. Interrupts are held until FinishRewrite; any end of the
// run before then removes the partial target.
void BeginCopy(const std::string& source, const std::string& target);

// Writes the new file out to the disk and closes both files.
void FinishRewrite();

// Why the user may not rewrite the target, asked before the work that leads to
// the rewrite: "" when nothing stands in the way, else the reason for a
// message ("you may not write to it (...)", or "you may not make files in its
// folder (...)", for the backup and the new file), with the system's words.
std::string WhyNotRewritable(const std::string& target);

// True when there is no file of the name yet and its folder lets the user
// make one.
bool MayCreate(const std::string& name);
