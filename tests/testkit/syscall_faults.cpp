#include "testkit/syscall_faults.h"

#include <array>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "support/files/files.h"
#include "support/files/rewrite.h"
#include "support/platform/signals.h"

namespace {

template <auto a, auto b>
constexpr bool SameEntry() {
  if constexpr (std::is_same_v<decltype(a), decltype(b)>)
    return a == b;
  else
    return false;
}

// The ends of the run return nothing and cannot fail: the faults leave them.
template <auto member>
constexpr bool CanFail() {
  return !SameEntry<member, &SyscallTable::exit>() && !SameEntry<member, &SyscallTable::die_of>();
}

// The clock, the pauses and the heap's memory leave the files as they were.
template <auto member>
constexpr bool TouchesFiles() {
  return !SameEntry<member, &SyscallTable::clock_gettime>() &&
         !SameEntry<member, &SyscallTable::nanosleep>() &&
         !SameEntry<member, &SyscallTable::map_memory>() &&
         !SameEntry<member, &SyscallTable::unmap_memory>();
}

template <auto member>
constexpr bool MovesBytes() {
  return SameEntry<member, &SyscallTable::read>() || SameEntry<member, &SyscallTable::write>();
}

constexpr int EntryCount() {
  int count = 0;
  ForEachSyscall([&count](const char*, auto) { ++count; });
  return count;
}

template <auto member>
constexpr int IndexOf() {
  int index = 0, found = -1;
  ForEachSyscall([&](const char*, auto entry) {
    if constexpr (SameEntry<decltype(entry)::value, member>()) found = index;
    ++index;
  });
  return found;
}

struct EntryCounts {
  std::string_view name;
  bool moves_bytes = false;
  bool touches_files = false;
  int calls = 0;
  long long bytes = 0;
};

// A fault with its entry looked up, or one of these.
struct SetFault {
  Fault fault;
  int entry;
};

constexpr int kAnyEntry = -1;
constexpr int kAnyFileEntry = -2;

std::array<EntryCounts, EntryCount()> Entries = [] {
  std::array<EntryCounts, EntryCount()> entries;
  int index = 0;
  ForEachSyscall([&](const char* name, auto entry) {
    entries[index].name = name;
    entries[index].moves_bytes = MovesBytes<decltype(entry)::value>();
    entries[index].touches_files = TouchesFiles<decltype(entry)::value>();
    ++index;
  });
  return entries;
}();

int AnyCalls = 0;
int AnyFileCalls = 0;
std::vector<SetFault> Faults;
// The table the faults stand over.
SyscallTable Inner;
// The files the run has open, which the system closes when it is killed.
std::set<int> OpenHandles;

int EntryNamed(std::string_view name) {
  if (name == kAnyCall) return kAnyEntry;
  if (name == kAnyFileCall) return kAnyFileEntry;
  for (size_t i = 0; i < Entries.size(); ++i)
    if (Entries[i].name == name) return static_cast<int>(i);
  throw std::invalid_argument("no system call is named " + std::string(name));
}

int CallsCounted(int entry) {
  if (entry == kAnyEntry) return AnyCalls;
  if (entry == kAnyFileEntry) return AnyFileCalls;
  return Entries[entry].calls;
}

bool Strikes(const SetFault& set, int entry) {
  const bool its_entry = set.entry == entry || set.entry == kAnyEntry ||
                         (set.entry == kAnyFileEntry && Entries[entry].touches_files);
  if (!its_entry) return false;
  const int n = CallsCounted(set.entry);
  return n == set.fault.nth || (set.fault.from_then_on && n > set.fault.nth);
}

// What a fault that strikes a call does to it.
struct Strike {
  FaultKind kind;
  int error;
};

// Counts a call of the entry; what the fault that strikes it does, if one
// does. A kill throws here, before the call is made.
std::optional<Strike> CountCall(int entry) {
  ++Entries[entry].calls;
  ++AnyCalls;
  if (Entries[entry].touches_files) ++AnyFileCalls;
  // By index, since what happens meanwhile may set another fault.
  for (size_t i = 0; i < Faults.size(); ++i) {
    if (!Strikes(Faults[i], entry)) continue;
    const Strike strike = {Faults[i].fault.kind, Faults[i].fault.error};
    const std::function<void()> meanwhile = Faults[i].fault.meanwhile;
    if (meanwhile) meanwhile();
    if (strike.kind == FaultKind::kOnlyMeanwhile) continue;
    if (strike.kind == FaultKind::kKill) throw Killed{};
    errno = strike.error;
    return strike;
  }
  return std::nullopt;
}

template <typename R>
R Failed() {
  if constexpr (std::is_pointer_v<R>)
    return nullptr;
  else
    return -1;
}

template <auto member>
struct Faulty;

// Every entry counts its call, fails where a fault or its judge says so, and
// otherwise makes the call through the table beneath.
template <typename R, typename... Args, R (*SyscallTable::*member)(Args...)>
struct Faulty<member> {
  static R Call(Args... args) {
    const std::optional<Strike> fault = CountCall(IndexOf<member>());
    if (!fault && CallJudge<member>::error_of) {
      if (int error = CallJudge<member>::error_of(args...)) {
        errno = error;
        return Failed<R>();
      }
    }
    if (fault && fault->kind == FaultKind::kError) return Failed<R>();
    if constexpr (SameEntry<member, &SyscallTable::close>()) OpenHandles.erase(args...);
    const bool partly = fault && fault->kind != FaultKind::kMadeButFails;
    R result = partly ? Partly(fault->kind, args...) : (Inner.*member)(args...);
    if constexpr (SameEntry<member, &SyscallTable::open>())
      if (result >= 0) OpenHandles.insert(result);
    if constexpr (std::is_same_v<R, ssize_t>)
      if (result > 0) Entries[IndexOf<member>()].bytes += result;
    if (fault && fault->kind == FaultKind::kMadeButFails) {
      errno = fault->error;
      return Failed<R>();
    }
    return result;
  }

