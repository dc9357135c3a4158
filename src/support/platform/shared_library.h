// Functions of the shared libraries that only some runs need (the Markdown
// parser), loaded when a run first asks for one: a run that needs none does
// not pay for finding, mapping and relocating it, about 0.1 ms a library.
#pragma once

// The function named `function` of the shared library `library` (its name
// as the loader finds it, "libmd4c.so.0"), the library loaded the first
// time. A library or function that is not there ends the run with run-time
// error 2, naming both.
void* SharedFunction(const char* library, const char* function);
