// Text for the user's terminal outside the full screen: the start-up messages,
// the error messages and the report after the run. A file name may hold any
// bytes, and a control byte written raw could set the window's title or clear
// the screen, so every one is shown as an escape instead.
#pragma once

#include <string>
#include <string_view>

// text with its control bytes written as escapes: \a \b \t \n \v \f \r \e for
// those, \xNN for the other bytes below 32 and for 127, for each byte of a C1
// control written in UTF-8, and for every byte that is not part of valid
// UTF-8. Printable ASCII and valid UTF-8 characters are kept as they are.
std::string VisibleText(std::string_view text);
