// What the run is given by the system that starts it: the command line, the
// environment, the search for a file along a list of directories, and whether
// a file found is a program rather than a document.
#pragma once

#include <string>
#include <string_view>

void SetParams(int argc, char** argv);
// The number of arguments after the program's name.
int ParamCount();
// Argument n (0 = the program's name), or "" when there is none.
std::string ParamStr(int n);

// Forgets the command line (between tests).
void ResetCommandLine();

// The value of the environment variable, its name upper-cased; "" when unset.
std::string GetEnv(std::string_view name);

// name itself when it is a regular file; otherwise, for a name without a "/",
// the first directory of the ":"-separated list joined with "/" to name that
// holds such a file; else "".
std::string FSearch(std::string_view name, std::string_view list);

// True when the file is a program: an ELF file (an executable, a library or an
// object), or a script, which starts with "#!" and has an execute bit. A file
// that cannot be read is no program here.
bool IsProgram(const std::string& name);
