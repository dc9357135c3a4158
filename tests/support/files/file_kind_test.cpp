/*
 * Checks how KindOfFile judges a file by its content. A table of samples goes one after another
 * under one name, and each answer's non_text must be a phrase such as "an image" for a known
 * format, or empty for text. The steps after the table try a missing name, then unread_coding with
 * a UTF-16 text and a plain one.
 */
#include "support/files/file_kind.h"

#include <gtest/gtest.h>

#include <string>

#include "testkit/temp_dir.h"

namespace {

TEST(FileKindTest, FormatsAreNamedAndAnyTextIsADocument) {
  const ScopedTempDir folder;
  const std::string& dir = folder.path;
  struct Case {
    const char* name;
    // A sample holding NULs is built with its length, since a plain literal would stop at the
    // first: "one\0two\nthree\n" needs the 14 to be more than "one".
    std::string bytes;
    const char* kind;
  } cases[] = {
      {"gzip", std::string("\x1f\x8b\x08\0\0\0\0\0\0\x03\xcb\x48\xcd\xc9\xc9\xe7\x02\0", 18),
       "a compressed file"},
      {"zip", std::string("PK\x03\x04\x14\0\0\0\0\0", 10) + std::string(40, '\0'), "an archive"},
      {"PNG", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x02\0\0\0", 29),
       "an image"},
      {"PDF", "%PDF-1.4\n1 0 obj\n<< >>\nendobj\n", "a PDF file"},
      {"SQLite",
       std::string("SQLite format 3\0\x10\0\x01\x01\0\x40\x20\x20\0\0\0\x01\0\0\0\x02", 32) +
           std::string(60, '\0') + std::string("\0\0\0\x01\0\x2e\x63\x01", 8),
       "a database"},
      {"a Java class", std::string("\xca\xfe\xba\xbe\0\0\0\x34", 8),
       "a file of type application/x-java-applet"},
      {"plain ASCII text", "Dear Sir,\nthank you.\n", ""},
      {"UTF-8 text", "Ch\xc3\xa8re amie,\n", ""},
      {"code-page text", "Ch\xe8re amie,\n", ""},
      {"text with a NUL", std::string("one\0two\nthree\n", 14), ""},
      {"Markdown", "# Title\n\nSome *words*.\n", ""},
      {"HTML", "<!DOCTYPE html>\n<html><body><p>Words</p></body></html>\n", ""},
      {"an e-mail", "From: a@b.org\nTo: c@d.org\nSubject: hi\n\nWords.\n", ""},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The name has no extension and is the same for the whole table, so it cannot hint at the
    // kind.
    const std::string name = dir + "/file";
    WriteFile(name, c.bytes);
    EXPECT_EQ(KindOfFile(name).non_text, c.kind);
  }
  // A missing file answers as text does, so an empty non_text is no proof that the file exists.
  EXPECT_EQ(KindOfFile(dir + "/missing").non_text, "");
  // Text in UTF-16 is text, but not in a coding orx reads.
  WriteFile(dir + "/file", std::string("\xff\xfeT\0e\0h\0\n\0", 10));
  EXPECT_EQ(KindOfFile(dir + "/file").non_text, "");
  EXPECT_EQ(KindOfFile(dir + "/file").unread_coding, "UTF-16");
  WriteFile(dir + "/file", "Dear Sir,\n");
  EXPECT_EQ(KindOfFile(dir + "/file").unread_coding, "");
}

}  // namespace
