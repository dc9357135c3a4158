#include "support/files/file_kind.h"

#include <fcntl.h>
#include <magic.h>

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "support/platform/syscalls.h"

namespace {

// Enough of a file for every format the library tells by its first bytes.
constexpr size_t kHeadBytes = 64 * 1024;

struct KindName {
  std::string_view type;  // a MIME type, or its top-level part ending in "/"
  const char* kind;
};
constexpr KindName kKindNames[] = {
    {"application/gzip", "a compressed file"},
    {"application/x-gzip", "a compressed file"},
    {"application/x-bzip2", "a compressed file"},
    {"application/x-xz", "a compressed file"},
    {"application/x-lzma", "a compressed file"},
    {"application/x-lzip", "a compressed file"},
    {"application/x-lz4", "a compressed file"},
    {"application/zstd", "a compressed file"},
    {"application/x-compress", "a compressed file"},
    {"application/zip", "an archive"},
    {"application/x-tar", "an archive"},
    {"application/x-7z-compressed", "an archive"},
    {"application/x-rar", "an archive"},
    {"application/vnd.rar", "an archive"},
    {"application/x-archive", "an archive"},
    {"application/x-cpio", "an archive"},
    {"application/vnd.debian.binary-package", "an archive"},
    {"application/x-rpm", "an archive"},
    {"application/pdf", "a PDF file"},
    {"application/vnd.sqlite3", "a database"},
    {"application/x-sqlite3", "a database"},
    {"image/", "an image"},
    {"audio/", "a sound file"},
    {"video/", "a video"},
    {"font/", "a font"},
};

// The kind of a format named in the table, else "".
std::string_view NamedKind(std::string_view type) {
  for (const KindName& k : kKindNames)
    if (k.type.ends_with('/') ? type.starts_with(k.type) : type == k.type) return k.kind;
  return {};
}

std::string ReadHead(const std::string& name) {
  int fd = Sys.open(name.c_str(), O_RDONLY | O_NONBLOCK, 0);
  if (fd < 0) return {};
  std::string head(kHeadBytes, '\0');
  ssize_t got = Sys.read(fd, head.data(), head.size());
  Sys.close(fd);
  head.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return head;
}

// Whether the head holds what no text does: a control code other than the
// blanks, line and page ends, the 26 that ends the data and the escape; or
// begins as a PDF, which may be all ASCII. Only such a head goes to the
// library, whose database costs a text document about 12 ms and 8 MB to load.
bool MayBeAFormat(std::string_view head) {
  constexpr uint32_t kTextControls =
      1u << '\t' | 1u << '\n' | 1u << '\v' | 1u << '\f' | 1u << '\r' | 1u << 0x1a | 1u << 0x1b;
  if (head.starts_with("%PDF-")) return true;
  return std::any_of(head.begin(), head.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 && !(kTextControls >> byte & 1);
  });
}

// "type; charset=coding" as the library gives it.
std::string MimeOf(std::string_view bytes) {
  magic_t cookie = magic_open(MAGIC_MIME | MAGIC_ERROR);
  if (!cookie) return {};
  std::string mime;
  if (magic_load(cookie, nullptr) == 0) {
    const char* found = magic_buffer(cookie, bytes.data(), bytes.size());
    if (found) mime = found;
  }
  magic_close(cookie);
  return mime;
}

// What the library's answer names the file as when it is no document, or "".
std::string NonTextKind(std::string_view mime) {
  const size_t semicolon = mime.find(';');
  if (semicolon == std::string_view::npos) return {};
  const std::string_view type = mime.substr(0, semicolon);
  // A PDF may be all ASCII, and is still no document.
  if (const std::string_view kind = NamedKind(type); !kind.empty()) return std::string(kind);
  // Any other format is told by binary bytes: text, in whatever coding, has
  // none, and bytes that no format claims may be a document with a NUL in it.
  if (!mime.ends_with("charset=binary") || type == "application/octet-stream" ||
      type.ends_with("x-empty"))
    return {};
  return "a file of type " + std::string(type);
}

// The coding orx does not read that the library's answer names, or "".
std::string UnreadCoding(std::string_view mime) {
  struct Coding {
    const char* charset;
    const char* name;
  };
  constexpr Coding kUnread[] = {{"charset=utf-16", "UTF-16"}, {"charset=utf-32", "UTF-32"}};
  for (const Coding& coding : kUnread)
    if (mime.find(coding.charset) != std::string_view::npos) return coding.name;
  return {};
}

}  // namespace

FileKind KindOfFile(const std::string& name) {
  const std::string head = ReadHead(name);
  // The library is not asked about a head of plain text.
  const std::string mime = MayBeAFormat(head) ? MimeOf(head) : std::string();
  return {NonTextKind(mime), UnreadCoding(mime), head.starts_with("\xEF\xBB\xBF")};
}
