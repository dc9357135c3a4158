#include "support/files/document_coding.h"

#include <string_view>

#include "support/text/ascii.h"

TextCoding DocumentCoding = TextCoding::kCodePage;

namespace {

// Where the data ends in bytes: at the first 26 that stands where a line
// begins (after an LF, or at the file's start), else npos. before is the byte
// before bytes.
size_t EndOfData(std::string_view bytes, char before) {
  for (size_t at = bytes.find(kCtrlZ); at != std::string_view::npos;
       at = bytes.find(kCtrlZ, at + 1)) {
    const char previous = at == 0 ? before : bytes[at - 1];
    if (previous == kLineFeed) return at;
  }
  return std::string_view::npos;
}

TextCoding CodingOfCheck(const Utf8Check& check, bool* ascii_text) {
  if (ascii_text) *ascii_text = !check.broken && !check.beyond_ascii;
  return IsUtf8Document(check) ? TextCoding::kUtf8 : TextCoding::kCodePage;
}

}  // namespace

TextCoding CodingOfFile(TextFile& f, bool* ascii_text) {
  Utf8Check check;
  char before = kLineFeed;  // the file's start is where a line begins
  while (!check.broken && FillBuffer(f) > 0) {
    const std::string_view bytes(reinterpret_cast<const char*>(f.buffer), f.buf_end);
    const size_t end = EndOfData(bytes, before);
    CheckUtf8(check, bytes.substr(0, end));
    if (end != std::string_view::npos) break;
    before = bytes.back();
  }
  uint8_t* buffer = f.buffer;
  const uint16_t size = f.buf_size;
  OpenForReading(f);
  SetTextBuf(f, buffer, size);
  return CodingOfCheck(check, ascii_text);
}

TextCoding CodingOfData(std::string_view data, bool* ascii_text) {
  Utf8Check check;
  CheckUtf8(check, data.substr(0, EndOfData(data, kLineFeed)));
  return CodingOfCheck(check, ascii_text);
}

void ResetDocumentCoding() {
  DocumentCoding = TextCoding::kCodePage;
}
