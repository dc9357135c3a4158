#include "reference_lines.h"

#include <cstdio>
#include <cstdlib>

#include "testkit/temp_dir.h"

namespace {

// Reads one line from bytes at pos, as the line reader's rules say; a line
// starts only where no 26 stands, and within it a 26 is content.
ReferenceLine NextLine(std::string_view bytes, size_t& pos) {
  ReferenceLine line{"", LineEnd::kEndOfData};
  while (pos < bytes.size()) {
    const char c = bytes[pos++];
    if (c == '\r' && pos < bytes.size() && bytes[pos] == '\n') {
      ++pos;
      return {line.text, LineEnd::kCrLf};
    }
    if (c == '\n') return {line.text, LineEnd::kLineFeed};
    line.text.push_back(c);
  }
  if (line.text.empty()) line.text = "\x1a";
  return line;
}

// Made once and removed at the exit.
const ScopedTempDir* Scratch = nullptr;

void RemoveScratchDir() {
  delete Scratch;
}

}  // namespace

ReferenceText ReferenceLines(std::string_view bytes) {
  ReferenceText text;
  size_t pos = 0;
  while (pos < bytes.size() && bytes[pos] != 26) text.lines.push_back(NextLine(bytes, pos));
  text.rest = bytes.substr(pos);
  return text;
}

void Expect(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "property broken: %s\n", property);
  std::abort();
}

const std::string& ScratchDir() {
  if (!Scratch) {
    Scratch = new ScopedTempDir;
    std::atexit(RemoveScratchDir);
    // What the runs keep in the user's cache stays in the scratch folder.
    setenv("XDG_CACHE_HOME", (Scratch->path + "/cache").c_str(), 1);
  }
  return Scratch->path;
}
