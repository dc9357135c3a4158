/*
 * Gives each dictionary test a fresh run state with a stepping clock and a fake console, and puts
 * the real system calls back afterwards. Recording works through a console backend whose showing
 * step copies one screen row into a list kept at file scope. SetUp clears that list and the row
 * number, so recording has to be asked for after it.
 */
#include "dictionary/dictionary_fixture.h"

#include <algorithm>

#include "run/run_state.h"
#include "support/files/files.h"
#include "support/files/located_names.h"
#include "support/memory/heap.h"
#include "support/memory/heap_strings.h"
#include "support/platform/end_of_run.h"
#include "support/platform/error_numbers.h"
#include "support/platform/syscalls.h"
#include "support/screen/console.h"
#include "testkit/fake_clock.h"
#include "testkit/fake_console.h"
#include "testkit/run_end.h"
#include "testkit/temp_dir.h"
#include "words/review_records.h"

namespace {

int RecordX1 = 0, RecordX2 = 0, RecordY = 0;
std::vector<std::string> Recorded;

void OpenNothing() {}
void RecordRow() {
  // Row 0 means that nothing is recorded.
  if (RecordY) Recorded.push_back(ScreenText(RecordX1, RecordX2, RecordY));
}
int NoKey() {
  RunError(kErrDiskRead, "reading a key: none in this test");
}
void NoBeep() {}
void CloseNothing(bool) {}

const ConsoleBackend RecordingBackend = {OpenNothing, RecordRow, NoKey, NoBeep, CloseNothing};

}  // namespace

void DictionaryTest::SetUp() {
  UseTestSyscalls();
  ResetRun();
  UseSteppingClock(50'000'000);
  UseFakeConsole();
  OpenScreen();
  RecordY = 0;
  Recorded.clear();
}

// Runs while dir_ still exists, as members are destroyed after TearDown.
void DictionaryTest::TearDown() {
  ResetFiles();
  Sys = RealSyscalls;
}

std::string DictionaryTest::PathOf(std::string_view name) const {
  return dir_.File(name);
}

void DictionaryTest::WriteDictionary(std::string_view bytes) {
  DictName = PathOf("ORTHEX.DCT");
  WriteFile(DictName, bytes);
}

WordNode* MakeWordNode(std::string_view w) {
  WordNode* node = NewRecord<WordNode>(kWordNodeBytes);
  savestr(node->word, w);
  return node;
}

void RecordRowAtEachShowing(int x1, int x2, int y) {
  Backend = &RecordingBackend;
  RecordX1 = x1;
  RecordX2 = x2;
  RecordY = y;
}

const std::vector<std::string>& RecordedRows() {
  return Recorded;
}

std::string TrimmedRow(int y) {
  std::string row = ScreenRow(y);
  // For "ab  " the search gives 1, so the cut starts at 2; an all-blank row gives npos, which
  // wraps to 0 and empties the string.
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}
