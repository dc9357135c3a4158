/*
 * Looks up a function by name in a library loaded on demand.
 */
#include "support/platform/shared_library.h"

#include <dlfcn.h>

#include <string>

#include "support/platform/end_of_run.h"
#include "support/platform/error_numbers.h"

void* SharedFunction(const char* library, const char* function) {
  // A library loaded before is only found again.
  void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
  void* found = handle ? dlsym(handle, function) : nullptr;
  if (!found)
    RunError(kErrFileNotFound,
             "loading " + std::string(function) + " from the shared library " + library);
  // The handle is never closed, so the pointer stays valid until the run ends.
  return found;
}
