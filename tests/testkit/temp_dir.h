// Files for tests: a fresh folder that goes when the test ends, and whole
// files written and read.
#pragma once

#include <set>
#include <string>
#include <string_view>

// A new empty folder under the system's temporary folder (/tmp), removed with
// everything in it, however deep, when the value ends. Enter makes it the
// current folder until then; at the end the folder that was current before is
// current again.
struct ScopedTempDir {
  ScopedTempDir();
  ~ScopedTempDir();
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;

  void Enter();
  // The path of name inside the folder.
  std::string File(std::string_view name) const;

  const std::string path;
  std::string entered_from;  // the current folder before Enter; empty if none
};

void WriteFile(const std::string& path, std::string_view bytes);
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);
// The names of the files in a directory.
std::set<std::string> FilesIn(const std::string& dir);
