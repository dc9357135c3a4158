// The tests' changes to the environment (the test main puts it back after
// each test).
#pragma once

#include <cstdlib>

// Sets the variable to value, or removes it when value is null.
inline void SetOrUnsetEnv(const char* name, const char* value) {
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
}
