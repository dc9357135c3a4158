#include "run/startup.h"

#include "correction/correction.h"
#include "dictionary/check.h"
#include "dictionary/language_rules.h"
#include "dictionary/update.h"
#include "review/review.h"
#include "run/dictionary_search.h"
#include "run/help.h"
#include "run/list_mode.h"
#include "run/report.h"
#include "run/run_state.h"
#include "support/files/file_kind.h"
#include "support/files/file_lock.h"
#include "support/files/files.h"
#include "support/files/located_names.h"
#include "support/files/rewrite.h"
#include "support/memory/heap.h"
#include "support/platform/command_line.h"
#include "support/platform/end_of_run.h"
#include "support/platform/signals.h"
#include "support/screen/console.h"
#include "support/screen/frame.h"
#include "support/screen/screen_layout.h"
#include "support/terminal/terminal.h"
#include "support/text/ascii.h"
#include "words/checked_spans.h"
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

void TakeDictionaries(const std::string&) {
  ListDictionaries();
  Halt(0);
}

[[noreturn]] void Stop(const std::string& message) {
  WriteLn(message);
  Halt(kBadCommandLine);
}

// What the command line asks for besides the document: the list mode, and
// the name of the mode the document is read in, when one was given (else its
// name chooses).
struct RunRequest {
  bool list = false;
  bool empty_dictionary = false;
  bool mode_given = false;
  std::string mode;
};
RunRequest Request;

// An empty choice would quietly mean the default dictionary: "-d $LANG" with
// LANG unset checks a French letter against English.
void TakeDictionary(const std::string& choice) {
  DictChoice = choice;
  Request.empty_dictionary = choice.empty();
}

void TakeList(const std::string&) {
  Request.list = true;
}
void TakeMode(const std::string& name) {
  Request.mode = name;
  Request.mode_given = true;
}

// The options, read before anything else; each is taken where it stands.
constexpr CommandOption kOptions[] = {
    {"--help", 'h', false, TakeHelp},
    {"--version", 0, false, TakeVersion},
    {"--dictionary", 'd', true, TakeDictionary},
    {"--dictionaries", 0, false, TakeDictionaries},
    {"--list", 0, false, TakeList},
    {"--mode", 0, true, TakeMode},
};

void CheckModeName() {
  MarkupMode mode;
  if (Request.mode_given && !ModeNamed(Request.mode, mode))
    Stop("Unknown mode \"" + Request.mode + "\"; the modes are plain, markdown, html and tex.");
}

// The mode named on the command line, else the one of the document's name.
void ChooseMode() {
  DocumentMode = ModeOfName(DocFile);
  ModeNamed(Request.mode, DocumentMode);
}

