/*
 * Tells the user, once the screen is closed, what the run wrote and where, and derives the exit
 * code from the same results. The counts and file names are globals set by the earlier phases, and
 * an empty name means that its outcome did not occur. WriteRunReport chooses which parts are
 * printed, while RunExitCode looks only at the names of texts kept aside.
 */
#include "run/report.h"

#include <string>

#include "correction/correction.h"
#include "dictionary/update.h"
#include "support/files/file_lock.h"
#include "support/files/located_names.h"
#include "support/files/rewrite.h"
#include "support/screen/console.h"
#include "words/checked_spans.h"
#include "words/review_records.h"

namespace {

// "1 word", "2 words".
std::string Words(int32_t count) {
  // Only 1 takes the singular, so 0 gives "0 words".
  return std::to_string(count) + (count == 1 ? " word" : " words");
}

// The document's name, and the mode it was read in when that was not plain:
// "README.md (read as markdown)".
std::string DocumentShown() {
  if (DocumentMode == MarkupMode::kPlain) return DocFile;
  return DocFile + " (read as " + std::string(NameOfMode(DocumentMode)) + ")";
}

// Exit code of a run that kept a text beside the file another program
// changed meanwhile, or the words to add beside a dictionary another run held.
constexpr int kChangedMeanwhile = 6;

// Expects DocKept or DocBackup to be set, which WriteRunReport checks before the call.
void ReportDocument() {
  if (!DocKept.empty()) {
    WriteLn(
        DocumentShown() +
        " was changed by another program while orx rewrote it: that version stays under its "
        "name, and orx's text, with " +
        Words(ReplacedWords - MarkedWords) + " corrected and " + std::to_string(MarkedWords) +
        " marked, is kept in " + DocKept +
        (DocKeptCutShort ? " (only the part read before that program cut the file short)" : "") +
        ".");
    return;
  }
  // ReplacedWords includes the marked words, hence the subtraction: 5 replaced with 2 marked reads
  // "3 words corrected, 2 marked".
  WriteLn(DocumentShown() + ": " + Words(ReplacedWords - MarkedWords) + " corrected, " +
          std::to_string(MarkedWords) + " marked; the original is kept in " + DocBackup + ".");
}

// The outcomes exclude one another and are tested from the least done to the most: words only set
// aside, a whole dictionary kept beside the changed one, a new list, then an ordinary rewrite. The
// first two must come before the test of DictBackup, or words that never reached DictWritten could
// be reported as added.
void ReportDictionary() {
  if (!DictWordsKept.empty()) {
    WriteLn(
        DictWritten + " was in use by another run" + HolderNote(DictHolder) +
        (DictWaitSignal ? " when the wait for it was stopped" : ", longer than orx waits for it") +
        ": it is unchanged, and orx kept the " + Words(WordsAdded) + " to add in " + DictWordsKept +
        ", one a line.");
    return;
  }
  if (!DictKept.empty()) {
    WriteLn(DictWritten + " kept changing while orx added " + Words(WordsAdded) +
            " to it: it stays as the other program left it, and the dictionary with the words "
            "added is kept in " +
            DictKept + ".");
    return;
  }
  // With no earlier version to name, the file written is a new list of the user's own.
  if (DictBackup.empty()) {
    WriteLn(DictWritten + ": a new list of your own words, with " + Words(WordsAdded) + " added; " +
            DictName + " is unchanged.");
    return;
  }
  WriteLn(DictWritten + ": " + Words(WordsAdded) + " added; the original is kept in " + DictBackup +
          ".");
  for (const std::string& list : DictListsMerged)
    WriteLn("The words an earlier run kept in " + list + " are in " + DictWritten +
            " now, and the list is erased.");
}

}  // namespace

void WriteRunReport() {
  if (UnknownCount == 0) {
    WriteLn(DocumentShown() + ": no unknown words; nothing was written.");
    return;
  }
  // Unknown words were found, but no decision led to a write, as when each was ignored.
  if (DocBackup.empty() && DocKept.empty() && DictWritten.empty()) {
    WriteLn(DocumentShown() + ": nothing to change; no file was written.");
    return;
  }
  // The document and the dictionary are reported independently, since a run may change either one
  // alone.
  if (!DocBackup.empty() || !DocKept.empty()) ReportDocument();
  for (const FileInUse& in_use : BackupNamesInUse())
    WriteLn(in_use.name + " is another run's file" + HolderNote(in_use.holder) +
            ", and was left as it is.");
  if (!DictWritten.empty()) ReportDictionary();
}

// One text kept aside is enough for 6, even when the other file was rewritten normally.
int RunExitCode() {
  return DocKept.empty() && DictKept.empty() && DictWordsKept.empty() ? 0 : kChangedMeanwhile;
}
