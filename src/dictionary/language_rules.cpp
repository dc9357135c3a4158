/*
 * Fills the global Language from the rules file in the dictionary's folder. ReadLanguageRules
 * resets it, then hands each line to TakeRule, which splits it and acts on the rule's name.
 * ElisionLength only searches what was stored, so the rules must be read before it is asked.
 */
#include "dictionary/language_rules.h"

#include <algorithm>

#include "support/files/files.h"
#include "support/files/line_reader.h"
#include "support/text/short_string.h"
#include "words/utf8_words.h"

LanguageRules Language;

namespace {

// The line's blank-separated words.
std::vector<std::string_view> Split(std::string_view line) {
  std::vector<std::string_view> words;
  size_t pos = 0;
  while ((pos = line.find_first_not_of(" \t", pos)) != std::string_view::npos) {
    // npos is the largest size_t, so the last word ends at line.size().
    const size_t end = std::min(line.find_first_of(" \t", pos), line.size());
    words.push_back(line.substr(pos, end - pos));
    pos = end;
  }
  return words;
}

void TakeKeyboard(std::string_view value) {
  if (value == "qwerty") Language.keyboard = Keyboard::kQwerty;
  if (value == "azerty") Language.keyboard = Keyboard::kAzerty;
  if (value == "qwertz") Language.keyboard = Keyboard::kQwertz;
}

void TakeRule(std::string_view line) {
  const std::vector<std::string_view> words = Split(line);
  if (words.empty() || words[0].starts_with('#')) return;
  for (size_t i = 1; i < words.size(); ++i) {
    if (words[0] == "keyboard") TakeKeyboard(words[i]);
    if (words[0] != "elisions") continue;
    // Looked up as the words of a document are: lowered, each ’ as '.
    ShortStr elision;
    LowerUtf8Word(words[i], elision);
    // A bare apostrophe is passed over: at least one byte must stand before it.
    if (elision.len > 1 && elision.View().back() == '\'')
      Language.elisions.emplace_back(elision.View());
  }
}

std::string RulesBeside(std::string_view dictionary) {
  return std::string(FolderPart(dictionary)).append(kLanguageRulesFile);
}

}  // namespace

void ResetLanguageRules() {
  Language = {};
}

void ReadLanguageRules(std::string_view dictionary) {
  // Cleared before the opening, so a missing file leaves no earlier dictionary's rules.
  Language = {};
  if (TryOpenWithIoBuffer(RulesBeside(dictionary)) != 0) return;
  std::string line;
  while (!Eof(InFile)) {
    GetLine(InFile, line);
    TakeRule(line);
  }
  Close(InFile);
}

size_t ElisionLength(std::string_view word) {
  // The first match in file order wins; with "l'" stored, "l'eau" gives 2 and "l'" alone 0.
  for (const std::string& elision : Language.elisions)
    if (word.size() > elision.size() && word.starts_with(elision)) return elision.size();
  return 0;
}
