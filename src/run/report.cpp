#include "run/report.h"

#include <string>

#include "correction/correction.h"
#include "dictionary/update.h"
#include "support/files/located_names.h"
#include "support/screen/console.h"
#include "words/checked_spans.h"
#include "words/review_records.h"

namespace {

// "1 word", "2 words".
std::string Words(int32_t count) {
  return std::to_string(count) + (count == 1 ? " word" : " words");
}

// The document's name, and the mode it was read in when that was not plain:
// "README.md (read as markdown)".
std::string DocumentShown() {
  if (DocumentMode == MarkupMode::kPlain) return DocFile;
  return DocFile + " (read as " + std::string(NameOfMode(DocumentMode)) + ")";
}

void ReportDocument() {
  WriteLn(DocumentShown() + ": " + Words(ReplacedWords - MarkedWords) + " corrected, " +
          std::to_string(MarkedWords) + " marked; the original is kept in " + DocBackup + ".");
}

void ReportDictionary() {
  if (DictBackup.empty()) {
    WriteLn(DictWritten + ": a new list of your own words, with " + Words(WordsAdded) + " added; " +
            DictName + " is unchanged.");
    return;
  }
  WriteLn(DictWritten + ": " + Words(WordsAdded) + " added; the original is kept in " + DictBackup +
          ".");
}

}  // namespace

void WriteRunReport() {
  if (UnknownCount == 0) {
    WriteLn(DocumentShown() + ": no unknown words; nothing was written.");
    return;
  }
  if (DocBackup.empty() && DictWritten.empty()) {
    WriteLn(DocumentShown() + ": nothing to change; no file was written.");
    return;
  }
  if (!DocBackup.empty()) ReportDocument();
  if (!DictWritten.empty()) ReportDictionary();
}
