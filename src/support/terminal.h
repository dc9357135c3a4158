#pragma once

#include "support/console.h"

extern const ConsoleBackend TerminalBackend;
