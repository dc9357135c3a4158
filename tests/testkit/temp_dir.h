// Files for tests: a fresh directory per test, and whole files written and read.
#pragma once

#include <set>
#include <string>
#include <string_view>

// A new empty directory under the system's temporary folder.
std::string MakeTempDir();
void WriteFile(const std::string& path, std::string_view bytes);
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);
// The names of the files in a directory.
std::set<std::string> FilesIn(const std::string& dir);
