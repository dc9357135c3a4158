// What the run is given by the system that starts it: the command line, the
// environment, the search for a file along a list of directories, and whether
// a file found is a program rather than a document.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

void SetParams(int argc, char** argv);

// One option the command line may hold: its long name ("--help"), its letter
// ('h' for -h, 0 for none), whether it takes a value (--name=VALUE,
// --name VALUE or -x VALUE), and what taking it does with the value ("" for an
// option without one). Options are taken in the order they stand.
struct CommandOption {
  std::string_view name;
  char letter;
  bool takes_value;
  void (*take)(const std::string& value);
};

// The arguments that are no options, in order, or the one line that says why
// the command line cannot be taken ("" when it can).
struct CommandLine {
  std::vector<std::string> operands;
  std::string error;
};

// Reads the arguments after the program's name against the options. An
// argument from "-x" on is an option unless it names an existing file (a
// document called "-x" is checked like any other) or stands after "--", which
// ends the options; "-" alone is an operand. The first unknown option, or one
// without its value or given a value it takes none of, stops the reading
// with the error set.
CommandLine ReadCommandLine(std::span<const CommandOption> options);

// Forgets the command line (between tests).
void ResetCommandLine();

// The value of the environment variable, its name upper-cased; "" when unset.
std::string GetEnv(std::string_view name);

// The user's folder of that kind, with "/" at its end: the environment
// variable's value when it is a name from the root (a relative one is to be
// ignored), else the folder under HOME; "" when neither is set as a name
// from the root.
// UserFolder("XDG_CACHE_HOME", ".cache") is "/home/ann/.cache/".
std::string UserFolder(std::string_view variable, std::string_view under_home);

// name itself when it is a regular file; otherwise, for a name without a "/",
// the first directory of the ":"-separated list joined with "/" to name that
// holds such a file; else "".
std::string FSearch(std::string_view name, std::string_view list);

// True when name is a folder (followed through links).
bool IsFolder(const std::string& name);

// What the symbolic link holds, as written in it; "" for a name that is no
// link or one too long to read.
std::string LinkTarget(const std::string& link);

// The folder that holds the running program, as the system names it
// ("/usr/local/bin"); "" when the system will not say.
std::string ProgramFolder();

// The one name the system knows the file by, from the root, links followed
// and "." and ".." gone ("/home/ann/LETTER.TXT" for "../ann/./LETTER.TXT" in
// /home/bob), so that every way of naming a file gives the same name. A file
// that is not there is named from the working folder as written; a name the
// system will not resolve at all comes back as it is.
std::string RealName(const std::string& name);

// True when the file is a program: an ELF file (an executable, a library or an
// object), or a script, which starts with "#!" and has an execute bit. A file
// that cannot be read is no program here.
bool IsProgram(const std::string& name);
