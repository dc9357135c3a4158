#include "review/context.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "support/console.h"
#include "support/files.h"
#include "support/line_reader.h"
#include "support/located_names.h"
#include "support/progress_intervals.h"
#include "support/screen_layout.h"

namespace {

constexpr int kBoxWidth = kContextBox.inside.x2 - kContextBox.inside.x1 + 1;
// Past this column the line list stops with "...".
constexpr int kLineListEnd = 64;

void ShowLineList(const LineRef* occurrence) {
  TextColor(kLightGrey);
  if (!occurrence) {
    Write("  (no line)");
  } else {
    Write("  (line ");
    WriteInt(occurrence->line);
    for (const LineRef* later = occurrence->next; later; later = later->next) {
      if (WhereX() > kLineListEnd) {
        Write("...");
        break;
      }
      Write(", ");
      WriteInt(later->line);
    }
    Write(")");
  }
  ClrEol();
}

void ShowNumberColumn(const LineRef* occurrence) {
  TextColor(kLightGreen);
  for (int row = 0; row < 3; ++row) {
    GotoXY(1, 8 + row);
    if (occurrence)
      WriteInt(int64_t{occurrence->line} - 1 + row, 5);
    else
      Write("     ");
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
// from the start otherwise; returns the last line read (line target, or empty
// when target is 0, or the last line there is when the document is shorter).
ShortStr SkipTo(int64_t target) {
  if (LineNo >= target) {
    Close(InFile);
    OpenContextDocument();
  }
  ShortStr line;
  while (LineNo < target && !Eof(InFile)) {
    ++LineNo;
    if (LineNo % kDocumentLinesPerShowing == 0) ShowSearchFigure();
    GetLine(InFile, line);
  }
  return line;
}

// Writes a line in its row of the box, from its first byte that is not a
// blank, cut with "..." to the box's width; a line that fills the row leaves
// the next row untouched.
void ShowContextLine(const ShortStr& line, int row) {
  std::string_view text = line.View();
  const size_t first = text.find_first_not_of(' ');
  text = first == std::string_view::npos ? std::string_view() : text.substr(first);
  GotoXY(1, row);
  HighVideo();
  if (text.size() > kBoxWidth) {
    Write(text.substr(0, kBoxWidth - 3));
    Write("...");
  } else {
    Write(text);
  }
  if (WhereY() == row) ClrEol();
}

void ShowNextLine(int row) {
  ShortStr line;
  ++LineNo;
  GetLine(InFile, line);
  ShowContextLine(line, row);
}

void ShowBox(const LineRef* occurrence) {
  TextColor(kWhite);
  Window(kContextBox.inside);
  ClearBoxRow(1);
  ClearBoxRow(3);
  GotoXY(1, 2);
  if (!occurrence) {
    ClrEol();
    return;
  }
  Write("   Searching...  ");
  ClrEol();
  ShowContextLine(SkipTo(int64_t{occurrence->line} - 1), 1);
  // The line of the word itself exists, so it is read without an end test.
  ShowNextLine(2);
  if (!Eof(InFile)) ShowNextLine(3);
}

}  // namespace

void OpenContextDocument() {
  Assign(InFile, DocFile);
  Reset(InFile);
  SetTextBuf(InFile, IoBuffer, kIoBufferSize);
  LineNo = 0;
}

void ShowContext(const LineRef* occurrence) {
  ShowLineList(occurrence);
  ShowNumberColumn(occurrence);
  ShowBox(occurrence);
  Window(kMainWindow);
  TextColor(kWhite);
}
