#include "review/context.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "support/files/document_coding.h"
#include "support/files/files.h"
#include "support/files/line_reader.h"
#include "support/files/located_names.h"
#include "support/screen/console.h"
#include "support/screen/progress_intervals.h"
#include "support/screen/screen_layout.h"
#include "support/text/utf8.h"
#include "words/checked_spans.h"

namespace {

constexpr size_t kBoxWidth = kContextBox.inside.x2 - kContextBox.inside.x1 + 1;
constexpr std::string_view kDots = "...";
// Past this column the line list stops with "...".
constexpr int kLineListEnd = 64;
// The box's rows: the line before the word's, the word's own, the one after.
constexpr int kContextLines = 3;
constexpr int kLineBeforeRow = 1;
constexpr int kWordLineRow = 2;
constexpr int kLineAfterRow = 3;

constexpr std::string_view kNoLine = "  (no line)";
constexpr std::string_view kLineListHead = "  (line ";

void ShowLineList(const LineRef* occurrence) {
  TextColor(kLightGrey);
  if (!occurrence) {
    Write(kNoLine);
  } else {
    Write(kLineListHead);
    WriteInt(occurrence->line);
    for (const LineRef* later = occurrence->next; later; later = later->next) {
      if (WhereX() > kLineListEnd) {
        Write(kDots);
        break;
      }
      Write(", ");
      WriteInt(later->line);
    }
    Write(")");
  }
  ClrEol();
}

// The column has five cells before the box's border: a line number of more
// digits shows its last five, which tell the three rows apart, and the line
// list above shows it whole.
constexpr size_t kNumberColumnCells = 5;

void ShowNumberColumn(const LineRef* occurrence) {
  TextColor(kLightGreen);
  for (int row = 0; row < kContextLines; ++row) {
    GotoXY(1, kLineNumberRow + row);
    std::string number;
    if (occurrence) number = std::to_string(int64_t{occurrence->line} - 1 + row);
    if (number.size() > kNumberColumnCells) number.erase(0, number.size() - kNumberColumnCells);
    Write(std::string(kNumberColumnCells - number.size(), ' ') + number);
  }
}

void ClearBoxRow(int row) {
  GotoXY(1, row);
  ClrEol();
}

// The figure stands after "   Searching...  " and the cursor goes back to
// where it began, so that the next figure covers it.
void ShowSearchFigure() {
  std::string figure = std::to_string(LineNo);
  if (figure.size() < 5) figure.insert(0, 5 - figure.size(), ' ');
  Write(figure);
  Write(std::string(figure.size(), '\b'));
  ShowScreenSoon();
}

// Reads up to line target, from the present position when it lies ahead and
// from the start otherwise; leaves in line the last line read (line target,
// or empty when target is 0, or the last line there is when the document is
// shorter).
void SkipTo(int64_t target, std::string& line) {
  if (LineNo >= target) {
    Close(InFile);
    OpenContextDocument();
  }
  line.clear();
  while (LineNo < target && !Eof(InFile)) {
    ++LineNo;
    if (LineNo % kDocumentLinesPerShowing == 0) ShowSearchFigure();
    GetLine(InFile, line);
  }
}

std::string_view WithoutLeadingBlanks(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

size_t Cells(std::string_view text) {
  return CellsOfText(text, DocumentCoding);
}

// The part of text from cell `from` on that fits in the cells given.
std::string Span(std::string_view text, size_t from, size_t cells) {
  return std::string(CellSpan(text, from, cells, DocumentCoding));
}

// Where a line too long for its row is cut: its first characters and "...".
std::string StartOf(std::string_view text) {
  return Span(text, 0, kBoxWidth - kDots.size()) + std::string(kDots);
}

// The part of a long line that holds the word at [start, start + length),
// the word in the middle, with "..." where the line is cut; a word too long
// for the row shows its first letters.
std::string PartHolding(std::string_view text, size_t start, size_t length) {
  const size_t room = kBoxWidth - 2 * kDots.size();
  const size_t word_cells = Cells(text.substr(start, length));
  const size_t before = word_cells < room ? (room - word_cells) / 2 : 0;
  const size_t start_cell = Cells(text.substr(0, start));
  if (start_cell <= before) return StartOf(text);
  const size_t from = start_cell - before;
  const size_t cells = Cells(text), tail = kBoxWidth - kDots.size();
  if (cells - from <= tail) return std::string(kDots) + Span(text, cells - tail, tail);
  return std::string(kDots) + Span(text, from, room) + std::string(kDots);
}

// What a row shows of a line, from its first byte that is not a blank: all of
// it when it fits, else its start; the line of the occurrence, line_no, shows
// the part that holds the word's first checked occurrence when that would lie
// past the start.
std::string ShownPart(std::string_view line, std::string_view word, uint32_t line_no) {
  const std::string_view text = WithoutLeadingBlanks(line);
  if (Cells(text) <= kBoxWidth) return std::string(text);
  size_t length = 0;
  size_t start =
      word.empty() ? std::string_view::npos : FindCheckedWord(line_no, line, word, length);
  if (start != std::string_view::npos) start -= line.size() - text.size();
  if (start == std::string_view::npos ||
      Cells(text.substr(0, start + length)) <= kBoxWidth - kDots.size())
    return StartOf(text);
  return PartHolding(text, start, length);
}

// Writes a line in its row of the box, from its first byte that is not a
// blank, cut to the box's width; a line that fills the row leaves the next
// row untouched.
void ShowContextLine(std::string_view line, int row, std::string_view word = {},
                     uint32_t line_no = 0) {
  GotoXY(1, row);
  HighVideo();
  WriteDocumentText(ShownPart(line, word, line_no));
  if (WhereY() == row) ClrEol();
}

void ShowNextLine(int row, std::string_view word = {}) {
  std::string line;
  ++LineNo;
  GetLine(InFile, line);
  ShowContextLine(line, row, word, static_cast<uint32_t>(LineNo));
}

void ShowBox(std::string_view word, const LineRef* occurrence) {
  TextColor(kWhite);
  Window(kContextBox.inside);
  ClearBoxRow(kLineBeforeRow);
  ClearBoxRow(kLineAfterRow);
  GotoXY(1, kWordLineRow);
  if (!occurrence) {
    ClrEol();
    return;
  }
  Write("   Searching...  ");
  ClrEol();
  std::string line;
  SkipTo(int64_t{occurrence->line} - 1, line);
  ShowContextLine(line, kLineBeforeRow);
  // The line of the word itself exists, so it is read without an end test.
  ShowNextLine(kWordLineRow, word);
  if (!Eof(InFile)) ShowNextLine(kLineAfterRow);
}

}  // namespace

void OpenContextDocument() {
  Assign(InFile, DocFile);
  OpenForReading(InFile);
  SetTextBuf(InFile, IoBuffer, kIoBufferSize);
  LineNo = 0;
}

size_t LineListCells(const LineRef* occurrence) {
  if (!occurrence) return kNoLine.size();
  return kLineListHead.size() + std::to_string(occurrence->line).size() +
         (occurrence->next ? kDots.size() : 0) + 1;
}

void ShowContext(std::string_view word, const LineRef* occurrence) {
  ShowLineList(occurrence);
  ShowNumberColumn(occurrence);
  ShowBox(word, occurrence);
  Window(kMainWindow);
  TextColor(kWhite);
}
