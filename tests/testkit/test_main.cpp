// The tests' one main. Before every test the run's state and the system-call
// table start afresh: the real calls without faults, but for the ends of the
// run, which throw (a test that ends the run by mistake fails instead of
// ending the test program), and the program's own name, which leads to no
// dictionary (testkit/run_end.h); after it, a test that left another
// current folder or another environment behind fails, naming what it changed,
// and both are put back for the tests after it.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <map>
#include <string>

#include "run/run_state.h"
#include "testkit/run_end.h"
#include "testkit/temp_dir.h"

extern char** environ;

namespace {

std::string CurrentFolder() {
  char* current = getcwd(nullptr, 0);
  std::string folder = current ? current : "(none: getcwd failed)";
  free(current);
  return folder;
}

std::map<std::string, std::string> Environment() {
  std::map<std::string, std::string> variables;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    const size_t equals = entry.find('=');
    variables[entry.substr(0, equals)] =
        equals == std::string::npos ? "" : entry.substr(equals + 1);
  }
  return variables;
}

// The variables whose values differ between before and after, as
// "NAME: before -> after", "(unset)" for a variable that was not there.
std::string ChangedVariables(const std::map<std::string, std::string>& before,
                             const std::map<std::string, std::string>& after) {
  std::map<std::string, std::pair<std::string, std::string>> changed;
  for (const auto& [name, value] : before)
    if (!after.count(name) || after.at(name) != value) changed[name] = {value, "(unset)"};
  for (const auto& [name, value] : after)
    if (!before.count(name) || before.at(name) != value)
      changed[name] = {before.count(name) ? before.at(name) : "(unset)", value};
  std::string text;
  for (const auto& [name, values] : changed)
    text += "\n  " + name + ": " + values.first + " -> " + values.second;
  return text;
}

void PutBackEnvironment(const std::map<std::string, std::string>& before) {
  for (const auto& [name, value] : Environment())
    if (!before.count(name)) unsetenv(name.c_str());
  for (const auto& [name, value] : before) setenv(name.c_str(), value.c_str(), 1);
}

struct FreshStart : ::testing::EmptyTestEventListener {
  std::string folder;
  std::map<std::string, std::string> environment;

  void OnTestStart(const ::testing::TestInfo&) override {
    UseTestSyscalls();
    ResetRun();
    folder = CurrentFolder();
    environment = Environment();
  }

  void OnTestEnd(const ::testing::TestInfo&) override {
    const std::string now = CurrentFolder();
    if (now != folder) {
      ADD_FAILURE() << "The test left the current folder " << now << " instead of " << folder;
      if (chdir(folder.c_str()) != 0) perror(folder.c_str());
    }
    const std::string changed = ChangedVariables(environment, Environment());
    if (!changed.empty()) {
      ADD_FAILURE() << "The test changed the environment:" << changed;
      PutBackEnvironment(environment);
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // What the runs keep in the user's cache goes to a folder of the tests' own.
  const ScopedTempDir cache;
  setenv("XDG_CACHE_HOME", cache.path.c_str(), 1);
  // After the printer, so that its end of a test, called in reverse order,
  // comes first and the printer reports what it found.
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshStart);
  const int result = RUN_ALL_TESTS();
  return result;
}
