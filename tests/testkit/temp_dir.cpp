#include "testkit/temp_dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

// Always /tmp, whatever TMPDIR says: the screens the tests read show these
// names, and their length decides where the screens' lines break.
std::string NewFolder() {
  std::string pattern = "/tmp/orx-test-XXXXXX";
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed: " + pattern);
  return pattern;
}

// Removes name in the folder open as parent and all it holds, one level at a
// time, so that no path grows longer than a name, and taking back the rights
// a test took away.
void RemoveTree(int parent, const char* name) {
  int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    unlinkat(parent, name, 0);
    return;
  }
  fchmod(fd, 0700);
  DIR* folder = fdopendir(fd);
  if (!folder) {
    close(fd);
    return;
  }
  while (const dirent* entry = readdir(folder)) {
    if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
      RemoveTree(dirfd(folder), entry->d_name);
  }
  closedir(folder);
  unlinkat(parent, name, AT_REMOVEDIR);
}

}  // namespace

ScopedTempDir::ScopedTempDir() : path(NewFolder()) {}

ScopedTempDir::~ScopedTempDir() {
  // Where the way back is gone, the tests' main names the folder left.
  if (!entered_from.empty() && chdir(entered_from.c_str()) != 0) perror(entered_from.c_str());
  RemoveTree(AT_FDCWD, path.c_str());
}

void ScopedTempDir::Enter() {
  if (entered_from.empty()) {
    char* current = getcwd(nullptr, 0);
    if (!current) throw std::runtime_error("getcwd failed");
    entered_from = current;
    free(current);
  }
  if (chdir(path.c_str()) != 0) throw std::runtime_error("cannot enter " + path);
}

std::string ScopedTempDir::File(std::string_view name) const {
  return path + "/" + std::string(name);
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool FileExists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

std::set<std::string> FilesIn(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.insert(entry.path().filename().string());
  return names;
}
