#include "support/files/file_kind.h"

#include <fcntl.h>
#include <magic.h>

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "support/platform/syscalls.h"

#if defined(__SSE2__) && !defined(ORX_PLAIN_BYTES)
#include <emmintrin.h>
#endif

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

// A control code that no text holds: not a blank, a line or page end, the 26
// that ends the data or the escape.
bool IsFormatControl(char c) {
  constexpr uint32_t kTextControls =
      1u << '\t' | 1u << '\n' | 1u << '\v' | 1u << '\f' | 1u << '\r' | 1u << 0x1a | 1u << 0x1b;
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 && !(kTextControls >> byte & 1);
}

#if defined(__SSE2__) && !defined(ORX_PLAIN_BYTES)
// Whether one of the sixteen bytes at p is such a control code. The text
// controls are 9 to 13, 26 and 27: a byte is in a range when it less the
// range's first is at most its width, unsigned.
bool SixteenHoldAFormatControl(const char* p) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const auto at_most = [](__m128i x, int most) {
    return _mm_cmpeq_epi8(_mm_min_epu8(x, _mm_set1_epi8(static_cast<char>(most))), x);
  };
  const auto from = [&bytes](int first) {
    return _mm_sub_epi8(bytes, _mm_set1_epi8(static_cast<char>(first)));
  };
  const __m128i controls = at_most(bytes, 0x1f);
  const __m128i text_controls =
      _mm_or_si128(at_most(from('\t'), '\r' - '\t'), at_most(from(0x1a), 1));
  return _mm_movemask_epi8(_mm_andnot_si128(text_controls, controls)) != 0;
}
#endif

// Whether the head holds what no text does, a control code of a format; or
// begins as a PDF, which may be all ASCII. Only such a head goes to the
// library, whose database costs a text document about 12 ms and 8 MB to load.
// Sixteen bytes are looked at a time where SSE2 is there: the document and the
// dictionary are both looked at before every run.
bool MayBeAFormat(std::string_view head) {
  if (head.starts_with("%PDF-")) return true;
  size_t at = 0;
#if defined(__SSE2__) && !defined(ORX_PLAIN_BYTES)
  for (; at + 16 <= head.size(); at += 16)
    if (SixteenHoldAFormatControl(head.data() + at)) return true;
#endif
  const std::string_view rest = head.substr(at);
  return std::any_of(rest.begin(), rest.end(), IsFormatControl);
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
