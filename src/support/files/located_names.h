// The names the start-up locates and every phase reads. DocName is what the
// screens show (the scan upper-cases it); DocFile is the same name as located,
// used for every file operation, so that upper-casing never changes which file
// is opened. DictName is the dictionary in use.
//
// UserList is the user's own list of words for that dictionary, in the
// dictionary's format and holding only the words the user added: the check
// reads it after the dictionary. The added words go into it when the
// dictionary is one installed for everyone, or one the user may not rewrite,
// so that a new install or another user never loses them; else they go into
// the dictionary itself.
#pragma once

#include <string>

// The dictionary asked for on the command line, as typed: a language's code
// or a file's name; "" for none.
extern std::string DictChoice;
extern std::string DocName;
extern std::string DocFile;
extern std::string DictName;
// "" when the user has no folder for it (neither XDG_DATA_HOME nor HOME set).
extern std::string UserList;
extern bool AddsToUserList;

// Empties them all, as before the start-up locates them.
void ResetNames();
