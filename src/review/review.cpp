#include "review/review.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "review/context.h"
#include "review/suggest.h"
#include "support/files/files.h"
#include "support/files/located_names.h"
#include "support/memory/heap.h"
#include "support/memory/heap_strings.h"
#include "support/screen/console.h"
#include "support/screen/frame.h"
#include "support/screen/idle_wait.h"
#include "support/screen/line_entry.h"
#include "support/screen/screen_layout.h"
#include "support/text/ascii.h"
#include "support/text/cp437.h"
#include "support/text/short_string.h"
#include "support/text/utf8.h"
#include "words/review_records.h"
#include "words/word_tree.h"

namespace {

constexpr int kCommandPauseMs = 100;

// The heading's row holds it up to the column before the counter.
constexpr size_t kNameRoom = 30;
// The word and its replacement stand on their row from kReviewWordColumn,
// the line list after them.
constexpr size_t kWordRowCells = kMainLineCells - (kReviewWordColumn - 1);
constexpr std::string_view kArrow = " --> ";

// The suggestions for a correction stand on their row while the correction
// is typed.
constexpr size_t kRowWidth = kMainWindow.x2 - kMainWindow.x1 + 1;
constexpr std::string_view kSuggestionHead = "   Suggested (Tab): ";
constexpr std::string_view kNoSuggestion = "none";
constexpr std::string_view kSuggestionGap = ", ";

struct MenuLine {
  std::string_view command;
  std::string_view description;
};

// Quit stands last, on the row below the others, which the review left
// blank otherwise.
constexpr MenuLine kMenu[] = {
    {"Add      - ", "Add this word to the dictionary"},
    {"Correct  - ", "Enter the corrected spelling for this word"},
    {"Ignore   - ", "Skip over this word"},
    {"Last     - ", "Skip to the last unknown word"},
    {"Mark     - ", "Mark this word so you can manually change it"},
    {"Next     - ", "Display next context in which this word is used"},
    {"Previous - ", "Back up to the previous word"},
    {"Quit     - ", "Keep the decisions made so far and end the review"},
};

// What a command leaves: the next word; the same word with the command's
// answer readable on the prompt's row until the next key; the same word with
// the prompt drawn again; or the end of the review, the decisions kept.
enum class Outcome { kAdvance, kStayShowingAnswer, kStay, kQuit };

// The word on screen (none ends the review), the occurrence whose context is
// shown, and the word's place in UnknownList, shown as the counter.
struct ReviewState {
  ReviewEntry* current = nullptr;
  const LineRef* occurrence = nullptr;
  int32_t position = 1;
  // Where the counter last started.
  int counter_column = kCounterColumn;
};
ReviewState Review;

// s whole when it fits in room columns, else its first characters and "...".
std::string Fitted(std::string_view s, size_t room, TextCoding coding) {
  if (CellsOfText(s, coding) <= room) return std::string(s);
  return std::string(CellSpan(s, 0, room - 3, coding)) + "...";
}

// The word, and its replacement after " --> " when there is one, cut only
// where they would not leave the line list its room on their row; when both are
// long, each keeps half.
std::string ShownWord(std::string_view word, std::string_view replacement, size_t room) {
  const TextCoding coding = TypedCoding();
  if (replacement.empty()) return Fitted(word, room, coding);
  const size_t half = (room - kArrow.size()) / 2;
  const size_t replacement_cells = CellsOfText(replacement, coding);
  const size_t word_room = room - kArrow.size() - std::min(replacement_cells, half);
  std::string shown = Fitted(word, word_room, coding);
  const size_t replacement_room = room - kArrow.size() - CellsOfText(shown, coding);
  return shown + std::string(kArrow) + Fitted(replacement, replacement_room, coding);
}

void ShowCommand(std::string_view command, std::string_view description) {
  WriteLn();
  TextColor(kWhite);
  Write("      (");
  WriteChar(command[0]);
  Write(")");
  TextColor(kYellow);
  Write(command.substr(1));
  TextColor(kLightCyan);
  Write(description);
  TextColor(kWhite);
}

// The menu on its rows, drawn on blank rows.
void ShowCommands() {
  GotoXY(1, kMenuFirstRow);
  TextColor(kLightGrey);
  Write("   Commands Available:");
  for (const MenuLine& line : kMenu) ShowCommand(line.command, line.description);
}

void ClearCommands() {
  GotoXY(1, kMenuFirstRow);
  ClrEol();
  for (int row = kMenuFirstRow + 1; row <= kMenuLastRow; ++row) {
    WriteLn();
    ClrEol();
  }
}

void ShowFixedScreen() {
  GotoXY(kCounterColumn, kFreeMemoryRow);
  WriteInt(MaxAvail() >> 10);
  Write("k free ram.");
  GotoXY(kReviewLabelColumn, kReviewHeadingRow);
  Write("Reviewing unknown words in ");
  WriteName(FittedName(DocName, kNameRoom));
  Write(":");
  LowVideo();
  GotoXY(kReviewLabelColumn, kReviewWordRow);
  Write("Word: ");
  TextColor(kLightRed);
  GotoXY(kReviewLabelColumn, kLineLabelRow);
  Write("line");
  Window(kFullScreen);
  TextColor(kLightGrey);
  DrawFrame(kContextBox.frame, kFrameDoubleAcross);
  TextColor(kLightRed);
  GotoXY(kContextTitleColumn, kContextBox.frame.y1);
  Write("Context");
  Window(kMainWindow);
  ShowCommands();
}

void StartAt(ReviewEntry* entry, int32_t position) {
  Review.current = entry;
  Review.occurrence = entry ? entry->word->lines : nullptr;
  Review.position = position;
}

// The counter stands from its column, or, when it would run past the row's
// end from there, from where it ends at the row's end; a longer counter
// written further left before it is blanked first.
void ShowCounter() {
  const std::string counter =
      "Word " + std::to_string(Review.position) + " of " + std::to_string(UnknownCount);
  const int column = std::min(kCounterColumn, static_cast<int>(kRowWidth - counter.size()) + 1);
  if (Review.counter_column < column) {
    GotoXY(Review.counter_column, kReviewHeadingRow);
    Write(std::string(static_cast<size_t>(column - Review.counter_column), ' '));
  }
  Review.counter_column = column;
  GotoXY(column, kReviewHeadingRow);
  TextColor(kWhite);
  Write(counter);
  // A counter of eight digits fills the row; clearing after it would blank
  // the row below.
  if (WhereY() == kReviewHeadingRow) ClrEol();
}

void ShowPrompt() {
  // An echoed line feed can leave the answer to a key on the row below.
  GotoXY(1, kBelowPromptRow);
  ClrEol();
  GotoXY(1, kPromptRow);
  TextColor(kLightGreen);
  Write("   Action? ");
  TextColor(kWhite);
  ClrEol();
}

// The counter, the word with its decision, its context, and the prompt; or,
// when the answer to the last key is still to be read, that answer with the
// cursor after it, as the command left them.
void ShowEntry(bool answer_shown) {
  const int x = WhereX();
  const int y = WhereY();
  ShowCounter();
  GotoXY(kReviewWordColumn, kReviewWordRow);
  TextColor(kYellow);
  WriteDocumentText(ShownWord(WordText(Review.current->word), StrText(Review.current->replacement),
                              kWordRowCells - LineListCells(Review.occurrence)));
  ClrEol();
  ShowContext(WordText(Review.current->word), Review.occurrence);
  if (answer_shown)
    GotoXY(x, y);
  else
    ShowPrompt();
}

// The key of a command, upper-cased; for a key without a character, 0, its
// scan code read with it, so that no part of such a key counts as a command.
// A key held with Alt is such a key too, read whole: Alt and M is no M.
uint8_t ReadCommandKey() {
  const uint8_t key = ReadKey();
  if (key != kKeyWithoutChar) return UpperChar(key);
  if (ReadKey() == kScanAltPrefix && ReadKey() == kKeyWithoutChar) ReadKey();
  return kKeyWithoutChar;
}

// The word as the code page's bytes, each UTF-8 character of the dictionary's
// text as its byte there; false when the code page lacks one.
bool InCodePage(std::string_view word, ShortStr& bytes) {
  bytes.len = 0;
  for (size_t pos = 0; pos < word.size();) {
    const Utf8Char ch = DecodeUtf8(word, pos);
    if (!ch.valid || ch.length == 1) {
      AppendChar(bytes, word[pos++]);
      continue;
    }
    const int byte = Cp437ByteOf(ch.c);
    if (byte < 0) return false;
    AppendChar(bytes, static_cast<char>(byte));
    pos += ch.length;
  }
  return true;
}

// A suggestion is what could have been typed: where the entry takes the code
// page, it is shown and taken as its bytes there, as a typed character is,
// and one the code page cannot hold is left out. (A dictionary line that is
// no word, with a control code, a capital or bytes that are no UTF-8, is
// never a suggestion.)
void KeepWhatCouldBeTyped(SuggestionList& list) {
  if (TypedCoding() != TextCoding::kCodePage) return;
  int kept = 0;
  for (int i = 0; i < list.count; ++i) {
    ShortStr bytes;
    if (InCodePage(list.words[i].View(), bytes)) list.words[kept++] = bytes;
  }
  list.count = kept;
}

// The suggestions for the current word that fit on their row, in order, or
// "none"; returns how many are shown. The cursor stays where it was.
int ShowSuggestions(SuggestionList& list) {
  const int x = WhereX();
  const int y = WhereY();
  FindSuggestions(WordText(Review.current->word), DictName, UnknownList, list);
  KeepWhatCouldBeTyped(list);
  GotoXY(1, kSuggestionRow);
  TextColor(kLightGreen);
  Write(kSuggestionHead);
  TextColor(kYellow);
  size_t used = kSuggestionHead.size();
  int shown = 0;
  for (; shown < list.count; ++shown) {
    const std::string_view gap = shown ? kSuggestionGap : "";
    const std::string_view word = list.words[shown].View();
    const size_t cells = CellsOfText(word, TypedCoding());
    if (used + gap.size() + cells > kRowWidth) break;
    Write(gap);
    WriteDocumentText(word);
    used += gap.size() + cells;
  }
  if (shown == 0) Write(kNoSuggestion);
  TextColor(kWhite);
  GotoXY(x, y);
  return shown;
}

void BlankSuggestionRow() {
  const int x = WhereX();
  const int y = WhereY();
  GotoXY(1, kSuggestionRow);
  ClrEol();
  GotoXY(x, y);
}

// Whether an entry shows nothing: it holds only blanks, and characters that
// take no cell (a mark with no letter, a zero-width space).
bool ShowsNothing(std::string_view entry) {
  return CellsOfText(entry, TypedCoding()) ==
         static_cast<size_t>(std::count(entry.begin(), entry.end(), ' '));
}

// The entry keeps to the prompt's row, from the prompt to the window's edge.
// An entry that is empty, or shows nothing, decides nothing: the same word is
// asked for again.
Outcome Correct() {
  Write("orrect.  New spelling: ");
  SuggestionList suggestions;
  const int shown = ShowSuggestions(suggestions);
  ShortStr line;
  ReadLine(line, std::span<const ShortStr>(suggestions.words, shown));
  BlankSuggestionRow();
  if (ShowsNothing(line.View())) return Outcome::kStay;
  savestr(Review.current->replacement, line.View());
  ++ChangeCount;
  return Outcome::kAdvance;
}

void GoToLast() {
  Write("ast word");
  while (Review.current->next) {
    Review.current = Review.current->next;
    ++Review.position;
  }
  Review.occurrence = Review.current->word->lines;
}

void GoToPrevious() {
  Write("revious word");
  ReviewEntry* entry = UnknownList;
  for (int32_t step = 0; step < Review.position - 2; ++step) entry = entry->next;
  StartAt(entry, std::max(Review.position - 1, 1));
}

void ShowNextContext() {
  if (Review.occurrence && Review.occurrence->next) {
    Write("ext context");
    Review.occurrence = Review.occurrence->next;
  } else {
    Write("O MORE CONTEXT LINES **");
    Review.occurrence = Review.current->word->lines;
  }
}

// Carries out the command of key, written after its echo; a key without a
// character is no command.
Outcome CarryOut(uint8_t key) {
  switch (key) {
    case 'A':
      Write("dd to dictionary");
      savestr(Review.current->replacement, kAddMarker);
      ++AddCount;
      return Outcome::kAdvance;
    case 'C':
      return Correct();
    case 'I':
      Write("gnore word");
      savestr(Review.current->replacement, "");
      return Outcome::kAdvance;
    case 'M':
      Write("ark work");
      savestr(Review.current->replacement, MarkText(WordText(Review.current->word)));
      ++ChangeCount;
      return Outcome::kAdvance;
    case 'Q':
      Write("uit, keeping the decisions");
      return Outcome::kQuit;
    case 'L':
      GoToLast();
      return Outcome::kStayShowingAnswer;
    case 'N':
      ShowNextContext();
      return Outcome::kStayShowingAnswer;
    case 'P':
      GoToPrevious();
      return Outcome::kStayShowingAnswer;
    default:
      Write("???");
      return Outcome::kStayShowingAnswer;
  }
}

void Echo(uint8_t key) {
  if (key != kKeyWithoutChar) WriteChar(static_cast<char>(key));
}

// After the last word: Y starts again at the first word, N ends the review.
void AskForAnotherRound() {
  ClearCommands();
  GotoXY(1, kPromptRow);
  ClrEol();
  TextColor(kWhite);
  WriteLn(" End of word review.  ");
  LowVideo();
  WriteLn();
  Write(" Do you want to go through the words again? ");
  uint8_t key;
  do key = ReadCommandKey();
  while (key != 'Y' && key != 'N');
  if (key == 'N') return;
  StartAt(UnknownList, 1);
  GotoXY(1, kMenuFirstRow);
  ClrEol();
  ShowCommands();
}

void Advance() {
  if (Review.current->next) {
    StartAt(Review.current->next, Review.position + 1);
    return;
  }
  Review.current = nullptr;
  AskForAnotherRound();
}

// The corrected and marked entries, each pushed in front of the previous
// ones, so that the list runs in descending word order.
void BuildChangeList() {
  ChangeList = nullptr;
  for (ReviewEntry* entry = UnknownList; entry; entry = entry->next) {
    const Decision decision = DecisionOf(entry);
    if (decision != Decision::kChanged && decision != Decision::kMarked) continue;
    ChangeList = NewReviewEntry(entry->word, ChangeList);
    savestr(ChangeList->replacement, StrText(entry->replacement));
  }
}

void FinishReview() {
  Close(InFile);
  ClearCommands();
  GotoXY(1, kPromptRow);
  ClrEol();
  BuildChangeList();
  ClrScr();
  HighVideo();
  WriteLn();
}

}  // namespace

void ResetReview() {
  Review = {};
}

void ReviewWords() {
  Window(kMainWindow);
  ClrScr();
  HighVideo();
  if (UnknownCount == 0) {
    WriteLn();
    WriteLn();
    WriteLn(" There were no misspelled words!");
    return;
  }
  ShowFixedScreen();
  OpenContextDocument();
  StartAt(UnknownList, 1);
  Outcome outcome = Outcome::kStay;
  while (Review.current) {
    const bool answer_shown = outcome == Outcome::kStayShowingAnswer;
    ShowEntry(answer_shown);
    const uint8_t key = ReadCommandKey();
    if (answer_shown) ShowPrompt();
    Echo(key);
    outcome = CarryOut(key);
    // Quitting keeps what was decided: the words not reached stay undecided,
    // as ignored, and no second round is offered.
    if (outcome == Outcome::kAdvance) Advance();
    if (outcome == Outcome::kQuit) Review.current = nullptr;
    IdleWait(kCommandPauseMs);
  }
  FinishReview();
}
