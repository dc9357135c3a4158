// The review's suggestions for words read from standard input, one lower-case
// word a line: each word is answered on a line of its own, "word: first,
// second, ...", from the dictionary given (the build's ORTHEX.DCT unless
// another is named), with the commonness table and the language's rules (its
// keyboard) beside it.
#include <cstdio>
#include <iostream>
#include <string>

#include "dictionary/language_rules.h"
#include "review/suggest.h"

int main(int argc, char** argv) {
  if (argc > 2) {
    std::fputs("usage: suggest [DICTIONARY] <WORDS\n", stderr);
    return 2;
  }
  const std::string dictionary = argc == 2 ? argv[1] : ORX_DICTIONARY;
  ReadLanguageRules(dictionary);
  SuggestionList list;
  std::string word;
  std::string out;
  while (std::getline(std::cin, word)) {
    FindSuggestions(word, dictionary, nullptr, list);
    out = word + ":";
    for (int i = 0; i < list.count; ++i)
      out += (i ? ", " : " ") + std::string(list.words[i].View());
    std::puts(out.c_str());
  }
  return 0;
}
