/*
 * Writes the usage text or the version line by line to the console and ends the run with exit code
 * 0. The option handlers in startup.cpp call both functions while the command line is still being
 * read, so they need no document, no dictionary and no opened screen.
 */
#include "run/help.h"

#include "support/platform/end_of_run.h"
#include "support/screen/console.h"

namespace {

// One string for each line of output, all shorter than 80 columns. The text is written by hand and
// not built from kOptions, the mode names or the list mode's exit codes, so a change to those has
// to be made here too.
constexpr std::string_view kUsage[] = {
    "Usage:  orx [-d LANGUAGE|FILE] DOCUMENT",
    "Checks the spelling of a plain-text document against the word list ORTHEX.DCT",
    "(here, along PATH or where orx is installed), on a screen of 80 x 24 or more.",
    "For each word the list lacks, press one key:",
    "  A  add it to the dictionary         I  ignore it",
    "  C  type the correct spelling        M  mark it as [word], to edit by hand",
    "  L  skip to the last word            N  show the next line it is used on",
    "  P  back to the previous word        Q  quit: keep the decisions made so far",
    "Ctrl-C ends the run at once, keeping no decision.",
    "Then the document is written again with its corrections and marks, and added",
    "words go into the dictionary, or into your list (~/.local/share/orthex) for one",
    "installed or one you may not write. Each file keeps its previous version under",
    "its name, the last character made $ (LETTER.TX$, ORTHEX.DC$); line ends stay.",
    "A document found along PATH and not in the current folder is checked only",
    "when you say so. Options: -h, --help this text; --version the version;",
    "-d fr, --dictionary=fr the French dictionary (or another language, or a",
    "file); --dictionaries the languages there are; -- ends the options.",
    "URLs and e-mail addresses are no words. Markdown (.md), HTML or XML (.html,",
    ".xml) and TeX (.tex) are checked only in their prose; --mode=plain, markdown,",
    "html or tex chooses the mode whatever the name.",
    "orx --list [--mode=MODE] DOCUMENT writes the unknown words one a line, with",
    "no screen and no file of yours changed: exit code 0 none, 1 some, 2 an error.",
    "More in: man orx",
};

}  // namespace

void ShowHelp() {
  for (std::string_view line : kUsage) WriteLn(line);
  // Both functions are declared [[noreturn]], so they have to end in Halt; returning to the caller
  // would be undefined behaviour.
  Halt(0);
}

void ShowVersion() {
  // The main screen's frame shows this same constant.
  WriteLn(kTitle);
  Halt(0);
}
