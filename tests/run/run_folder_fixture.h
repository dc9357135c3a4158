// What the start-up's tests and the dictionary search's tests share: a run
// reset in a new folder of its own, and the PATH and XDG_DATA_HOME that a
// case changes given back after it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "run/run_state.h"
#include "testkit/run_end.h"
#include "testkit/temp_dir.h"

class RunFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseTestSyscalls();
    ResetRun();
    folder.Enter();
    saved_path = getenv("PATH");
  }
  void TearDown() override {
    setenv("PATH", saved_path.c_str(), 1);
    unsetenv("XDG_DATA_HOME");
  }

  ScopedTempDir folder;
  const std::string dir = folder.path;
  std::string saved_path;
};
