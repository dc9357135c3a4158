#include "run/startup.h"

#include "correction/correction.h"
#include "dictionary/check.h"
#include "dictionary/update.h"
#include "review/review.h"
#include "support/command_line.h"
#include "support/console.h"
#include "support/end_of_run.h"
#include "support/frame.h"
#include "support/signals.h"
#include "support/terminal.h"
#include "support/located_names.h"
#include "support/screen_layout.h"
#include "words/scan.h"

namespace {

constexpr std::string_view kDictionaryFile = "ORTHEX.DCT";
constexpr std::string_view kTitle = "Orthex 1.41 (04-25-89)";
// Stands over the bottom border from column 41 and ends before its corner.
constexpr std::string_view kNotice = " Spelling for plain text ";

void CheckArguments() {
  if (ParamCount() == 1) return;
  WriteLn("Usage:  ORX [drive:][\\path\\]infile");
  Halt(0);
}

void LocateDocument() {
  DocFile = FSearch(ParamStr(1), GetEnv("PATH"));
  DocName = DocFile;
  if (!DocFile.empty()) return;
  WriteLn("Can't locate input file file " + ParamStr(1) + ".");
  Halt(0);
}

void LocateDictionary() {
  DictName = FSearch(kDictionaryFile, GetEnv("PATH"));
  if (!DictName.empty()) return;
  WriteLn("Can't locate dictionary file " + std::string(kDictionaryFile) + ".");
  WriteLn("It must be in a directory listed in your PATH.");
  Halt(0);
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
  SetParams(argc, argv);
  InstallSignalHandlers();
  CheckArguments();
  LocateDocument();
  LocateDictionary();
  UseTerminal();
  OpenScreen();
  PaintMainScreen();
  RunPhases();
  RestorePlainScreen();
  Halt(0);
}
