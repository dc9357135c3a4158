/*
 * Walks the list of words in its linked order and writes each with its line numbers, skipping
 * words without lines.
 */
#include "testkit/index_text.h"

#include "words/word_tree.h"

std::string IndexText() {
  std::string text;
  for (WordLink* link = SortedWords; link; link = link->next) {
    if (!link->word->lines) continue;
    if (!text.empty()) text += ' ';
    text += std::string(WordText(link->word)) + "@";
    for (const LineRef* ref = link->word->lines; ref; ref = ref->next)
      text += std::to_string(ref->line) + (ref->next ? "," : "");
  }
  return text;
}
