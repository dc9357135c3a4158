#include "review/context.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/files/document_coding.h"
#include "support/files/files.h"
#include "support/files/line_reader.h"
#include "support/files/located_names.h"
#include "support/screen/console.h"
#include "support/screen/progress_intervals.h"
#include "support/screen/screen_layout.h"
#include "support/text/utf8.h"
#include "words/checked_spans.h"
#include "words/text_parts.h"
#include "words/word_rule.h"

namespace {

constexpr size_t kBoxWidth = kContextBox.inside.x2 - kContextBox.inside.x1 + 1;
constexpr std::string_view kDots = "...";
// Tab stops in the box, as a terminal has them.
constexpr size_t kTabWidth = 8;
// The word under review in its line: the colour of the word above the box.
constexpr int kWordInContext = kYellow;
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

size_t Cells(std::string_view text) {
  return CellsOfText(text, DocumentCoding);
}

// Text as a row of the box shows it: its bytes, and for each byte whether it
// is part of a checked occurrence of the word under review.
struct BoxText {
  std::string bytes;
  std::vector<bool> in_word;
};

void AppendPlain(BoxText& out, std::string_view text) {
  out.bytes.append(text);
  out.in_word.resize(out.bytes.size(), false);
}

// Appends the part of text from cell `from` on that fits in the cells given.
void AppendSpan(BoxText& out, const BoxText& text, size_t from, size_t cells) {
  const std::string_view span = CellSpan(text.bytes, from, cells, DocumentCoding);
  if (span.empty()) return;
  const auto first = text.in_word.begin() + (span.data() - text.bytes.data());
  out.bytes.append(span);
  out.in_word.insert(out.in_word.end(), first, first + static_cast<ptrdiff_t>(span.size()));
}

// Where a line too long for its row is cut: its first characters and "...".
BoxText StartOf(const BoxText& text) {
  BoxText shown;
  AppendSpan(shown, text, 0, kBoxWidth - kDots.size());
  AppendPlain(shown, kDots);
  return shown;
}

// The part of a long line that holds the word at [start, start + length),
// the word in the middle, with "..." where the line is cut; a word too long
// for the row shows its first letters.
BoxText PartHolding(const BoxText& text, size_t start, size_t length) {
  const std::string_view bytes = text.bytes;
  const size_t room = kBoxWidth - 2 * kDots.size();
  const size_t word_cells = Cells(bytes.substr(start, length));
  const size_t before = word_cells < room ? (room - word_cells) / 2 : 0;
  const size_t start_cell = Cells(bytes.substr(0, start));
  if (start_cell <= before) return StartOf(text);
  const size_t from = start_cell - before;
  const size_t cells = Cells(bytes), tail = kBoxWidth - kDots.size();
  BoxText shown;
  AppendPlain(shown, kDots);
  if (cells - from <= tail) {
    AppendSpan(shown, text, cells - tail, tail);
    return shown;
  }
  AppendSpan(shown, text, from, room);
  AppendPlain(shown, kDots);
  return shown;
}

// Marks the bytes of every checked occurrence of word in line number line_no.
void MarkWord(std::string_view line, std::string_view word, uint32_t line_no,
              std::vector<bool>& in_word) {
  TextParts parts;
  CheckedParts(line_no, line, parts);
  for (const TextPart& part : parts) {
    const std::string_view checked = line.substr(part.start, part.end - part.start);
    size_t length = 0;
    for (size_t from = 0, at;
         (at = FindWord(checked.substr(from), word, length)) != std::string_view::npos;
         from += at + length)
      std::fill_n(in_word.begin() + part.start + from + at, length, true);
  }
}

// Where the text a row shows of a line begins: past its leading blanks, and
// past marks that would stand first, with no character of the row to go
// over (the console would put them over the end of the row above).
size_t FirstShownByte(std::string_view line) {
  size_t pos = 0;
  while (pos < line.size()) {
    const size_t length =
        DocumentCoding == TextCoding::kUtf8 ? std::max<size_t>(DecodeUtf8(line, pos).length, 1) : 1;
    if (line[pos] != ' ' && Cells(line.substr(pos, length)) != 0) break;
    pos += length;
  }
  return pos;
}

// The line from its first byte that is not a blank, each tab in it as the
// blanks up to the next multiple of 8 cells (the box shows a tab as a terminal
// does, not as a glyph), with the occurrences of word marked when one is given.
BoxText LineAsShown(std::string_view line, std::string_view word, uint32_t line_no) {
  std::vector<bool> in_word(line.size(), false);
  if (!word.empty()) MarkWord(line, word, line_no, in_word);
  BoxText shown;
  size_t cells = 0;
  for (size_t pos = FirstShownByte(line); pos < line.size();) {
    const size_t end = std::min(line.find('\t', pos), line.size());
    const std::string_view piece = line.substr(pos, end - pos);
    shown.bytes.append(piece);
    shown.in_word.insert(shown.in_word.end(), in_word.begin() + pos, in_word.begin() + end);
    cells += Cells(piece);
    if (end == line.size()) break;
    const size_t blanks = kTabWidth - cells % kTabWidth;
    AppendPlain(shown, std::string(blanks, ' '));
    cells += blanks;
    pos = end + 1;
  }
  return shown;
}

// What a row shows of a line: all of it when it fits, else its start; the
// line of the word shows the part that holds the word's first checked
// occurrence when that would lie past the start.
BoxText ShownPart(const BoxText& text) {
  if (Cells(text.bytes) <= kBoxWidth) return text;
  const auto first = std::find(text.in_word.begin(), text.in_word.end(), true);
  if (first == text.in_word.end()) return StartOf(text);
  const size_t start = static_cast<size_t>(first - text.in_word.begin());
  const size_t length = static_cast<size_t>(std::find(first, text.in_word.end(), false) - first);
  if (Cells(std::string_view(text.bytes).substr(0, start + length)) <= kBoxWidth - kDots.size())
    return StartOf(text);
  return PartHolding(text, start, length);
}

// Writes the text, the word's occurrences in the colour that nothing else in
// the box takes.
void WriteBoxText(const BoxText& text) {
  const uint8_t line_attr = TextAttr;
  for (size_t pos = 0; pos < text.bytes.size();) {
    const bool in_word = text.in_word[pos];
    size_t end = pos;
    while (end < text.bytes.size() && text.in_word[end] == in_word) ++end;
    if (in_word) TextColor(kWordInContext);
    WriteDocumentText(std::string_view(text.bytes).substr(pos, end - pos));
    TextAttr = line_attr;
    pos = end;
  }
}

// Writes a line in its row of the box, from its first byte that is not a
// blank, cut to the box's width, the word (when one is given) standing out;
// a line that fills the row leaves the next row untouched.
void ShowContextLine(std::string_view line, int row, std::string_view word = {},
                     uint32_t line_no = 0) {
  GotoXY(1, row);
  HighVideo();
  WriteBoxText(ShownPart(LineAsShown(line, word, line_no)));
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
