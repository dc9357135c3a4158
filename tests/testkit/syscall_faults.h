// Faults in the system-call table, by the entries' names (those ForEachSyscall
// gives: "open", "write", "rename_noreplace", ...): the nth call of an entry,
// or of any entry, fails with a chosen errno, moves only part of its bytes, or
// kills the run as SIGKILL would; and every call is counted.
//
//   CountCalls();
//   AddFault({.call = "fsync", .nth = 2, .error = EIO});
//   AddFault({.call = kAnyCall, .nth = 40, .kind = FaultKind::kKill});
//
// The faults go over the table in use when the first is set, so that a fake
// clock put in before stays beneath them; standard output captured by StdoutOf
// around the run is taken before it reaches them, and is not counted. The
// ends of the run (exit, die_of) cannot fail and are not counted.
#pragma once

#include <errno.h>

#include <functional>
#include <string_view>

#include "support/platform/syscalls.h"

// The call of a fault that strikes whichever entry makes the nth call; and of
// one that strikes the nth call of any entry but the clock, the pauses and the
// heap's memory, which leave the files as they were.
constexpr std::string_view kAnyCall = "any";
constexpr std::string_view kAnyFileCall = "any file call";

enum class FaultKind {
  kError,          // the call is not made and fails with the fault's errno
  kMadeButFails,   // the call is made, then fails with the errno all the same
  kHalfDone,       // a read or write moves half the bytes it was asked for
  kNoneDone,       // a read or write moves nothing and returns 0
  kKill,           // the call is not made and Killed is thrown
  kOnlyMeanwhile,  // the call is made as usual, after what happens meanwhile
};

struct Fault {
  std::string_view call;      // an entry's name, kAnyCall or kAnyFileCall
  int nth = 1;                // the entry's nth call since the counts started, from 1
  int error = EIO;            // for kError
  bool from_then_on = false;  // every later call of the entry as well
  FaultKind kind = FaultKind::kError;
  // Done when the fault strikes, before the call fails: what another process
  // does meanwhile.
  std::function<void()> meanwhile = nullptr;
};

// What a killed run throws; nothing of the run cleans up after it.
struct Killed {};

// Starts afresh: no faults, and every call counted from zero from now on.
void CountCalls();
// Sets a fault; the first one after ClearFaults starts the counts as
// CountCalls does. Throws std::invalid_argument for a name the table lacks or
// a kind the entry cannot take.
void AddFault(Fault fault);
// No faults and no counts: the entries the faults stood over are put back.
void ClearFaults();
// The calls of the entry (or of kAnyCall, kAnyFileCall) since the counts started.
int CallsOf(std::string_view call);
// The bytes the entry's calls said they moved (read, write, readlink).
long long BytesMovedBy(std::string_view call);

// Puts the counting entries over the table in use where they are not already
// (AddFault and FailCallsBy do it themselves).
void WatchCalls();

// Where FailCallsBy keeps its judge of an entry's calls.
template <auto member>
struct CallJudge;
template <typename R, typename... Args, R (*SyscallTable::*member)(Args...)>
struct CallJudge<member> {
  static inline std::function<int(Args...)> error_of;
};

// Each call of the entry fails with the errno that error_of returns for its
// arguments, or is made when that is 0; the calls are counted either way.
//   FailCallsBy<&SyscallTable::open>([](const char*, int flags, mode_t) {
//     return flags & O_CREAT ? EACCES : 0;
//   });
template <auto member, typename ErrorOf>
void FailCallsBy(ErrorOf error_of) {
  WatchCalls();
  CallJudge<member>::error_of = error_of;
}

// Kills run at each of its calls that touch the files in turn, from the first on, until it runs to
// its end or after_kill returns false: each time a new run starts with
// place(), is killed at call nth and buried as the system buries a killed
// process (its files closed, its locks let go, nothing of its rewrite
// remembered, no signal pending, interrupts no longer held, the faults
// removed), and after_kill(nth) looks at what it left. Returns the number of
// kills.
int KillAtEveryCall(const std::function<void()>& place, const std::function<void()>& run,
                    const std::function<bool(int nth)>& after_kill);
