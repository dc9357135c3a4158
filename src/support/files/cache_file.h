// Files that keep what a run worked out from another file (an index of a
// dictionary), so that later runs need not work it out again. They lie in the
// user's cache folder, $XDG_CACHE_HOME/orthex/ (an absolute XDG_CACHE_HOME),
// else ~/.cache/orthex/ (an absolute HOME), never beside the file they stand
// for, whose folder is often not the user's. Each is named by its kind and by
// the name the file it stands for is known by (links followed), so that a
// file under that name has one cache of each kind, which its next version's
// replaces, and no folder fills with the caches of versions gone; inside, the
// cache holds the file's identity (device, inode, size, and the times of its
// last modification and of its last change to the nanosecond), so that a file
// changed in any way has none until one is made for it again. The time of the
// change is the system's own: an edit that puts the size and the modification
// time back (touch -r, an archive unpacked over the file) still moves it.
//
// A cache file is a header and the data: "ORXCACHE", the kind (16 bytes,
// zero-filled), the identity, the data's length and a checksum of the data,
// each number 8 bytes in the machine's own order. It is written whole under a
// temporary name and renamed, and read only when it is the user's own and its
// header and checksum check out, so that a cache half written, damaged, made
// for another file or by another user is never taken. No failure of a cache
// is an error: a run that cannot read or write one goes on without it, with
// no message.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <string_view>

// Which version of which file a cache stands for.
struct SourceIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  uint64_t size = 0;
  uint64_t modified_ns = 0;
  // A key of the name the file is known by, which names its caches.
  uint64_t name_key = 0;
  uint64_t changed_ns = 0;
  bool operator==(const SourceIdentity&) const = default;
};

// A key of the text, the same for the same bytes in every run, as hex digits:
// a cache is named by the key of its file's name.
std::string KeyOfText(std::string_view text);

// The identity of the file now under name; false when there is none.
bool SourceIdentityOf(std::string_view name, SourceIdentity& id);
// Whether the file now under name is the version that id stands for, the
// name it is known by aside: one look at the file, where its identity takes
// three, for a file looked at again and again.
bool StillTheVersion(std::string_view name, const SourceIdentity& id);
// The identity of the file the system described in st, known by real_name
// (the name from the root, links followed).
SourceIdentity IdentityFromStat(const struct stat& st, std::string_view real_name);

// The name of the cache of that kind (at most 16 bytes, such as
// "line-index") for the file of identity id, whatever its version, or ""
// when the user has no cache folder (neither XDG_CACHE_HOME nor HOME set).
std::string CacheFileName(std::string_view kind, const SourceIdentity& id);

// Reads the cache of that kind for the file of identity id into data; false,
// data unchanged, when there is none or it does not check out.
bool ReadCacheFile(std::string_view kind, const SourceIdentity& id, std::string& data);

// Writes data as the cache of that kind for the file of identity id, making
// the cache folder when it is missing (for the user alone); false when it
// cannot, leaving no file of its own behind.
bool WriteCacheFile(std::string_view kind, const SourceIdentity& id, std::string_view data);
