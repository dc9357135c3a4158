// The rules of the dictionary's language, from a small text file beside it,
// ORTHEX.LNG, that a user may read and edit. Each line is a rule's name and
// its values, separated by blanks; "#" starts a comment line:
//
//   # French
//   elisions l' d' j' m' n' s' t' c' qu' jusqu' lorsqu' puisqu' quoiqu'
//   keyboard azerty
//
// elisions: the words that an apostrophe joins to the next one; a word that
// begins with one of them is known when the rest of it is ("l'étudierons"
// when "étudierons" is). Either apostrophe may be written.
// keyboard: the layout whose neighbouring keys the suggestions take for the
// slips people make: qwerty (the default), azerty or qwertz.
// Lines of another rule, and values the program does not know, are passed
// over; without the file there are no elisions and the keyboard is qwerty.
#pragma once

#include <string>
#include <string_view>
#include <vector>

constexpr std::string_view kLanguageRulesFile = "ORTHEX.LNG";

enum class Keyboard { kQwerty, kAzerty, kQwertz };

struct LanguageRules {
  std::vector<std::string> elisions;  // each with "'" at its end
  Keyboard keyboard = Keyboard::kQwerty;
};
extern LanguageRules Language;

void ResetLanguageRules();

// Reads the rules beside the dictionary into Language; a file that is not
// there, or cannot be opened, leaves the defaults. A failed read ends the run
// through the I/O check.
void ReadLanguageRules(std::string_view dictionary);

// The length of the elision the word begins with, followed by at least one
// more character; 0 when there is none.
size_t ElisionLength(std::string_view word);
