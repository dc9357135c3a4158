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

// Writes the new file out to the disk and closes both files.
void FinishRewrite();
