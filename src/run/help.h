// The conventional options: a short usage with --help or -h, the version with
// --version.
#pragma once

#include <string_view>

// The version, as the title of the main screen shows it.
constexpr std::string_view kTitle = "Orthex 1.41 (04-25-89)";

// Write the usage (the keys, the files and the options) or the version, and
// end the run with exit code 0.
[[noreturn]] void ShowHelp();
[[noreturn]] void ShowVersion();
