// The scan and the check of one document against one dictionary as a whole
// process, as a run does them before its review, with nothing on a display:
// timed beside the other spelling checkers' list modes. It lists the unknown
// words on standard output, one a line.
#include <cstdio>
#include <string>

#include "dictionary/check.h"
#include "support/platform/syscalls.h"
#include "testkit/quiet_run.h"
#include "words/review_records.h"
#include "words/scan.h"
#include "words/word_tree.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: orx-scan-check DOCUMENT DICTIONARY\n", stderr);
    return 2;
  }
  StartQuietRun(argv[1], argv[2]);
  ScanDocument();
  CheckDictionary();
  std::string words;
  for (const ReviewEntry* entry = UnknownList; entry; entry = entry->next)
    words.append(WordText(entry->word)).push_back('\n');
  std::fwrite(words.data(), 1, words.size(), stdout);
  // Ends as a run of orx does, without the destructors that a return from
  // main runs and orx never does.
  Sys.exit(0);
}
