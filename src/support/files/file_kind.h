// Files that are not documents: formats the system's file-type library names
// (compressed files, archives, images, PDFs, databases, ...), which a rewrite
// that takes them for text would destroy.
#pragma once

#include <string>

// What a file is, as far as a document must not be it.
struct FileKind {
  // "" for a file that may be a document: text in any coding, an empty file,
  // and bytes no format claims (text with a NUL or stray high bytes among
  // them); else what the file is, for a message ("a compressed file", "an
  // archive", "an image", "a file of type application/x-foo").
  std::string non_text;
  // "UTF-16" or "UTF-32" for a text written in one of them (as the library
  // tells it by its byte order mark), whose words orx would read as single
  // letters between NULs and never find misspelt; else "".
  std::string unread_coding;
  // Whether the file begins with UTF-8's byte order mark.
  bool utf8_mark = false;
};

// The kind of the file under name, from its head. A file that cannot be read,
// or a library without its format database, names nothing. A head of plain
// text, with no control code in it, is taken for text without asking the
// library: no format but an ASCII PDF is refused for such bytes.
FileKind KindOfFile(const std::string& name);
