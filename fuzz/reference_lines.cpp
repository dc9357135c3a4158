#include "reference_lines.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "testkit/temp_dir.h"

namespace {

// Reads one line from bytes at pos, as the line reader's rules say.
ReferenceLine NextLine(std::string_view bytes, size_t& pos, size_t limit) {
  ReferenceLine line{"", false};
  for (;;) {
    if (pos == bytes.size()) break;
    const char c = bytes[pos++];
    if (c == '\n') return line;
    if (c == '\r') continue;
    if (c == 26) break;
    if (line.text.size() == limit) {
      --pos;
      line.cut = true;
      return line;
    }
    line.text.push_back(c);
  }
  if (line.text.empty()) line.text = "\x1a";
  return line;
}

// Never destroyed, so that it outlives the exit handler that removes it.
const std::string* Scratch = nullptr;

void RemoveScratchDir() {
  std::filesystem::remove_all(*Scratch);
}

}  // namespace

std::vector<ReferenceLine> ReferenceLines(std::string_view bytes, size_t limit) {
  std::vector<ReferenceLine> lines;
  size_t pos = 0;
  while (pos < bytes.size() && bytes[pos] != 26) lines.push_back(NextLine(bytes, pos, limit));
  return lines;
}

void Expect(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "property broken: %s\n", property);
  std::abort();
}

const std::string& ScratchDir() {
  if (!Scratch) {
    Scratch = new std::string(MakeTempDir());
    std::atexit(RemoveScratchDir);
  }
  return *Scratch;
}
