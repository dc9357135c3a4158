#include "run/help.h"

#include "support/platform/end_of_run.h"
#include "support/screen/console.h"

namespace {

constexpr std::string_view kUsage[] = {
    "Usage:  orx DOCUMENT",
    "Checks the spelling of a plain-text document against the word list ORTHEX.DCT,",
    "found in the current folder or else along PATH, on a screen of 80 x 24 or more.",
    "For each word the list lacks, press one key:",
    "  A  add it to the dictionary         I  ignore it",
    "  C  type the correct spelling        M  mark it as [word], to edit by hand",
    "  L  skip to the last word            N  show the next line it is used on",
    "  P  back to the previous word        Ctrl-C  end the run",
    "Then the document is written again with the corrections and marks, and the",
    "added words are merged into the dictionary. Each file keeps its previous",
    "version under its name with the last character made $ (LETTER.TX$,",
    "ORTHEX.DC$), and is written with CR LF line ends. More in: man orx",
    "A document found along PATH and not in the current folder is checked only",
    "when you say so. Options: -h, --help this text; --version the version;",
    "-- ends the options (orx -- -notes.txt).",
};

}  // namespace

void ShowHelp() {
  for (std::string_view line : kUsage) WriteLn(line);
  Halt(0);
}

void ShowVersion() {
  WriteLn(kTitle);
  Halt(0);
}
