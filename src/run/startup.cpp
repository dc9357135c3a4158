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
#include "words/scan.h"

namespace {

constexpr std::string_view kDictionaryFile = "ORTHEX.DCT";
// The exit code of a start-up that refuses a document or a dictionary.
constexpr int kRefused = 1;
// Stands over the bottom border from column 41 and ends before its corner.
constexpr std::string_view kNotice = " Spelling for plain text ";

void CheckArguments() {
  if (ParamCount() == 1) return;
  WriteLn("Usage:  ORX [drive:][\\path\\]infile");
  Halt(0);
}

[[noreturn]] void Refuse(const std::string& message) {
  WriteLn(message);
  Halt(kRefused);
}

// A real file of an option's name is a document like any other.
void LocateDocument() {
  DocFile = FSearch(ParamStr(1), GetEnv("PATH"));
  DocName = DocFile;
  if (!DocFile.empty()) return;
  AnswerOption(ParamStr(1));
  WriteLn("Can't locate input file file " + ParamStr(1) + ".");
  Halt(0);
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
  WriteLn("It must be in a directory listed in your PATH.");
  Halt(0);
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
  CheckArguments();
  LocateDocument();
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