  // A read or write of part of what it was asked for; AddFault lets no other
  // entry take such a fault.
  static R Partly(FaultKind kind, Args... args) {
    if constexpr (MovesBytes<member>()) {
      return [kind](int fd, auto buf, size_t count) -> R {
        return kind == FaultKind::kNoneDone ? 0 : (Inner.*member)(fd, buf, count / 2);
      }(args...);
    } else {
      return (Inner.*member)(args...);
    }
  }
};

void RemoveFaults() {
  ForEachSyscall([](const char*, auto entry) {
    constexpr auto member = decltype(entry)::value;
    if constexpr (CanFail<member>()) {
      if (Sys.*member == &Faulty<member>::Call) Sys.*member = Inner.*member;
      CallJudge<member>::error_of = nullptr;
    }
  });
  Faults.clear();
  AnyCalls = AnyFileCalls = 0;
  for (EntryCounts& entry : Entries) entry.calls = 0, entry.bytes = 0;
}

// What the system does for a killed process, and the state a new one starts
// with. Nothing strikes from the start, but the entries count on until the
// files the run's state closes are struck off the open ones.
void BuryRun() {
  Faults.clear();
  ResetFiles();
  ResetRewrites();
  for (int fd : OpenHandles) Inner.close(fd);
  OpenHandles.clear();
  ClearFaults();
  ResetSignals();
}

}  // namespace

void WatchCalls() {
  ForEachSyscall([](const char*, auto entry) {
    constexpr auto member = decltype(entry)::value;
    if constexpr (CanFail<member>()) {
      if (Sys.*member != &Faulty<member>::Call) {
        Inner.*member = Sys.*member;
        Sys.*member = &Faulty<member>::Call;
      }
    }
  });
}

void CountCalls() {
  RemoveFaults();
  WatchCalls();
}

void ClearFaults() {
  RemoveFaults();
}

void AddFault(Fault fault) {
  const int entry = EntryNamed(fault.call);
  const bool partly = fault.kind == FaultKind::kHalfDone || fault.kind == FaultKind::kNoneDone;
  if (partly && (entry < 0 || !Entries[entry].moves_bytes))
    throw std::invalid_argument("only a read or a write moves part of its bytes");
  WatchCalls();
  Faults.push_back({std::move(fault), entry});
}

int CallsOf(std::string_view call) {
  return CallsCounted(EntryNamed(call));
}

long long BytesMovedBy(std::string_view call) {
  return Entries[EntryNamed(call)].bytes;
}

int KillAtEveryCall(const std::function<void()>& place, const std::function<void()>& run,
                    const std::function<bool(int nth)>& after_kill) {
  for (int nth = 1;; nth++) {
    BuryRun();
    place();
    CountCalls();
    AddFault({.call = kAnyFileCall, .nth = nth, .kind = FaultKind::kKill});
    try {
      run();
    } catch (const Killed&) {
      BuryRun();
      if (!after_kill(nth)) return nth;
      continue;
    }
    BuryRun();
    return nth - 1;
  }
}
