// Locks that keep two runs off one file: a run holds the lock of its document
// while it checks it, and that of the dictionary while it updates it. A lock
// belongs to a file, not to its name, and is held until this run lets it go
// or ends; the system lets it go when the process ends, however it ends. A
// file system without locks lets every run take every lock.
#pragma once

#include <string>
#include <string_view>

enum class LockState {
  kTaken,        // this run took the lock now
  kAlreadyHeld,  // this run held it already
  kBusy,         // another run holds it
  kNoFile,       // no file can be opened under the name
};

// Takes the lock of the file now under name, never waiting.
LockState TryLockFile(std::string_view name);

// Lets go the lock of the file now under name, when this run holds it.
void ReleaseLock(std::string_view name);

// Lets every lock go, as at the end of a run.
void ResetLocks();

// The process that holds a lock of the file now under name, as the system's
// table of locks names it, or 0 where it names none (the file is not locked,
// the holder is in another namespace of processes, or the file system keeps
// its locks elsewhere). For messages only: the holder may have ended since.
int LockHolder(std::string_view name);

// How a message names the holder LockHolder gave: " (process 4711)", or ""
// for none (0).
std::string HolderNote(int holder);
