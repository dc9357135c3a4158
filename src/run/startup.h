// The run: the argument check, locating the document and the dictionary, the
// main screen, the five phases in order, and the plain screen at the end.
#pragma once

#include <string>

// The located names. DocName is what the screens show (the scan upper-cases
// it); DocFile is the same name as located, used for every file operation, so
// that upper-casing never changes which file is opened.
extern std::string DocName;
extern std::string DocFile;
extern std::string DictName;

void ResetNames();

// The whole run; returns only by ending the process.
[[noreturn]] void RunOrthex(int argc, char** argv);

// The framed main screen with its title and notice, leaving the inner window
// (columns 3 to 78, rows 2 to 24) cleared to white on blue.
void PaintMainScreen();
