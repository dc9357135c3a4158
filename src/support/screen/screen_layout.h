// Where the parts of the screens stand, in absolute positions.
#pragma once

#include "support/screen/frame.h"

// The frame around the whole run, and the window inside it where the phases
// write.
constexpr Rect kMainFrame = {2, 1, 80, 25};
constexpr Rect kMainWindow = {3, 2, 78, 24};

// The counts boxes of the scan and of the dictionary check.
constexpr Box kScanBox = {{8, 4, 70, 11}, {9, 5, 67, 10}};
constexpr Box kCheckBox = {{8, 15, 70, 22}, {9, 16, 67, 21}};

// The review's context box. Its window reaches one row into its bottom
// border: a line that fills the third row then only moves the cursor below it
// instead of scrolling the box. Nothing is ever written on that fourth row.
constexpr Box kContextBox = {{8, 8, 78, 12}, {9, 9, 76, 12}};
