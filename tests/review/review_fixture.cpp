/*
 * Sets up and takes down the surroundings of a review test and records what passes on screen while
 * the code runs. SetUp puts two hooks in place: one on the interrupt service, which notes the
 * action row at each pause, and one on the console's flush, which notes the middle box row. Tests
 * then build a document and word list, run the review and read the rows back. The records are
 * globals, so SetUp empties them for each test.
 */
#include "review/review_fixture.h"

#include <optional>

#include "review/review.h"
#include "run/run_state.h"
#include "run/startup.h"
#include "support/files/files.h"
#include "support/files/located_names.h"
#include "support/memory/heap.h"
#include "support/memory/heap_strings.h"
#include "support/platform/software_interrupt.h"
#include "support/platform/syscalls.h"
#include "support/screen/console.h"
#include "support/screen/idle_wait.h"
#include "support/screen/screen_layout.h"
#include "testkit/fake_clock.h"
#include "testkit/fake_console.h"
#include "testkit/run_end.h"
#include "testkit/syscall_faults.h"
#include "testkit/temp_dir.h"
#include "words/review_records.h"

namespace {

int FlushesAtLastSlice = -1;
std::vector<std::string> ActionRows;
std::vector<std::string> SearchRows;
// Points at the link the next entry goes into: UnknownList itself at first, then the next field of
// the last entry added.
ReviewEntry** UnknownTail = nullptr;
std::optional<ScopedTempDir> DocumentDir;
const ConsoleBackend* FakeBackend = nullptr;
ConsoleBackend Spy;

// A pause gives up time slices; the first slice after the screen was shown
// begins a new pause.
void RecordingIntr(uint8_t number, Registers& regs) {
  // One pause may give up many slices. Only the first after a flush finds a changed count, so each
  // pause adds a single row.
  if (IsCall(number, regs, kTopViewGiveUp) && FlushCount() != FlushesAtLastSlice) {
    ActionRows.push_back(MainRow(13));
  }
  FlushesAtLastSlice = FlushCount();
}

void RecordingFlush() {
  // Goes to the saved backend, since Backend points to Spy during a test and would lead back here
  // without end.
  FakeBackend->flush();
  SearchRows.push_back(BoxRow(2));
}

std::string TrimRight(std::string s) {
  // For a string of blanks the search gives npos, and adding 1 wraps to 0, so the whole string is
  // erased.
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

}  // namespace

void ReviewFixture::SetUp() {
  ResetRun();
  UseTestSyscalls();
  UseSteppingClock(40'000'000);
  CountCalls();
  IntrService = RecordingIntr;
  MultitaskerKind = 0;
  UnknownTail = &UnknownList;
  UseFakeConsole();
  FakeBackend = Backend;
  Spy = *Backend;
  Spy.flush = RecordingFlush;
  Backend = &Spy;
  OpenScreen();
  PaintMainScreen();
  // Showing the screen once puts the console's time of the last showing on
  // this clock, whatever clock the tests before used.
  ShowScreen();
  // Reset only now, because the showing above went through RecordingFlush and left a row in
  // SearchRows.
  FlushesAtLastSlice = -1;
  ActionRows.clear();
  SearchRows.clear();
}

void ReviewFixture::TearDown() {
  // Files are reset before the directory that holds the document goes.
  ResetFiles();
  Backend = FakeBackend;
  UseTestSyscalls();
  IntrService = HostIntr;
  MultitaskerKind = 3;
  DocumentDir.reset();
}

void WriteDocument(std::string_view text) {
  if (!DocumentDir) DocumentDir.emplace();
  DocFile = DocumentDir->File("LETTER.TXT");
  WriteFile(DocFile, text);
  DocName = "LETTER.TXT";
}

std::string NumberedLines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + "\r\n";
  return text;
}

WordNode* NewWord(std::string_view word, const std::vector<uint32_t>& lines) {
  auto* node = NewRecord<WordNode>(kWordNodeBytes);
  savestr(node->word, word);
  uint32_t last = 0;
  for (uint32_t line : lines) AppendLineRef(node, last, line);
  return node;
}

ReviewEntry* AddUnknown(std::string_view word, const std::vector<uint32_t>& lines) {
  ReviewEntry* entry = NewReviewEntry(NewWord(word, lines), nullptr);
  savestr(entry->replacement, "");
  *UnknownTail = entry;
  UnknownTail = &entry->next;
  ++UnknownCount;
  return entry;
}

int RunReview(std::string_view keys) {
  QueueKeys(keys);
  int code = 0;
  StdoutOf([&] { code = ExitCodeOf(ReviewWords); });
  return code;
}

const std::vector<std::string>& PausedActionRows() {
  return ActionRows;
}
const std::vector<std::string>& ShownSearchRows() {
  return SearchRows;
}

std::string MainRow(int y) {
  return TrimRight(ScreenText(kMainWindow.x1, kMainWindow.x2, kMainWindow.y1 - 1 + y));
}
std::string BoxRow(int r) {
  const Rect& box = kContextBox.inside;
  return TrimRight(ScreenText(box.x1, box.x2, box.y1 - 1 + r));
}
std::string MainColours(int y, int x1, int x2) {
  // Window column 1 is screen column x1, at index x1 - 1 of the string, hence the - 2. With the
  // window at column 3, columns 1 to 5 are indexes 2 to 6.
  return ForegroundRow(kMainWindow.y1 - 1 + y).substr(kMainWindow.x1 - 2 + x1, x2 - x1 + 1);
}
