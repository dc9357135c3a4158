#include "run/startup.h"

#include "correction/correction.h"
#include "dictionary/check.h"
#include "dictionary/update.h"
#include "review/review.h"
#include "run/help.h"
#include "run/report.h"
#include "run/run_state.h"
#include "support/files/file_kind.h"
#include "support/files/located_names.h"
#include "support/files/rewrite.h"
#include "support/platform/command_line.h"
#include "support/platform/end_of_run.h"
#include "support/platform/signals.h"
#include "support/screen/console.h"
#include "support/screen/frame.h"
#include "support/screen/screen_layout.h"
#include "support/terminal/terminal.h"
#include "support/text/ascii.h"
#include "words/scan.h"

namespace {

constexpr std::string_view kDictionaryFile = "ORTHEX.DCT";
// The exit code of a command line that names nothing to check: the wrong
// arguments, a document or dictionary that cannot be located, or a document
// the user did not choose.
constexpr int kBadCommandLine = 2;
// Stands over the bottom border from column 41 and ends before its corner.
constexpr std::string_view kNotice = " Spelling for plain text ";

void TakeHelp(const std::string&) {
  ShowHelp();
}
void TakeVersion(const std::string&) {
  ShowVersion();
}

// The options, read before anything else; each is taken where it stands.
constexpr CommandOption kOptions[] = {
    {"--help", 'h', false, TakeHelp},
    {"--version", 0, false, TakeVersion},
};

[[noreturn]] void Stop(const std::string& message) {
  WriteLn(message);
  Halt(kBadCommandLine);
}

// The document's name as typed: the one argument that is no option.
std::string ReadArguments() {
  const CommandLine line = ReadCommandLine(kOptions);
  if (!line.error.empty()) Stop(line.error + "; orx --help shows the usage.");
  if (line.operands.size() != 1) Stop("Usage:  ORX [drive:][\\path\\]infile");
  return line.operands[0];
}

// "y" or "yes" in either case, with blanks around it or none.
bool IsYes(std::string_view answer) {
  const size_t start = answer.find_first_not_of(' ');
  if (start == std::string_view::npos) return false;
  std::string word;
  for (char c : answer.substr(start, answer.find_last_not_of(' ') - start + 1))
    word += static_cast<char>(LowerChar(c));
  return word == "y" || word == "yes";
}

// A document found along PATH and not as named is one of the system's files
// more often than the user's: it is checked, and rewritten, only when the user
// says so before anything else happens.
void ConfirmFoundAlongPath(const std::string& name) {
  const std::string found = name + " is not in this folder; ";
  if (!InputIsTerminal())
    Stop(found + DocFile +
         " was found along PATH, and without a terminal to ask on it is left alone.");
  Write(found + "check " + DocFile + "? [y/N] ");
  if (!IsYes(ReadAnswer())) Halt(kBadCommandLine);
}

void LocateDocument(const std::string& name) {
  if (IsFolder(name)) Stop(name + " is a folder, not a document.");
  DocFile = FSearch(name, GetEnv("PATH"));
  if (DocFile.empty()) Stop("Can't locate input file file " + name + ".");
  if (DocFile != name) ConfirmFoundAlongPath(name);
  DocName = DocFile;
}

// A document is refused before the screen is painted when it is a program or
// another format that is not text, which a rewrite would destroy, or when it could not be
// rewritten at the end, when every decision of the review would be lost.
void CheckDocument() {
  if (IsProgram(DocFile)) Refuse("Can't check " + DocFile + ": it is a program, not a document.");
  const std::string kind = KindOfNonText(DocFile);
  if (!kind.empty()) Refuse(DocFile + " is " + kind + ", not a document.");
  std::string why = WhyNotRewritable(RewriteTarget(DocFile));
  if (!why.empty()) Refuse("Can't rewrite " + DocFile + ": " + why + ".");
}

void LocateDictionary() {
  DictName = FSearch(kDictionaryFile, GetEnv("PATH"));
  if (!DictName.empty()) return;
  WriteLn("Can't locate dictionary file " + std::string(kDictionaryFile) + ".");
  Stop("It must be in a directory listed in your PATH.");
}

// A dictionary the user may not rewrite (one installed for all users) is only
// read; the words they add go into a new one in the current folder. Where even
// that cannot be made, the added words would be lost at the end.
void ChooseDictionaryDestination() {
  if (WhyNotRewritable(RewriteTarget(DictName)).empty()) return;
  const std::string new_file(kDictionaryFile);
  if (MayCreate(new_file)) {
    NewDictFile = new_file;
    return;
  }
  Refuse("Can't keep added words: you may not rewrite " + DictName + ", nor make a new " +
         new_file + " in the current folder; run orx in a folder you may write.");
}

// One run at a time checks a document; what a killed run left beside the
// document or the dictionary goes.
void ClaimFiles() {
  if (!ClaimDocument(DocFile))
    Refuse("Another run is using " + DocFile + "; try again when it has ended.");
  ClearLeftovers(DictName);
}

void RunPhases() {
  ScanDocument();
  CheckDictionary();
  ReviewWords();
  CorrectDocument();
  UpdateDictionary();
}

void RestorePlainScreen() {
  Window(kFullScreen);
  TextBackground(kBlack);
  TextColor(kLightGrey);
  ClrScr();
  CloseScreen(false);
}

}  // namespace

void PaintMainScreen() {
  TextBackground(kBlack);
  TextColor(kLightGrey);
  ClrScr();
  DrawFrame(kMainFrame, kFrameSingle);
  TextColor(kLightGreen);
  GotoXY(5, 1);
  Write(kTitle);
  GotoXY(41, 25);
  Write(kNotice);
  TextBackground(kBlue);
  TextColor(kWhite);
  Window(kMainWindow);
  ClrScr();
}

void RunOrthex(int argc, char** argv) {
  ConnectSupportToScreen();
  SetParams(argc, argv);
  InstallSignalHandlers();
  LocateDocument(ReadArguments());
  CheckDocument();
  LocateDictionary();
  ChooseDictionaryDestination();
  ClaimFiles();
  UseTerminal();
  OpenScreen();
  PaintMainScreen();
  RunPhases();
  RestorePlainScreen();
  WriteRunReport();
  Halt(0);
}
