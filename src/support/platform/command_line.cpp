#include "support/platform/command_line.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cctype>
#include <vector>

#include "support/platform/syscalls.h"

namespace {

std::vector<std::string> Params;

bool IsRegularFile(const std::string& name) {
  struct stat st;
  return Sys.stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string JoinPath(std::string_view dir, std::string_view name) {
  std::string path(dir);
  if (path.back() != '/') path += '/';
  return path.append(name);
}

}  // namespace

void SetParams(int argc, char** argv) {
  Params.assign(argv, argv + argc);
}
int ParamCount() {
  return Params.empty() ? 0 : static_cast<int>(Params.size()) - 1;
}
std::string ParamStr(int n) {
  return n >= 0 && n < static_cast<int>(Params.size()) ? Params[n] : std::string();
}

void ResetCommandLine() {
  Params = {};
}

std::string GetEnv(std::string_view name) {
  std::string upper;
  for (char c : name) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const char* value = getenv(upper.c_str());
  return value ? value : "";
}

std::string FSearch(std::string_view name, std::string_view list) {
  std::string own(name);
  if (name.empty() || IsRegularFile(own)) return name.empty() ? "" : own;
  // A name with a folder in it means that folder: joined to a PATH entry,
  // "../x" could reach any file of the system.
  if (name.find('/') != std::string_view::npos) return "";
  while (!list.empty()) {
    size_t colon = list.find(':');
    std::string_view dir = list.substr(0, colon);
    list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    if (dir.empty()) continue;
    std::string candidate = JoinPath(dir, name);
    if (IsRegularFile(candidate)) return candidate;
  }
  return "";
}

bool IsProgram(const std::string& name) {
  // Never waits, whatever stands under the name by now (a FIFO, say).
  int fd = Sys.open(name.c_str(), O_RDONLY | O_NONBLOCK, 0);
  if (fd < 0) return false;
  char head[4] = {};
  ssize_t got = Sys.read(fd, head, sizeof head);
  struct stat st;
  bool executable = Sys.fstat(fd, &st) == 0 && (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH));
  Sys.close(fd);
  std::string_view start(head, got > 0 ? static_cast<size_t>(got) : 0);
  return start ==
             "\x7f"
             "ELF" ||
         (start.starts_with("#!") && executable);
}
