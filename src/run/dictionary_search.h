// Where the dictionary of a run is looked for, and the user's own list of words
// that goes with it.
//
// With no choice on the command line: ORTHEX.DCT in the current folder and
// along PATH, then in the installed data folder (share/orthex beside the
// program's bin folder), then beside the program itself (so that the build's
// program finds the build's dictionary). A choice is a language's code, whose
// dictionary is looked for in the installed data folder and then beside the
// program, or else the name of a dictionary file.
//
// The language dictionaries made for orx lie in a folder of their code beside
// the default one, which is English ("en"):
//
//   share/orthex/ORTHEX.DCT      en, with ORTHEX.FRQ beside it
//   share/orthex/fr/ORTHEX.DCT   fr
//
// The user's own list of words for a dictionary lies in $XDG_DATA_HOME/orthex
// (~/.local/share/orthex when XDG_DATA_HOME is unset): CODE.DCT for a language
// dictionary ("en.DCT"), and for any other the dictionary's full name with each
// "/" made "%" ("%home%ann%ORTHEX.DCT"); a name too long for a file's name keeps
// its end after a key of the whole ("8c1d...%words%ORTHEX.DCT").
#pragma once

#include <string>
#include <string_view>

// The languages whose dictionaries the build makes, by code.
constexpr std::string_view kLanguages[] = {"en", "en_GB", "en_CA", "fr",    "de", "de_CH",
                                           "es", "it",    "pt",    "pt_BR", "nl", "sv",
                                           "no", "da",    "pl",    "uk",    "bg", "ca"};

struct FoundDictionary {
  std::string name;      // as located; "" when none was found
  std::string language;  // its code when it is one of the language dictionaries
  bool installed;        // in the installed data folder, which orx never writes
};

// The dictionary for the choice ("" for none); its name is "" when there is
// none to be found.
FoundDictionary FindDictionary(std::string_view choice);

bool IsLanguage(std::string_view code);

// The name of the user's own list for the dictionary; "" when neither
// XDG_DATA_HOME nor HOME names a folder for it.
std::string UserListFor(const FoundDictionary& dictionary);

// The folders the language dictionaries are looked for in, as one line for a
// message: "/usr/local/share/orthex or /usr/local/bin".
std::string LanguageFolders();

// Writes the language dictionaries that can be found, one a line, with their
// word counts and names, or a line saying where none was found.
void ListDictionaries();
