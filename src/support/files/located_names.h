// The names the start-up locates and every phase reads. DocName is what the
// screens show (the scan upper-cases it); DocFile is the same name as located,
// used for every file operation, so that upper-casing never changes which file
// is opened. DictName is the dictionary found along PATH.
#pragma once

#include <string>

extern std::string DocName;
extern std::string DocFile;
extern std::string DictName;
// Where the update makes the merged dictionary when the user may not rewrite
// DictName (one installed for all users): ORTHEX.DCT in the current folder,
// where later runs there find it first. "" when DictName itself is rewritten.
extern std::string NewDictFile;

// Empties all four, as before the start-up locates them.
void ResetNames();
