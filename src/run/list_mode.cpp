#include "run/list_mode.h"

#include <string>

#include "dictionary/check.h"
#include "support/files/located_names.h"
#include "support/memory/heap_strings.h"
#include "support/platform/end_of_run.h"
#include "support/screen/console.h"
#include "words/review_records.h"
#include "words/scan.h"
#include "words/word_tree.h"

namespace {

[[noreturn]] void FailList(const std::string& message) {
  WriteLn(message);
  Halt(kListError);
}

}  // namespace

// The heap grows where it fills: the warning that memory is about to run out
// belongs to the screen's scan box, and would only stand among a script's
// errors as a false one.
void StartListRun() {
  SendPlainWritesToStandardError();
  ReportRunErrorsAs(kListError);
  SetHeapWarning(nullptr);
}

void ListUnknownWords() {
  if (!ScanDocumentUnseen(LinesKept::kFirst)) FailList("Can't open input file " + DocFile + ".");
  if (!CheckDictionaryUnseen()) FailList("Can't open dictionary file " + DictName + ".");
  std::string list;
  for (const ReviewEntry* entry = UnknownList; entry; entry = entry->next)
    list.append(WordText(entry->word)).push_back('\n');
  if (!WriteStandardOutput(list)) FailList("Can't write the list of unknown words.");
  Halt(UnknownList ? kListSomeWords : kListNoWords);
}
