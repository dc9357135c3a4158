// The conventional options: a short usage with --help or -h, the version with
// --version.
#pragma once

#include <string_view>

// The version, as the title of the main screen shows it.
constexpr std::string_view kTitle = "Orthex 1.41 (04-25-89)";

// Answers the argument when it is one of the options: writes the usage or the
// version and ends the run with exit code 0. Returns for any other argument.
// The start-up asks only when no document of that name was found.
void AnswerOption(std::string_view argument);