// The document's name as typed: the one argument that is no option. A list
// run's messages go where a list run's messages go from here on.
std::string ReadArguments() {
  Request = {};
  const CommandLine line = ReadCommandLine(kOptions);
  if (Request.list) StartListRun();
  CheckModeName();
  if (!line.error.empty()) Stop(line.error + "; orx --help shows the usage.");
  if (Request.empty_dictionary)
    Stop("option -d needs a language or a file; orx --help shows the usage.");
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

// A document or a dictionary is refused, in a list as before the screen is
// painted, when it is a program or another format that is not text, whose
// bytes a rewrite would destroy and a list would give as words (or, for a
// dictionary, take for no word at all), or text in a coding orx does not read,
// which would be checked as letters between NULs. what is "document" or
// "dictionary"; checking says what the run would do with the file. Returns
// the file's kind.
FileKind CheckText(const std::string& name, std::string_view what, std::string_view checking) {
  if (IsProgram(name))
    Refuse(std::string(checking) + name + ": it is a program, not a " + std::string(what) + ".");
  const FileKind kind = KindOfFile(name);
  if (!kind.non_text.empty())
    Refuse(name + " is " + kind.non_text + ", not a " + std::string(what) + ".");
  if (const std::string& coding = kind.unread_coding; !coding.empty())
    Refuse(name + " is text in " + coding + ", which orx does not read; iconv -f " + coding +
           " -t UTF-8 turns it into UTF-8.");
  return kind;
}

// A list of words that begins with a byte order mark (as some editors save
// UTF-8) holds the mark in its first line, which then sorts after every word:
// the check would find no word of the document, and the update would put the
// added words before the mark.
void RefuseByteOrderMark(const std::string& name, const FileKind& kind) {
  if (kind.utf8_mark)
    Refuse(name + " begins with a byte order mark, which a list of words may not: sed -i " +
           "'1s/^\\xEF\\xBB\\xBF//' " + name + " removes it.");
}

// A document that could not be rewritten at the end is refused before the
// screen is painted, when every decision of the review would be lost.
void CheckRewritable() {
  std::string why = WhyNotRewritable(RewriteTarget(DocFile));
  if (!why.empty()) Refuse("Can't rewrite " + DocFile + ": " + why + ".");
}

// The dictionary, and the user's own list that goes with it; an installed
// dictionary, which orx never writes, comes back as such.
bool LocateDictionary(std::string_view choice) {
  const FoundDictionary found = FindDictionary(choice);
  DictName = found.name;
  UserList = UserListFor(found);
  if (!DictName.empty()) {
    RefuseByteOrderMark(DictName, CheckText(DictName, "dictionary", "Can't check against "));
    if (!UserList.empty()) RefuseByteOrderMark(UserList, KindOfFile(UserList));
    ReadLanguageRules(DictName);
    return found.installed;
  }
  if (IsLanguage(choice)) {
    WriteLn("Can't locate the dictionary of the language " + std::string(choice) + ".");
    WriteLn("It must be in " + LanguageFolders() + "; orx --dictionaries lists those there.");
  } else if (!choice.empty()) {
    WriteLn("Can't locate dictionary file " + std::string(choice) + ".");
    WriteLn("It is no file, nor the code of a language; orx --dictionaries lists those there are.");
  } else {
    WriteLn("Can't locate dictionary file " + std::string(kDictionaryFile) + ".");
    WriteLn("It must be in a directory listed in your PATH.");
  }
  Halt(kBadCommandLine);
}

// Why the user's own list could not take the added words, or "".
std::string WhyNoUserList() {
  if (UserList.empty()) return "there is no folder for your own words (HOME is not set)";
  if (MayCreate(UserList)) return "";
  const std::string target = RewriteTarget(UserList);
  FileId there;
  if (!IdentityOf(target, there)) return "you may not make your own list " + UserList;
  if (IsFolder(target)) return "your own list " + UserList + " is a folder";
  const std::string why = WhyNotRewritable(target);
  return why.empty() ? "" : "your own list " + UserList + ": " + why;
}

// The added words go into the dictionary where the user may rewrite it and it
// is not one installed for everyone; else into the user's own list. Where
// neither can take them they would be lost at the end.
void ChooseDictionaryDestination(bool installed) {
  const std::string why_not_dictionary = installed ? DictName + " is installed for everyone"
                                                   : WhyNotRewritable(RewriteTarget(DictName));
  if (why_not_dictionary.empty()) return;
  const std::string why_not_list = WhyNoUserList();
  if (why_not_list.empty()) {
    AddsToUserList = true;
    return;
  }
  Refuse("Can't keep added words: " +
         (installed ? why_not_dictionary : "you may not rewrite " + DictName) + ", and " +
         why_not_list + "; set XDG_DATA_HOME to a folder you may write.");
}

// One run at a time checks a document; what a killed run left beside the
// document or the dictionary goes.
void ClaimFiles() {
  if (!ClaimDocument(DocFile))
    Refuse("Another run" + HolderNote(LockHolder(DocFile)) + " is using " + DocFile +
           "; try again when it has ended.");
  ClearLeftovers(DictName);
  if (!UserList.empty()) ClearLeftovers(UserList);
  for (const std::string& note : LeftoverNotes()) WriteLn(note);
}

void RunPhases() {
  ScanDocument();
  CheckDictionary();
  ReviewWords();
  CorrectDocument();
  LetFilesGo();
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
  EndRunWhenMemoryIsRefused();
  LocateDocument(ReadArguments());
  ChooseMode();
  CheckText(DocFile, "document", "Can't check ");
  if (Request.list) {
    LocateDictionary(DictChoice);
    ListUnknownWords();
  }
  CheckRewritable();
  ChooseDictionaryDestination(LocateDictionary(DictChoice));
  ClaimFiles();
  UseTerminal();
  OpenScreen();
  PaintMainScreen();
  RunPhases();
  RestorePlainScreen();
  WriteRunReport();
  // A signal that stopped the update's wait ends the run once the report says
  // where the words went; one that came during the report ends it as well.
  if (DictWaitSignal) NoteInterrupt(DictWaitSignal);
  CheckInterrupt();
  Halt(RunExitCode());
}
