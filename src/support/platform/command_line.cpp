#include "support/platform/command_line.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "support/platform/syscalls.h"

namespace {

std::vector<std::string> Params;

// The file's type and permission bits; 0 when there is no such file.
mode_t ModeOf(const std::string& name) {
  struct stat st;
  return Sys.stat(name.c_str(), &st) == 0 ? st.st_mode : 0;
}

bool IsRegularFile(const std::string& name) {
  return S_ISREG(ModeOf(name));
}

bool Exists(const std::string& name) {
  return ModeOf(name) != 0;
}

bool LooksLikeOption(const std::string& argument) {
  return argument.size() > 1 && argument[0] == '-';
}

const CommandOption* FindOption(std::span<const CommandOption> options, std::string_view name,
                                char letter) {
  for (const CommandOption& option : options)
    if (letter ? option.letter == letter : option.name == name) return &option;
  return nullptr;
}

// Takes the option that argument n begins, and its value (inside the argument
// after "=" or the letter, or the next argument); returns the place of the
// next argument, or 0 with the error set.
size_t TakeOption(std::span<const CommandOption> options, size_t n, std::string& error) {
  const std::string& argument = Params[n];
  const bool long_form = argument[1] == '-';
  const size_t value_at = long_form ? std::min(argument.find('='), argument.size()) : 2;
  const std::string name = argument.substr(0, value_at);
  const bool inline_value = value_at < argument.size();
  const CommandOption* option = FindOption(options, name, long_form ? 0 : argument[1]);
  // "-hx" is no -h with a value: letters do not run together here.
  if (option == nullptr || (inline_value && !option->takes_value && !long_form))
    error = "unknown option " + argument;
  else if (inline_value && !option->takes_value)
    error = "option " + name + " takes no value";
  else if (option->takes_value && !inline_value && n + 1 >= Params.size())
    error = "option " + name + " needs a value";
  if (!error.empty()) return 0;
  if (!option->takes_value) {
    option->take("");
    return n + 1;
  }
  if (inline_value) {
    option->take(argument.substr(value_at + (long_form ? 1 : 0)));
    return n + 1;
  }
  option->take(Params[n + 1]);
  return n + 2;
}

std::string JoinPath(std::string_view dir, std::string_view name) {
  std::string path(dir);
  if (path.back() != '/') path += '/';
  return path.append(name);
}

// Where a link the system keeps for the process leads, or "".
}  // namespace

void SetParams(int argc, char** argv) {
  Params.assign(argv, argv + argc);
}

CommandLine ReadCommandLine(std::span<const CommandOption> options) {
  CommandLine line;
  bool options_ended = false;
  for (size_t n = 1; n < Params.size();) {
    const std::string& argument = Params[n];
    if (!options_ended && argument == "--") {
      options_ended = true;
      ++n;
    } else if (options_ended || !LooksLikeOption(argument) || Exists(argument)) {
      line.operands.push_back(argument);
      ++n;
    } else if ((n = TakeOption(options, n, line.error)) == 0) {
      break;
    }
  }
  return line;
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

std::string UserFolder(std::string_view variable, std::string_view under_home) {
  const std::string set = GetEnv(variable);
  if (set.starts_with("/")) return JoinPath(set, "");
  // Nor is a relative HOME, which would put the folder in the working one.
  const std::string home = GetEnv("HOME");
  if (!home.starts_with("/")) return "";
  return JoinPath(JoinPath(home, under_home), "");
}

bool IsFolder(const std::string& name) {
  return S_ISDIR(ModeOf(name));
}

std::string LinkTarget(const std::string& link) {
  char buf[4096];
  ssize_t n = Sys.readlink(link.c_str(), buf, sizeof buf);
  if (n <= 0 || static_cast<size_t>(n) == sizeof buf) return "";
  return std::string(buf, static_cast<size_t>(n));
}

std::string ProgramFolder() {
  const std::string program = LinkTarget("/proc/self/exe");
  const size_t slash = program.rfind('/');
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : program.substr(0, slash);
}

std::string RealName(const std::string& name) {
  if (name.empty()) return name;
  // O_PATH opens without reading, so a FIFO or a file without read permission
  // is named as well; the descriptor's link in /proc is the resolved name.
  const int fd = Sys.open(name.c_str(), O_PATH | O_CLOEXEC, 0);
  if (fd >= 0) {
    const std::string real = LinkTarget("/proc/self/fd/" + std::to_string(fd));
    Sys.close(fd);
    if (!real.empty()) return real;
  }
  if (name.front() == '/') return name;
  const std::string folder = LinkTarget("/proc/self/cwd");
  if (folder.empty()) return name;
  return JoinPath(folder, name.starts_with("./") ? std::string_view(name).substr(2) : name);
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
