// Reads of a file by offsets, for a reader that looks at a few places of a
// large file and for what is made on the side (an index kept in the cache):
// they leave the file's own place as it is, end no run and show nothing, so
// that the caller goes on without them when one fails. A file is read as
// far as the size the caller names, its size when it was opened.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "support/files/cache_file.h"

// Opens the named regular file for reading: its handle, or -1.
int OpenToReadAt(std::string_view name);
// Closes a handle of OpenToReadAt.
void CloseReadAt(int handle);

// The identity of the file open on handle, its size among it; false when the
// system cannot tell it.
bool IdentityOfOpen(int handle, SourceIdentity& id);

// Reads count bytes at offset of the file open on handle into bytes; false,
// when a read fails or the file ends before them.
bool ReadAt(int handle, uint64_t offset, size_t count, std::string& bytes);
// The same into the count bytes at into.
bool ReadAt(int handle, uint64_t offset, size_t count, char* into);
