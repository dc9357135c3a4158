/*
 * Hands out a plain descriptor for its caller to close and fills buffers from it at given offsets,
 * the string ReadAt leaving the loop to the pointer one.
 */
#include "support/files/read_at.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <string>

#include "support/platform/command_line.h"
#include "support/platform/syscalls.h"

int OpenToReadAt(std::string_view name) {
  // Opening never waits: a FIFO under the name is refused at once.
  const int handle = Sys.open(std::string(name).c_str(), O_RDONLY | O_NONBLOCK, 0);
  struct stat st;
  // A failed open returns its negative handle before fstat can run on it.
  if (handle < 0 || (Sys.fstat(handle, &st) == 0 && S_ISREG(st.st_mode))) return handle;
  Sys.close(handle);
  return -1;
}

void CloseReadAt(int handle) {
  Sys.close(handle);
}

bool IdentityOfOpen(int handle, SourceIdentity& id) {
  struct stat st;
  if (Sys.fstat(handle, &st) != 0) return false;
  id = IdentityFromStat(st, LinkTarget("/proc/self/fd/" + std::to_string(handle)));
  return true;
}

bool ReadAt(int handle, uint64_t offset, size_t count, std::string& bytes) {
  bytes.resize(count);
  return ReadAt(handle, offset, count, bytes.data());
}

bool ReadAt(int handle, uint64_t offset, size_t count, char* into) {
  for (size_t done = 0; done < count;) {
    // A short read continues: 4 of 10 bytes read, the next call asks for 6 at offset + 4.
    const ssize_t n =
        Sys.pread(handle, into + done, count - done, static_cast<off_t>(offset + done));
    // Zero is the end of the file; going on would loop forever.
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}
