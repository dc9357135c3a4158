// The dictionary check: the document's words merged against the dictionary's
// lines (dictionary_lines.h) in one forward pass.
#pragma once

// Merges SortedWords against DictName in one forward pass, then the words it
// lacks against UserList, showing the counts in the check box, and leaves
// UnknownList. A dictionary that cannot be opened ends the run with the
// opening's error number.
void CheckDictionary();

// Forgets the counts of the last check (between tests; every check starts
// with it).
void ResetCheck();

// The same check with nothing shown and no pause: false, with nothing read,
// when the dictionary cannot be opened.
bool CheckDictionaryUnseen();
