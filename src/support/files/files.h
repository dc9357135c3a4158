// Text files: a name, a mode and a buffer (its own 128 bytes unless another is
// attached). A file is read as far as its size when it was opened: one that
// another program keeps writing to is not read forever, and one that shrinks
// while it is read ends the run instead of passing for the whole text. The operations without "Try"
// end the run through the I/O check when they fail; the "Try" ones return the error number (0 =
// success).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "support/text/ascii.h"

constexpr uint16_t kOwnBufferSize = 128;
constexpr uint16_t kIoBufferSize = 20000;

enum class FileMode { kClosed, kInput, kOutput };

struct TextFile {
  int handle = -1;
  FileMode mode = FileMode::kClosed;
  uint16_t buf_size = kOwnBufferSize;  // bytes a refill asks for
  uint16_t buf_pos = 0;                // next unread byte, or next free byte on output
  uint16_t buf_end = 0;                // valid bytes after a refill
  uint64_t unread = 0;                 // bytes of the file as opened not yet read
  // A file that shrinks while it is read ends the run, unless the reader
  // takes that itself: then its data ends there, and cut_short says so.
  bool shrinking_ends_data = false;
  bool cut_short = false;
  uint8_t* buffer = own_buffer;
  uint8_t own_buffer[kOwnBufferSize];
  std::string name;
};

// The two files every phase shares, and the large buffer they take in turn.
extern TextFile InFile;
extern TextFile OutFile;
extern uint8_t IoBuffer[kIoBufferSize];

// Closes f without checks and makes it as new: unnamed, with its own buffer.
void ForgetFile(TextFile& f);
// Forgets both shared files (between tests).
void ResetFiles();

void Assign(TextFile& f, std::string_view name);
// Opens the assigned file for reading with its own 128-byte buffer.
void OpenForReading(TextFile& f);
int TryOpenForReading(TextFile& f);
// Opens name for reading on InFile with IoBuffer attached, as the phases that
// read a whole file do; returns the error number (0 = success).
int TryOpenWithIoBuffer(std::string_view name);
// Who may do what with a file: kept from an original on its rewritten copy.
struct FileAccess {
  unsigned permissions;
  unsigned owner;
  unsigned group;
};

// Creates path for writing on f, which keeps its assigned name for messages;
// path must not exist yet (a file is never made by truncating another).
// Permission bits as given where the file system keeps them, else fewer; the
// owner and group as given where the system lets this user give them (root
// rewriting another user's file), else the user's own.
void CreateNew(TextFile& f, std::string_view path, const FileAccess& access);
// Attaches a buffer; done right after opening.
void SetTextBuf(TextFile& f, uint8_t* buffer, uint16_t size);
// True when no byte is left or the next byte is 26; the byte stays unread.
// Read before every line, so the common case (a byte waiting in the buffer of
// an input file) is answered here, and the rest by EofRefilling.
bool EofRefilling(TextFile& f);
inline bool Eof(TextFile& f) {
  if (f.mode == FileMode::kInput && f.buf_pos < f.buf_end) return f.buffer[f.buf_pos] == kCtrlZ;
  return EofRefilling(f);
}
// The bytes of an input file's buffer not read yet. A reader that takes lines
// from the buffer in place (the dictionary walk) reads them here, and then says
// how far it came with ReadBufferedUpTo.
std::string_view BufferedRest(const TextFile& f);
// Counts the buffered bytes before at as read, at being a place in
// BufferedRest(f) or its end: the next read goes on from there.
void ReadBufferedUpTo(TextFile& f, const char* at);
// Refills an input file's buffer with one read of a whole buffer; returns the
// count read (0 at the end of the data). A failed read ends the run.
uint16_t FillBuffer(TextFile& f);
void Write(TextFile& f, std::string_view s);
// Writes every byte of the input file in that is not read yet to the output
// file out, unchanged: what stands after the data's end (a 26 and all after it).
void CopyRest(TextFile& in, TextFile& out);
// Appends every byte of the input file in that is not read yet to data, as it
// stands: a document read whole. A failed read ends the run.
void ReadRest(TextFile& in, std::string& data);
// Writes out the buffer, then makes sure the data is on the disk (output only).
void FlushToDisk(TextFile& f);
void Close(TextFile& f);
// Erases the named file; the result is the error number.
int TryErase(std::string_view name);
// Renames; fails (error 5) when the new name exists.
void Rename(std::string_view from, std::string_view to);
// Renames, replacing the file under the new name in one step.
void Replace(std::string_view from, std::string_view to);
// Gives the file the second name to; false, with nothing done, where the file
// system has no hard links. Fails (error 5) when to exists.
bool Link(std::string_view from, std::string_view to);
// Copies every byte of the file from to to, and makes sure the copy is on the
// disk: to is a new file (it must not exist yet) with from's owner and group
// where the system lets this user give them, its permissions, access list and
// attributes; or, with in_place, the file to itself, cut to the copy's
// length, which keeps its identity and all it had. A failure ends the run
// through the I/O check, a new file left partial under to.
void CopyFile(std::string_view from, std::string_view to, bool in_place);
// The same, returning the error number (0 = success).
int TryCopyFile(std::string_view from, std::string_view to, bool in_place);

// True when the file name holds what a copy of text over original, written
// from the start and stopped at any moment, leaves: text's first bytes and
// original's from there on (text whole where the copy ended). False too when
// any of the three cannot be read.
bool IsPartialCopyOver(std::string_view name, std::string_view text, std::string_view original);

// True when the bytes of the file part are the first bytes of the file whole;
// false too when either cannot be read.
bool BeginsTheFile(std::string_view part, std::string_view whole);
// A name up to and including its last slash, what a name beside it starts
// with: "dir/name" -> "dir/", "/name" -> "/", "name" -> "".
std::string_view FolderPart(std::string_view name);
// The folder that holds the named file: "dir/name" -> "dir", "/name" -> "/",
// "name" -> ".".
std::string FolderOf(std::string_view name);
// Makes the folders that the named file needs and that are missing, each for
// the user alone; a failure ends the run through the I/O check.
void MakeFoldersFor(std::string_view name);
// Makes sure the folder holding the named file has its entries on the disk. A
// folder the user may not open, or one that cannot be synced, is passed over.
void SyncFolderOf(std::string_view name);
// The permission bits, owner and group of an open file.
FileAccess AccessOf(TextFile& f);
// The size in bytes of an open file.
uint64_t FileSize(TextFile& f);

// Which file a name stands for, whatever the name: the same file under two
// names, through links, or in a folder too deep to name whole, is one FileId.
struct FileId {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool operator==(const FileId&) const = default;
};
// The file now under name; false when there is none.
bool IdentityOf(std::string_view name, FileId& id);
