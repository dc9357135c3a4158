// Where the parts of the screens stand, in absolute positions.
#pragma once

#include <cstddef>

#include "support/screen/frame.h"

// The frame around the whole run, and the window inside it where the phases
// write.
constexpr Rect kMainFrame = {2, 1, 80, 25};
constexpr Rect kMainWindow = {3, 2, 78, 24};
// The cells a line written in the main window may take: all but the row's
// last, where a character would take the cursor to the next row before the
// line's end does.
constexpr size_t kMainLineCells = kMainWindow.x2 - kMainWindow.x1;

// The counts boxes of the scan and of the dictionary check.
constexpr Box kScanBox = {{8, 4, 70, 11}, {9, 5, 67, 10}};
constexpr Box kCheckBox = {{8, 15, 70, 22}, {9, 16, 67, 21}};

// The review's context box. Its window reaches one row into its bottom
// border: a line that fills the third row then only moves the cursor below it
// instead of scrolling the box. Nothing is ever written on that fourth row.
constexpr Box kContextBox = {{8, 8, 78, 12}, {9, 9, 76, 12}};
// The context box's title, on its top border.
constexpr int kContextTitleColumn = 60;

// The review's screen, in rows and columns of the main window: the heading,
// with the word counter after it and the free memory below the counter; the
// word after its label, then its line list; the label of the line numbers,
// which stand left of the context box beside its three lines; the
// suggestions on the blank row between the box and the prompt; the prompt,
// the row below it, and the menu.
constexpr int kReviewLabelColumn = 2;
constexpr int kReviewHeadingRow = 2;
constexpr int kCounterColumn = 60;
constexpr int kFreeMemoryRow = 3;
constexpr int kReviewWordRow = 5;
constexpr int kReviewWordColumn = 8;
constexpr int kLineLabelRow = 7;
constexpr int kLineNumberRow = kContextBox.inside.y1 - kMainWindow.y1 + 1;
constexpr int kSuggestionRow = 12;
constexpr int kPromptRow = 13;
constexpr int kBelowPromptRow = 14;
constexpr int kMenuFirstRow = 15;
constexpr int kMenuLastRow = 23;
