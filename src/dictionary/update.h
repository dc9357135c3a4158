// The dictionary update: the words chosen for adding merged into the dictionary
// at their places, the previous dictionary kept as its backup. Every old line
// is written again whole, in its place, with the line end it had; an added
// word takes the line end of the dictionary's first line (LF when it has
// none). The bytes from a 26 where a line begins to the end follow unchanged.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the update did, for the report after the run: the file that got the
// words, the dictionary or the user's own list ("" when the phase had nothing
// to do), the backup of its previous text ("" when the list was made anew),
// and the words added. Where another program changed the file meanwhile, the
// words are merged again into the file as it is now; where it kept changing
// it, the merged text is kept beside it under DictKept, and DictBackup is "".
extern std::string DictWritten;
extern std::string DictBackup;
extern std::string DictKept;
extern int32_t WordsAdded;
// Where another run held the file longer than the update waits, or a signal
// ended the wait: the words to add, kept one a line beside the file in
// DictWordsKept ("" otherwise), the holder's process (0 where the system names
// none), and the signal, which has not acted yet (0 for a wait that ran out
// of time): the run is to end by it once it has said where the words are.
extern std::string DictWordsKept;
extern int DictHolder;
extern int DictWaitSignal;
// The lists of words that earlier runs kept beside the file so, which this
// update merged in with its own words (counted among WordsAdded where the
// file lacked them) and then erased.
extern std::vector<std::string> DictListsMerged;

void ResetUpdate();

// Does nothing when AddCount is 0. When AddsToUserList is set, the words go
// into UserList, made anew when it is not there yet, and DictName is not
// touched.
void UpdateDictionary();
