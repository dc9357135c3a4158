// The dictionary update: the words chosen for adding merged into the dictionary
// at their places, the previous dictionary kept as its backup. Every old line
// is written again whole, in its place, ended by CR LF; the bytes from a 26
// where a line begins to the end follow unchanged.
#pragma once

#include <cstdint>
#include <string>

// What the update did, for the report after the run: the dictionary it wrote
// ("" when the phase had nothing to do), the backup of the previous one (""
// when the words went into a new file and the located one stayed as it was),
// and the words added.
extern std::string DictWritten;
extern std::string DictBackup;
extern int32_t WordsAdded;

void ResetUpdate();

// Does nothing when AddCount is 0. When NewDictFile is set, the merged
// dictionary is made there, and DictName is only read.
void UpdateDictionary();
