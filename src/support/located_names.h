// The names the start-up locates and every phase reads. DocName is what the
// screens show (the scan upper-cases it); DocFile is the same name as located,
// used for every file operation, so that upper-casing never changes which file
// is opened. DictName is the dictionary found along PATH.
#pragma once

#include <string>

extern std::string DocName;
extern std::string DocFile;
extern std::string DictName;

// Empties all three, as before the start-up locates them.
void ResetNames();
